#pragma once
// A parsed MS-NRBF message: every object of the stream in a flat pool, member references kept as ids
// and resolved on demand. The parser bounds everything by the bytes it is given: a malformed stream is
// an NrbfError, never a crash, a hang or an allocation larger than a small multiple of the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nrbf {

class NrbfError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    String = 18,
};

struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::int64_t integer = 0;  // every integral type, Boolean, Char's code point; UInt64 as its bit pattern
    double real = 0;           // Single and Double
    std::string text;          // Decimal and String
};

struct Value {
    enum class Kind { Null, Primitive, Object, Reference };
    Kind kind = Kind::Null;
    Primitive primitive;
    std::size_t object = 0;      // pool index, for Kind::Object (a record written in place)
    std::int32_t reference = 0;  // object id, for Kind::Reference
};

struct MemberType {
    std::uint8_t binary_type = 0;  // BinaryTypeEnum
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string type_name;  // SystemClass and Class
    std::int32_t library = 0;
};

struct ClassMeta {
    std::string name;
    std::vector<std::string> member_names;
    std::vector<MemberType> member_types;
    std::int32_t library = 0;  // 0 for system classes
};

struct Object {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::int32_t id = 0;
    std::string text;                       // String
    std::shared_ptr<const ClassMeta> meta;  // Class
    std::vector<Value> members;             // Class, in member order
    std::int64_t length = 0;                // Array: number of slots
    MemberType element;                     // Array: element type
    std::vector<std::pair<std::int64_t, Value>>
        slots;  // Array: non-null slots, ascending; none for primitives
};

class Message {
  public:
    std::int32_t root_id = 0;
    std::size_t end_offset = 0;  // offset just past the MessageEnd record
    std::vector<Object> objects;

    const Object* find(std::int32_t id) const;
    // Null -> nullptr; an object written in place or referenced -> that object. Throws for a primitive or
    // a reference to an id the message does not hold.
    const Object* deref(const Value& value, const std::string& what) const;

    std::unordered_map<std::int32_t, std::size_t> by_id;
};

// Parses one message up to its MessageEnd record; bytes after it are ignored.
Message parse(std::span<const std::uint8_t> bytes);

}  // namespace nrbf

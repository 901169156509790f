#pragma once
// A parsed MS-NRBF message: every object of the stream in a flat pool, member references kept as ids
// and resolved on demand. Texts are not copied: they are views into the bytes given to parse(), which
// must outlive the message. The parser bounds everything by those bytes: a malformed stream is an
// NrbfError, never a crash, a hang or an allocation larger than a small multiple of the input (every
// entry of the pool stands for at least one byte of it).
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A slice of the message's bytes.
struct Text {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Sixteen bytes: a message holds about one value for every ten bytes.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Int32;  // Kind::Primitive
    std::uint32_t text_size = 0;                // Decimal and String primitives: their length
    // Primitive: every integral type, Boolean, Char's code point, UInt64 as its bit pattern, the bits
    // of a Double (Single widened), or a Decimal's or String's offset; Object: pool index (a record
    // written in place); Reference: object id.
    std::int64_t payload = 0;

    double real() const;
    Text text() const { return {static_cast<std::uint32_t>(payload), text_size}; }
};

struct MemberType {
    std::uint8_t binary_type = 0;  // BinaryTypeEnum
    PrimitiveType primitive = PrimitiveType::Int32;
    Text type_name;  // SystemClass and Class
    std::int32_t library = 0;
};

struct ClassMeta {
    Text name;
    std::uint32_t first_member = 0;  // into Message::member_types
    std::uint32_t member_count = 0;
    std::int32_t library = 0;  // 0 for system classes
};

struct Slot {
    std::int64_t index = 0;
    Value value;
};

struct Object {
    enum class Kind : std::uint8_t { String, Class, Array };
    Kind kind = Kind::String;
    std::int32_t id = 0;
    Text text;                // String
    std::uint32_t meta = 0;   // Class: into Message::metas
    std::uint32_t first = 0;  // Class: into Message::values; Array: into Message::slots
    std::uint32_t count = 0;  // members or non-null slots
    std::int64_t length = 0;  // Array: number of slots
    MemberType element;       // Array: element type
};

class Message {
  public:
    std::int32_t root_id = 0;
    std::size_t end_offset = 0;  // offset just past the MessageEnd record
    std::vector<Object> objects;
    std::vector<ClassMeta> metas;
    std::vector<MemberType> member_types;
    std::vector<Value> values;  // class members, each object's in one run
    std::vector<Slot> slots;    // non-null array slots, each array's in one ascending run

    std::string_view text(Text t) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + t.offset, t.size};
    }
    std::span<const Value> members(const Object& o) const { return {values.data() + o.first, o.count}; }
    std::span<const Slot> array_slots(const Object& o) const { return {slots.data() + o.first, o.count}; }
    std::span<const MemberType> member_types_of(const ClassMeta& m) const {
        return {member_types.data() + m.first_member, m.member_count};
    }

    const Object* find(std::int32_t id) const;
    // Null -> nullptr; an object written in place or referenced -> that object. Throws for a primitive or
    // a reference to an id the message does not hold; `what` names the field in the message.
    template <class Describe>
    const Object* deref(const Value& value, const Describe& what) const {
        switch (value.kind) {
            case Value::Kind::Null:
                return nullptr;
            case Value::Kind::Object:
                return &objects[static_cast<std::size_t>(value.payload)];
            case Value::Kind::Reference:
                if (const Object* o = find(static_cast<std::int32_t>(value.payload)))
                    return o;
                dangling(what(), value.payload);
            case Value::Kind::Primitive:
                break;
        }
        bare_value(what());
    }

  private:
    friend class Parser;
    std::span<const std::uint8_t> bytes_;
    // Object ids: either a table indexed by id (ids of one writer are small and dense) or, for ids
    // spread wide, (id, index) pairs sorted by id.
    std::vector<std::uint32_t> dense_;  // index + 1, 0 for none
    std::size_t dense_limit_ = 0;       // ids from 1 below this go to dense_
    std::vector<std::pair<std::int32_t, std::uint32_t>> sparse_;

    [[noreturn]] static void dangling(const std::string& what, std::int64_t id);
    [[noreturn]] static void bare_value(const std::string& what);
};

// Parses one message up to its MessageEnd record; bytes after it are ignored.
Message parse(std::span<const std::uint8_t> bytes);

}  // namespace nrbf

// The MS-NRBF reader: one pass over the bytes, records into the flat pools of Message.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "persistence/nrbf_message.h"

namespace nrbf {

namespace {

// Nested records are read by recursion, so this bounds the call stack. It also sizes scratch_,
// which array_object indexes by depth.
constexpr int kMaxDepth = 64;

std::string hex_byte(std::uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    return std::string{"0x"} + digits[b >> 4] + digits[b & 15];
}

// PrimitiveType has no 4 and no 17. Raw bytes pass this test before they are cast, so the switches
// over the enum meet only its named values.
bool valid_primitive(std::uint8_t p) {
    return (p >= 1 && p <= 16 && p != 4) || p == 18;
}

// The least number of bytes one raw value of the type takes.
std::size_t min_size(PrimitiveType type) {
    // The default covers the one-byte types and also Char, Decimal and String, whose shortest
    // forms take one byte (an empty text is just its length prefix). Bytes left divided by this
    // size is thus an upper bound on how many values can follow.
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::Double:
            return 8;
        default:
            return 1;
    }
}

}  // namespace

// Recursive-descent reader over one cursor, pos_. run() reads the header and then hands each
// top-level record to record(), which calls class_object or array_object for containers; these
// call record() again for what they hold. An object enters the pool through add_object only after
// its contents are read, so nested objects have lower pool indices than the object around them. An
// instance serves one message, since run() moves the result out.
class Parser {
  public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        msg_.bytes_ = bytes;
        // Every object with an id takes at least six bytes, so a writer's dense ids stay below this; the
        // table grows only as far as the ids go.
        msg_.dense_limit_ = bytes.size() / 6 + 2;
        // For 6000 bytes the limit is 1002 and the table starts with min(1002, 439) = 439 entries.
        msg_.dense_.assign(std::min<std::size_t>(msg_.dense_limit_, bytes.size() / 16 + 64), 0);
        // A profile's message holds about one object for every 30 bytes, one value for every 10 and one
        // array slot for every 30; other writers' may hold more, and the pools then grow.
        msg_.objects.reserve(bytes.size() / 28 + 16);
        msg_.values.reserve(bytes.size() / 9 + 16);
        msg_.slots.reserve(bytes.size() / 28 + 16);
    }

    Message run() {
        if (u8("header") != 0x00)
            throw error_at(0, "not a serialized stream: the first record is not a header");
        // The root id is only recorded; whether an object with that id exists shows when a caller
        // looks it up.
        msg_.root_id = i32("root id");
        i32("header id");
        const std::int32_t major = i32("major version");
        const std::int32_t minor = i32("minor version");
        if (major != 1 || minor != 0)
            throw error("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
        // Each turn consumes one top-level record with everything nested in it. If MessageEnd is
        // absent, the next u8 runs out of bytes and throws, so the loop cannot spin.
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t type = u8("record type");
            if (type == 0x0B)
                break;
            // Passing false for in_array makes record() reject null runs here, as there are no
            // slots for them to fill.
            const Value v = record(type, at, false, 0);
            if (v.kind == Value::Kind::Primitive || v.kind == Value::Kind::Reference)
                throw error_at(at, "record type " + hex_byte(type) + " cannot stand at the top level");
        }
        msg_.end_offset = pos_;
        // Message::find does a binary search on these pairs, so they must be sorted before the
        // message is handed out. Sorting also puts equal ids side by side, which is how duplicates
        // among them are found; add_object catches those in the dense table at once.
        std::sort(msg_.sparse_.begin(), msg_.sparse_.end());
        for (std::size_t i = 1; i < msg_.sparse_.size(); ++i)
            if (msg_.sparse_[i].first == msg_.sparse_[i - 1].first)
                throw NrbfError("malformed save message: object id " + std::to_string(msg_.sparse_[i].first) +
                                " is used twice");
        return std::move(msg_);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    // Never passes bytes_.size(): every advance follows a check against left(), whose unsigned
    // subtraction relies on this.
    std::size_t pos_ = 0;
    Message msg_;
    // Object id of a full class record to its index in Message::metas, used by later records that
    // carry only that id.
    std::unordered_map<std::int32_t, std::uint32_t> metas_;
    // Ids declared so far. A class or element type may name a library only after its declaration
    // has been read.
    std::unordered_set<std::int32_t> libraries_;
    // Length of the null run record() has just read, 0 for a single null. array_object takes it
    // and resets it before reading the next slot.
    std::int64_t pending_nulls_ = 0;
    // Array slots are gathered per nesting level and moved to the pool in one run when the array ends.
    std::vector<std::vector<Slot>> scratch_ = std::vector<std::vector<Slot>>(kMaxDepth + 2);

    NrbfError error_at(std::size_t at, const std::string& what) const {
        return NrbfError("malformed save message at byte " + std::to_string(at) + ": " + what);
    }
    NrbfError error(const std::string& what) const { return error_at(pos_, what); }

    std::size_t left() const { return bytes_.size() - pos_; }

    // Compares with left() rather than adding n to pos_, so a huge n cannot wrap round.
    void need(std::size_t n, const char* what) {
        if (left() < n)
            throw error(std::string{"stream ends inside "} + what + " (end of stream before MessageEnd)");
    }

    std::uint8_t u8(const char* what) {
        need(1, what);
        return bytes_[pos_++];
    }
    // Reads a little-endian number of the stream. The copy through memcpy is needed because values
    // stand at arbitrary offsets, where a direct typed load could be misaligned.
    template <class T>
    T little(const char* what) {
        need(sizeof(T), what);
        T v;
        std::memcpy(&v, bytes_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        if constexpr (std::endian::native == std::endian::big) {
            auto* b = reinterpret_cast<unsigned char*>(&v);
            std::reverse(b, b + sizeof v);
        }
        return v;
    }
    std::int32_t i32(const char* what) { return little<std::int32_t>(what); }
    // Counts and lengths are signed in the stream; rejecting negatives here lets callers cast them
    // to unsigned types without getting huge values.
    std::int32_t count(const char* what) {
        const std::int32_t n = i32(what);
        if (n < 0)
            throw error(std::string{what} + " is negative (" + std::to_string(n) + ")");
        return n;
    }

    // Length-prefixed string: seven bits of length per byte, lowest group first, with the high bit
    // set while more follow. The bytes AC 02 give 0x2C + (2 << 7) = 300. Only offset and size are
    // returned, so no text is copied or decoded.
    Text lps(const char* what) {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5)
                throw error(std::string{"length prefix of "} + what + " is longer than 5 bytes");
            const std::uint8_t b = u8(what);
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0)
                break;
        }
        if (length > left())
            throw error(std::string{"stream ends inside "} + what + ": it claims " + std::to_string(length) +
                        " bytes, only " + std::to_string(left()) + " left");
        const Text t{static_cast<std::uint32_t>(pos_), length};
        pos_ += length;
        return t;
    }

    // Stores a finished object and registers its id. The at argument is the offset where its
    // record began, used only for the error.
    std::uint32_t add_object(const Object& object, std::size_t at) {
        const auto index = static_cast<std::uint32_t>(msg_.objects.size());
        const std::int32_t id = object.id;
        // The limit stays fixed during the parse, so a given id always lands in the same index and
        // a duplicate cannot hide by being split between the two.
        if (id > 0 && static_cast<std::size_t>(id) < msg_.dense_limit_) {
            const auto i = static_cast<std::size_t>(id);
            // Growth at least doubles the table but stops at the limit, which is above the id
            // tested. With 439 entries and a limit of 1002, id 500 grows it to 878.
            if (i >= msg_.dense_.size())
                msg_.dense_.resize(std::min(msg_.dense_limit_, std::max(i + 1, msg_.dense_.size() * 2)), 0);
            std::uint32_t& sitio = msg_.dense_[i];
            if (sitio != 0)
                throw error_at(at, "object id " + std::to_string(id) + " is used twice");
            // Stored one higher than the index, because 0 marks an id nobody has used.
            sitio = index + 1;
        } else if (id != 0) {
            // Takes negative ids and those at or above the limit. Id 0 goes in neither index, so
            // such an object can be reached by its pool index but not by reference.
            msg_.sparse_.emplace_back(id, index);
        }
        msg_.objects.push_back(object);
        return index;
    }

    PrimitiveType primitive_type(const char* what) {
        const std::uint8_t p = u8(what);
        if (!valid_primitive(p))
            throw error("invalid primitive type " + std::to_string(p) + " in " + what);
        return static_cast<PrimitiveType>(p);
    }

    // Reads one raw value whose type is already known, from a class's member list, an array header
    // or a boxed value's type byte.
    Value primitive(PrimitiveType type) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = type;
        switch (type) {
            case PrimitiveType::Boolean:
                v.payload = u8("boolean") != 0;
                break;
            case PrimitiveType::Byte:
                v.payload = u8("byte");
                break;
            case PrimitiveType::SByte:
                // The cast brings the sign back: byte FF becomes -1, not 255.
                v.payload = static_cast<std::int8_t>(u8("sbyte"));
                break;
            case PrimitiveType::Int16:
                v.payload = little<std::int16_t>("int16");
                break;
            case PrimitiveType::UInt16:
                v.payload = little<std::uint16_t>("uint16");
                break;
            case PrimitiveType::Int32:
                v.payload = little<std::int32_t>("int32");
                break;
            case PrimitiveType::UInt32:
                v.payload = little<std::uint32_t>("uint32");
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                // All four keep their 64 raw bits, so a UInt64 of 2^63 or more shows as a negative
                // payload until it is cast back.
                v.payload = little<std::int64_t>("64-bit value");
                break;
            case PrimitiveType::Single:
                // Widened first so that the payload has the same layout as a Double's and
                // Value::real() need not look at the type.
                v.payload = std::bit_cast<std::int64_t>(static_cast<double>(little<float>("single")));
                break;
            case PrimitiveType::Double:
                v.payload = little<std::int64_t>("double");
                break;
            case PrimitiveType::Char: {
                // One UTF-8 encoded character.
                const std::uint8_t lead = u8("char");
                // Number of continuation bytes announced by the lead byte; 80 to BF cannot start a
                // character and yield -1.
                const int extra = lead < 0x80    ? 0
                                  : lead >= 0xF0 ? 3
                                  : lead >= 0xE0 ? 2
                                  : lead >= 0xC0 ? 1
                                                 : -1;
                if (extra < 0)
                    throw error("invalid UTF-8 lead byte in a char");
                // The mask keeps the lead byte's data bits, and each following byte adds six. For
                // C3 A9, C3 & 1F = 3 and (3 << 6) | 29 hex = 233.
                std::int64_t code = extra == 0 ? lead : lead & (0x3F >> extra);
                for (int i = 0; i < extra; ++i) code = (code << 6) | (u8("char") & 0x3F);
                v.payload = code;
                break;
            }
            case PrimitiveType::Decimal:
            case PrimitiveType::String: {
                const Text t = lps(type == PrimitiveType::String ? "string" : "decimal");
                v.payload = t.offset;
                v.text_size = t.size;
                break;
            }
        }
        return v;
    }

    // Reads what follows a type byte: a primitive type for 0 and 7, a name for 3, a name and
    // library id for 4, nothing for the rest. An unknown byte must throw, since the size of its
    // data is unknown and the cursor would lose its place.
    MemberType type_info(std::uint8_t binary_type, const char* what) {
        MemberType t;
        t.binary_type = binary_type;
        switch (binary_type) {
            case 0:
            case 7:
                t.primitive = primitive_type(what);
                break;
            case 3:
                t.type_name = lps(what);
                break;
            case 4:
                t.type_name = lps(what);
                t.library = i32("library id");
                break;
            case 1:
            case 2:
            case 5:
            case 6:
                break;
            default:
                throw error("invalid member type " + std::to_string(binary_type) + " in " + what);
        }
        return t;
    }

    void check_library(std::int32_t id, std::size_t at) {
        if (!libraries_.contains(id))
            throw error_at(at, "library id " + std::to_string(id) + " was never declared");
    }

    // Reads a class description in stream order: name, member count, member names, one type byte
    // per member, the extra type information, then the library id if the record has one.
    std::uint32_t class_meta(bool with_library, std::size_t at) {
        ClassMeta meta;
        meta.name = lps("class name");
        const std::int32_t n = count("member count");
        // Each member needs at least a byte for its name's prefix, so a larger count is refused
        // before any loop runs on it.
        if (static_cast<std::size_t>(n) > left())
            throw error("member count " + std::to_string(n) + " exceeds the bytes left");
        meta.first_member = static_cast<std::uint32_t>(msg_.member_types.size());
        meta.member_count = static_cast<std::uint32_t>(n);
        // Member names are not kept: records are known by their shape.
        for (std::int32_t i = 0; i < n; ++i) lps("member name");
        // The type bytes stand together ahead of all the extra information. Their position is kept
        // and the cursor moved past them, so the loop below takes the type from the block and the
        // details from the cursor.
        const std::size_t kinds_at = pos_;
        need(static_cast<std::size_t>(n), "member type");
        pos_ += static_cast<std::size_t>(n);
        for (std::int32_t i = 0; i < n; ++i) {
            MemberType t =
                type_info(bytes_[kinds_at + static_cast<std::size_t>(i)], "member type information");
            if (t.binary_type == 4)
                check_library(t.library, at);
            msg_.member_types.push_back(t);
        }
        if (with_library) {
            meta.library = i32("library id");
            check_library(meta.library, at);
        }
        msg_.metas.push_back(meta);
        return static_cast<std::uint32_t>(msg_.metas.size() - 1);
    }

    // Reads the member values of one object according to a description already in the pool, which
    // may be shared by many objects.
    std::uint32_t class_object(std::int32_t id, std::uint32_t meta_index, std::size_t at, int depth) {
        // Copied, as is each MemberType below: a nested record can add descriptions, and a growing
        // vector would leave a reference dangling.
        const ClassMeta meta = msg_.metas[meta_index];
        Object object;
        object.kind = Object::Kind::Class;
        object.id = id;
        object.meta = meta_index;
        object.first = static_cast<std::uint32_t>(msg_.values.size());
        object.count = meta.member_count;
        // The whole run is claimed before any member is read, so nested objects append after it
        // and this one stays contiguous. With 10 values present and 3 members, the run is 10 to 12
        // and a nested object starts at 13.
        msg_.values.resize(msg_.values.size() + meta.member_count);
        for (std::uint32_t i = 0; i < meta.member_count; ++i) {
            const MemberType t = msg_.member_types[meta.first_member + i];
            // Computed before it is stored: a nested record may grow the pool.
            const Value v = t.binary_type == 0 ? primitive(t.primitive) : member_value(depth + 1);
            msg_.values[object.first + i] = v;
        }
        return add_object(object, at);
    }

    // One member value that is a record (never a null run).
    Value member_value(int depth) {
        const std::size_t at = pos_;
        const std::uint8_t type = u8("member value");
        return record(type, at, false, depth);
    }

    static Value object_value(std::uint32_t index) {
        Value v;
        v.kind = Value::Kind::Object;
        v.payload = index;
        return v;
    }

    // Expects id, length and element type to be filled in by the caller; reads the contents and
    // completes the rest.
    std::uint32_t array_object(Object array, std::size_t at, int depth) {
        array.kind = Object::Kind::Array;
        if (array.element.binary_type == 0 || array.element.binary_type == 7) {
            if (array.element.binary_type == 7)
                throw error_at(at, "arrays of primitive arrays are not supported");
            const std::size_t size = min_size(array.element.primitive);
            // Dividing avoids overflow in length times size. With 1000 bytes left, at most 250
            // Int32 values are accepted.
            if (static_cast<std::uint64_t>(array.length) > left() / size)
                throw error_at(
                    at, "array of " + std::to_string(array.length) + " values is longer than the bytes left");
            // The game's graph holds no primitive arrays; their values are read and dropped.
            for (std::int64_t i = 0; i < array.length; ++i) primitive(array.element.primitive);
            // Count stays 0 while length keeps the declared size, so such an array looks like one
            // with no filled slots.
            array.first = static_cast<std::uint32_t>(msg_.slots.size());
            return add_object(array, at);
        }
        // Anything nested in a slot runs at a greater depth and uses another buffer, and scratch_
        // itself is never resized, so this reference stays valid throughout the loop. Clearing
        // keeps the capacity for the next array at this level.
        std::vector<Slot>& gathered = scratch_[static_cast<std::size_t>(depth)];
        gathered.clear();
        std::int64_t index = 0;
        while (index < array.length) {
            const std::size_t slot_at = pos_;
            const std::uint8_t type = u8("array slot");
            const Value v = record(type, slot_at, true, depth + 1);
            if (v.kind == Value::Kind::Null) {
                // A lone null record leaves the counter at 0 and fills one slot; a run fills as
                // many as it announced.
                const std::int64_t run = pending_nulls_ > 0 ? pending_nulls_ : 1;
                pending_nulls_ = 0;
                // Compared with the slots remaining: at index 7 of 10, a run of 3 ends the array
                // and a run of 4 is an error.
                if (run > array.length - index)
                    throw error_at(slot_at, "a run of " + std::to_string(run) +
                                                " nulls overflows an array of " +
                                                std::to_string(array.length));
                index += run;
                continue;
            }
            // Index only grows, so the slots come out ascending. Skipped nulls cost no memory,
            // however long their run.
            gathered.push_back({index, v});
            ++index;
        }
        array.first = static_cast<std::uint32_t>(msg_.slots.size());
        array.count = static_cast<std::uint32_t>(gathered.size());
        // Appended only now, because nested arrays have been adding their own runs to the pool in
        // the meantime; writing slot by slot would interleave them.
        msg_.slots.insert(msg_.slots.end(), gathered.begin(), gathered.end());
        return add_object(array, at);
    }

    // Reads the body of a record whose type byte the caller has consumed. Containers and strings
    // go to the pool and come back as an index, the other kinds as the value itself. The in_array
    // flag permits null runs.
    Value record(std::uint8_t type, std::size_t at, bool in_array, int depth) {
        if (depth > kMaxDepth)
            throw error_at(at, "records nested deeper than " + std::to_string(kMaxDepth));
        // Library declarations may precede any record, even a nested one. They yield no value, so
        // they are absorbed here and the record after them is returned in their place.
        while (type == 0x0C) {
            const std::int32_t id = i32("library id");
            lps("library name");
            if (!libraries_.insert(id).second)
                throw error_at(at, "library id " + std::to_string(id) + " is declared twice");
            at = pos_;
            type = u8("record type");
        }
        switch (type) {
            case 0x01: {
                const std::int32_t id = i32("object id");
                const std::int32_t meta_id = i32("metadata id");
                // The description must have appeared earlier in the stream, in a full class record
                // with this id.
                const auto it = metas_.find(meta_id);
                if (it == metas_.end())
                    throw error_at(at,
                                   "ClassWithId refers to unknown metadata id " + std::to_string(meta_id));
                return object_value(class_object(id, it->second, at, depth));
            }
            case 0x04:
            case 0x05: {
                const std::int32_t id = i32("object id");
                const std::uint32_t meta = class_meta(type == 0x05, at);
                // Later ClassWithId records name this record's id for its member list.
                if (id != 0)
                    metas_[id] = meta;
                // The description is registered before the members are read, so a member of the
                // same class, such as the next node of a chain, can already name it.
                return object_value(class_object(id, meta, at, depth));
            }
            case 0x06: {
                Object s;
                s.kind = Object::Kind::String;
                s.id = i32("object id");
                s.text = lps("string value");
                return object_value(add_object(s, at));
            }
            case 0x07: {
                Object array;
                array.id = i32("object id");
                const std::uint8_t kind = u8("array kind");
                if (kind > 5)
                    throw error_at(at, "invalid array kind " + std::to_string(kind));
                const std::int32_t rank = count("array rank");
                if (rank < 1 || rank > 32)
                    throw error_at(at, "invalid array rank " + std::to_string(rank));
                // Dimensions are flattened into one slot count: 3 by 4 gives 12. Checking after
                // every factor keeps the 64-bit product from overflowing, since both operands are
                // then below 2^31.
                std::int64_t total = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    total *= count("array length");
                    if (total > std::numeric_limits<std::int32_t>::max())
                        throw error_at(at, "array has more than 2^31 slots");
                }
                // Kinds 3 to 5 carry one lower bound per dimension. The values are dropped but
                // must be read to reach the element type.
                if (kind >= 3)
                    for (std::int32_t i = 0; i < rank; ++i) i32("array lower bound");
                array.length = total;
                array.element = type_info(u8("array element type"), "array element type");
                if (array.element.binary_type == 4)
                    check_library(array.element.library, at);
                return object_value(array_object(array, at, depth));
            }
            case 0x08:
                return primitive(primitive_type("boxed primitive type"));
            case 0x09: {
                Value v;
                // Left unresolved because the target may come later in the stream; Message::deref
                // looks it up once parsing is done.
                v.kind = Value::Kind::Reference;
                v.payload = i32("reference id");
                return v;
            }
            case 0x0A:
                return Value{};
            case 0x0D:
            case 0x0E: {
                if (!in_array)
                    throw error_at(at, "a null run stands outside an array");
                // The short form holds its count in one byte, the long form in four.
                const std::int64_t n = type == 0x0D ? u8("null count") : count("null count");
                if (n < 1)
                    throw error_at(at, "null run of length 0");
                pending_nulls_ = n;
                return Value{};
            }
            case 0x0F:
            case 0x10:
            case 0x11: {
                Object array;
                array.id = i32("object id");
                array.length = count("array length");
                if (type == 0x0F) {
                    array.element.binary_type = 0;
                    array.element.primitive = primitive_type("array element type");
                } else {
                    // Untyped arrays carry no element type in the stream, so it is set here: 2 for
                    // objects, 1 for strings.
                    array.element.binary_type = type == 0x10 ? 2 : 1;
                }
                return object_value(array_object(array, at, depth));
            }
            case 0x0B:
                throw error_at(at, "MessageEnd inside a record");
            default:
                throw error_at(at, "unsupported record type " + hex_byte(type));
        }
    }
};

// Meaningful only for Single and Double values; for other kinds the payload is not a double's
// bits.
double Value::real() const {
    return std::bit_cast<double>(payload);
}

// Returns null for an unknown id. The pointer goes into the objects vector, so it lasts only as
// long as that vector is neither changed nor destroyed.
const Object* Message::find(std::int32_t id) const {
    // Ids past the table's end fall through to the search below, which finds nothing for those
    // under the limit.
    if (id > 0 && static_cast<std::size_t>(id) < dense_.size()) {
        const std::uint32_t i = dense_[static_cast<std::size_t>(id)];
        return i == 0 ? nullptr : &objects[i - 1];
    }
    // Pool index 0 makes the key the smallest pair with this id, so the search stops at the entry
    // itself if there is one.
    const auto it =
        std::lower_bound(sparse_.begin(), sparse_.end(), std::pair<std::int32_t, std::uint32_t>{id, 0});
    return it != sparse_.end() && it->first == id ? &objects[it->second] : nullptr;
}

void Message::dangling(const std::string& what, std::int64_t id) {
    throw NrbfError("malformed save message: " + what + " refers to object id " + std::to_string(id) +
                    ", which the message does not hold");
}

void Message::bare_value(const std::string& what) {
    throw NrbfError("malformed save message: " + what + " holds a bare value where an object was expected");
}

// The result's texts still point into the given bytes, so the caller keeps that buffer alive as
// long as the message.
Message parse(std::span<const std::uint8_t> bytes) {
    return Parser(bytes).run();
}

}  // namespace nrbf

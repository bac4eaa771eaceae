/*
 * Turns the bytes of an MS-NRBF stream into a Document in one forward pass, or into an error with
 * a byte offset. Cursor does the bounds-checked reading; Parser picks a method by record type and
 * recurses through ValueRecord when one object is written inside another. References may point
 * forward, so they and the library ids are noted with their offsets and checked after the end
 * record. Announced sizes are held against the bytes left or a value budget before memory is taken
 * for them.
 */
#include "platform/nrbf/Reader.h"

#include <set>
#include <utility>
#include <vector>

namespace platform::nrbf {
namespace {

// Thrown inside the reader only; Read turns it into the result's error.
struct Refused {
    // Byte offset from the start of the stream; Read puts it in front of the message.
    size_t at;
    std::string what;
};

std::string Num(uint64_t n) { return std::to_string(n); }

// A read position over bytes it does not own, so the caller's buffer must outlive the parse. Each
// read calls Need before it moves pos_, so pos_ never passes the end and the subtraction in
// remaining() cannot wrap.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    size_t offset() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    [[noreturn]] void Fail(std::string what) const { throw Refused{pos_, std::move(what)}; }
    // For faults noticed after the cursor has moved past the bytes that caused them.
    [[noreturn]] void FailAt(size_t at, std::string what) const { throw Refused{at, std::move(what)}; }

    void Need(uint64_t n, const std::string& what) const {
        // Compares with what is left instead of adding n to the position, a sum that could
        // overflow for a huge n.
        if (remaining() < n)
            Fail("the stream ends inside " + what + " (" + Num(n) + " bytes needed, " + Num(remaining()) + " left)");
    }
    uint8_t U8(const std::string& what) {
        Need(1, what);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint64_t Bits(size_t width, const std::string& what) {
        // LoadLittleEndian has no bounds check of its own, so Need has to come first.
        Need(width, what);
        uint64_t v = LoadLittleEndian(bytes_.data() + pos_, width);
        pos_ += width;
        return v;
    }
    int32_t I32(const std::string& what) { return static_cast<int32_t>(static_cast<uint32_t>(Bits(4, what))); }
    // The result is a view into the input; callers that keep the bytes copy them into a
    // std::string.
    std::string_view Take(size_t n, const std::string& what) {
        Need(n, what);
        std::string_view v = bytes_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    /// A length-prefixed string: a 7-bit-encoded length of at most five bytes, then UTF-8.
    std::string String(const std::string& what) {
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b = U8("the length of " + what);
            // Four bytes give 28 bits, so the fifth may add three more, at most 0x07. A fifth byte
            // with its continuation bit set is at least 0x80 and fails here too, which also bounds
            // the loop.
            if (i == 4 && b > 0x07) Fail("the length of " + what + " is not a valid 31-bit number");
            // Seven bits per byte, lowest group first: the bytes AC 02 give 0x2C + (2 << 7) = 44 +
            // 256 = 300.
            length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Take would refuse this as well; checking here lets the message name the announced
        // length.
        if (length > remaining())
            Fail(what + " announces " + Num(length) + " bytes but only " + Num(remaining()) + " remain");
        return std::string(Take(length, what));
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Records that define an object with an id of its own, and so may stand at the top level or in
// place of a value. ObjectRecord relies on this filter, because it treats any type it has no case
// for as a class record.
bool IsObjectRecord(uint8_t t) { return (t >= 1 && t <= 7) || (t >= 15 && t <= 17); }

std::string RecordName(uint8_t t) {
    std::string name = ToString(static_cast<RecordType>(t));
    return name == "unknown" ? "record type " + Num(t) : name;
}

// Good for one stream: Run moves the finished document out. The members at the bottom hold what
// must outlast a single record, such as used ids, class layouts and references still to be
// checked.
class Parser {
public:
    Parser(std::string_view bytes, const ReadLimits& limits) : c_(bytes), limits_(limits) {}

    Document Run() {
        Header();
        for (;;) {
            if (c_.atEnd()) c_.Fail("the stream ends without a MessageEnd record");
            // Taken before the type byte is read, so that a refusal points at the record itself.
            size_t at = c_.offset();
            uint8_t t = c_.U8("a record type");
            if (t == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (t == static_cast<uint8_t>(RecordType::BinaryLibrary)) Library();
            else if (IsObjectRecord(t)) ObjectRecord(t, 0);
            else c_.FailAt(at, "a " + RecordName(t) + " record cannot stand here");
        }
        if (!c_.atEnd()) c_.Fail(Num(c_.remaining()) + " bytes follow the MessageEnd record");
        CheckComplete();
        // doc_ is a member, so without the move the whole graph would be copied.
        return std::move(doc_);
    }

private:
    void Header() {
        if (c_.U8("the header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            c_.FailAt(0, "not an MS-NRBF stream: it does not begin with a SerializedStreamHeader record");
        doc_.rootId = c_.I32("the header's root id");
        doc_.headerId = c_.I32("the header's header id");
        int32_t major = c_.I32("the header's major version");
        int32_t minor = c_.I32("the header's minor version");
        if (major != 1 || minor != 0)
            c_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        // NewId refuses object id 0, so such a root could never be found.
        if (doc_.rootId == 0) c_.Fail("the header names no root object (root id 0)");
    }

    // Library ids are kept apart from object ids, so a library and an object may share a number.
    void Library() {
        int32_t id = c_.I32("a library id");
        if (id == 0) c_.Fail("library id 0");
        std::string name = c_.String("a library name");
        if (!doc_.libraries.emplace(id, std::move(name)).second)
            c_.Fail("library id " + std::to_string(id) + " is declared twice");
    }

    // Spends from one budget for the whole stream, shared by objects, declared members, member
    // values and object array elements. spent_ never exceeds maxValues, so the subtraction cannot
    // wrap, whereas spent_ + n could. With a limit of 100 and 90 spent, 10 more pass and 11 are
    // refused.
    void Charge(uint64_t n, const std::string& what) {
        if (n > limits_.maxValues - spent_)
            c_.Fail(what + " would take the stream past " + Num(limits_.maxValues) + " values");
        spent_ += n;
    }

    int32_t NewId(const std::string& what) {
        int32_t id = c_.I32("the object id of " + what);
        if (id == 0) c_.Fail("object id 0 in " + what);
        // The id is claimed before the object's contents are read. A nested object thus cannot
        // take the id of the one around it, which doc_.objects would not notice, since the outer
        // object is stored there only once complete.
        if (!ids_.insert(id).second) c_.Fail("object id " + std::to_string(id) + " is used twice");
        Charge(1, what);
        return id;
    }

    // Never returns a negative number, so callers can cast the result to an unsigned type.
    int32_t Length(const std::string& what) {
        int32_t n = c_.I32("the length of " + what);
        if (n < 0) c_.Fail(what + " has a negative length");
        return n;
    }

    // Stops both unknown codes and types without a fixed size, so callers get a type of at least
    // one byte, as Primitive::Of and PrimitiveArray require.
    PrimitiveType ValueType(const std::string& what) {
        uint8_t code = c_.U8("the primitive type of " + what);
        if (!IsPrimitiveType(code)) c_.Fail("unknown primitive type " + Num(code) + " for " + what);
        auto type = static_cast<PrimitiveType>(code);
        if (FixedSize(type) == 0)
            c_.Fail(std::string("values of type ") + ToString(type) + " are not supported (" + what + ")");
        return type;
    }

    Primitive PrimitiveValue(PrimitiveType type, const std::string& what) {
        return Primitive::Of(type, c_.Bits(FixedSize(type), what));
    }

    // Reads the rest of a record whose type byte is already consumed, and returns the id the
    // object was stored under.
    int32_t ObjectRecord(uint8_t t, size_t depth) {
        switch (static_cast<RecordType>(t)) {
            case RecordType::BinaryObjectString: return StringRecord();
            case RecordType::ArraySinglePrimitive: return PrimitiveArrayRecord();
            case RecordType::ArraySingleObject: return ObjectArrayRecord(false, depth);
            case RecordType::ArraySingleString: return ObjectArrayRecord(true, depth);
            case RecordType::BinaryArray: return BinaryArrayRecord(depth);
            case RecordType::ClassWithId: return ClassWithIdRecord(depth);
            // What IsObjectRecord lets through and no case above takes is a class record that
            // spells out its own layout.
            default: return ClassRecord(static_cast<RecordType>(t), depth);
        }
    }

    int32_t StringRecord() {
        int32_t id = NewId("a string");
        doc_.objects.emplace(id, StringObject{c_.String("string object " + std::to_string(id))});
        return id;
    }

    int32_t PrimitiveArrayRecord() {
        int32_t id = NewId("an array");
        int32_t length = Length("array " + std::to_string(id));
        PrimitiveType type = ValueType("array " + std::to_string(id));
        PrimitiveElements(id, length, type);
        return id;
    }

    // The elements are not charged to the budget: each is backed by at least one byte of input, so
    // the check against remaining() bounds the copy.
    void PrimitiveElements(int32_t id, int32_t length, PrimitiveType type) {
        // Computed in 64 bits: 2,000,000,000 Double values need 16,000,000,000 bytes, more than 32
        // bits can hold.
        uint64_t need = static_cast<uint64_t>(length) * FixedSize(type);
        if (need > c_.remaining())
            c_.Fail("array " + std::to_string(id) + " announces " + Num(length) + " " + ToString(type) + " values (" +
                    Num(need) + " bytes) but only " + Num(c_.remaining()) + " bytes remain");
        PrimitiveArray a;
        a.type = type;
        a.bytes = std::string(c_.Take(static_cast<size_t>(need), "array " + std::to_string(id)));
        doc_.objects.emplace(id, std::move(a));
    }

    int32_t ObjectArrayRecord(bool strings, size_t depth) {
        int32_t id = NewId("an array");
        int32_t length = Length("array " + std::to_string(id));
        ObjectElements(id, length, strings, depth);
        return id;
    }

    void ObjectElements(int32_t id, int32_t length, bool strings, size_t depth) {
        std::string what = "array " + std::to_string(id);
        // Charged up front because a null run of five bytes can stand for millions of elements, so
        // the bytes left say nothing about the memory needed.
        Charge(static_cast<uint64_t>(length), what);
        ObjectArray a;
        a.strings = strings;
        // Counts elements, not records. For length 5, a reference, a run of 3 nulls and a string
        // record bring the size to 1, 4 and 5.
        while (a.items.size() < static_cast<size_t>(length)) {
            // Stays 0 unless the record was a null run. ValueRecord refuses runs of length 0, so 0
            // cannot mean an empty run.
            uint32_t run = 0;
            Value v = ValueRecord(depth, what, &run);
            if (run == 0) {
                a.items.push_back(std::move(v));
                continue;
            }
            // The loop condition keeps the size below length, so this subtraction cannot wrap.
            if (run > static_cast<size_t>(length) - a.items.size())
                c_.Fail("a run of " + Num(run) + " nulls overflows " + what);
            // New items are default-constructed, which for Value is monostate, that is null.
            a.items.resize(a.items.size() + run);
        }
        doc_.objects.emplace(id, std::move(a));
    }

    int32_t BinaryArrayRecord(size_t depth) {
        int32_t id = NewId("an array");
        std::string what = "array " + std::to_string(id);
        uint8_t kind = c_.U8("the kind of " + what);
        int32_t rank = c_.I32("the rank of " + what);
        // With rank 1 a single length follows, which is what the next read expects.
        if (kind != 0 || rank != 1)
            c_.Fail(what + " is not a plain single-dimension array (kind " + Num(kind) + ", rank " +
                    std::to_string(rank) + "), which is not supported");
        int32_t length = Length(what);
        uint8_t element = c_.U8("the element type of " + what);
        if (element == static_cast<uint8_t>(BinaryType::Primitive)) {
            PrimitiveElements(id, length, ValueType(what));
        } else if (element == static_cast<uint8_t>(BinaryType::String) ||
                   element == static_cast<uint8_t>(BinaryType::Object)) {
            // Strings and objects have no further type information, so the elements follow
            // directly.
            ObjectElements(id, length, element == static_cast<uint8_t>(BinaryType::String), depth);
        } else {
            c_.Fail(what + " has elements of binary type " + Num(element) + ", which is not supported");
        }
        return id;
    }

    int32_t ClassWithIdRecord(size_t depth) {
        int32_t id = NewId("an object");
        int32_t metadataId = c_.I32("the class reference of object " + std::to_string(id));
        // The key is the id of an object that spelled out its class. Objects read by this method
        // add no entry, so their ids are not found here.
        auto it = layouts_.find(metadataId);
        if (it == layouts_.end())
            c_.Fail("object " + std::to_string(id) + " reuses the class of object " + std::to_string(metadataId) +
                    ", which has not appeared before");
        // The reference into layouts_ stays valid while nested objects add entries, as std::map
        // does not move its elements on insertion.
        ClassValues(id, it->second, depth);
        return id;
    }

    int32_t ClassRecord(RecordType t, size_t depth) {
        const bool typed = t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
        const bool system = t == RecordType::SystemClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes;
        int32_t id = NewId("an object");
        auto layout = std::make_shared<ClassLayout>();
        layout->typed = typed;
        layout->name = c_.String("the class name of object " + std::to_string(id));
        // The reads follow the record's order: names, types when present, library id for
        // non-system classes, then the values.
        MemberNames(*layout);
        if (typed) MemberTypes(*layout);
        if (!system) {
            size_t at = c_.offset();
            layout->libraryId = c_.I32("the library id of class " + layout->name);
            if (layout->libraryId == 0) c_.FailAt(at, "class " + layout->name + " names library id 0");
            libraryUses_.push_back({layout->libraryId, at, layout->name});
        }
        // Entered before the values are read, so that a nested object of the same class, such as
        // the next node of a linked list, can already reuse the layout by this id.
        layouts_[id] = layout;
        ClassValues(id, layout, depth);
        return id;
    }

    void MemberNames(ClassLayout& layout) {
        int32_t count = Length("the member list of class " + layout.name);
        // Every name takes at least its length byte, so the count cannot outrun the bytes.
        if (static_cast<size_t>(count) > c_.remaining())
            c_.Fail("class " + layout.name + " announces " + Num(count) + " members but only " + Num(c_.remaining()) +
                    " bytes remain");
        Charge(static_cast<uint64_t>(count), "class " + layout.name);
        for (int32_t i = 0; i < count; ++i) {
            MemberInfo m;
            m.name = c_.String("member name " + std::to_string(i) + " of class " + layout.name);
            layout.members.push_back(std::move(m));
        }
    }

    void MemberTypes(ClassLayout& layout) {
        // The stream lists the type codes of all members first and their extra information
        // afterwards, hence two passes.
        for (MemberInfo& m : layout.members) {
            uint8_t code = c_.U8("the binary type of member " + m.name);
            if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                c_.Fail("member " + m.name + " of class " + layout.name + " has the unknown binary type " + Num(code));
            m.type = static_cast<BinaryType>(code);
        }
        for (MemberInfo& m : layout.members) MemberTypeInfo(layout, m);
    }

    void MemberTypeInfo(const ClassLayout& layout, MemberInfo& m) {
        std::string what = "member " + m.name + " of class " + layout.name;
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                uint8_t code = c_.U8("the primitive type of " + what);
                // Types without a fixed size pass here; ClassValues refuses them when an object
                // would have to store such a value inline.
                if (!IsPrimitiveType(code)) c_.Fail("unknown primitive type " + Num(code) + " for " + what);
                m.primitive = static_cast<PrimitiveType>(code);
                break;
            }
            // A system class is written without a library id, so libraryId stays 0.
            case BinaryType::SystemClass: m.className = c_.String("the class name of " + what); break;
            case BinaryType::Class: {
                m.className = c_.String("the class name of " + what);
                size_t at = c_.offset();
                m.libraryId = c_.I32("the library id of " + what);
                // Id 0 needs no test of its own: Library never stores it, so CheckComplete refuses
                // the class.
                libraryUses_.push_back({m.libraryId, at, m.className});
                break;
            }
            // The remaining types are complete with their code and take no more bytes.
            default: break;
        }
    }

    void ClassValues(int32_t id, const std::shared_ptr<const ClassLayout>& layout, size_t depth) {
        ClassObject o;
        o.layout = layout;
        // Charged before the reserve, since a short ClassWithId record can call for a layout with
        // many members.
        Charge(layout->members.size(), "object " + std::to_string(id));
        o.values.reserve(layout->members.size());
        for (const MemberInfo& m : layout->members) {
            std::string what = "member " + m.name + " of object " + std::to_string(id);
            // A typed primitive member is written as bare bytes with no record type in front; the
            // other values start with a record type byte.
            if (layout->typed && m.type == BinaryType::Primitive) {
                if (FixedSize(m.primitive) == 0)
                    c_.Fail(std::string("values of type ") + ToString(m.primitive) + " are not supported (" + what +
                            ")");
                o.values.emplace_back(PrimitiveValue(m.primitive, what));
            } else {
                // Without a run pointer a null run is refused, so each null member needs a record
                // of its own.
                o.values.push_back(ValueRecord(depth, what, nullptr));
            }
        }
        // Stored after its members, so nested objects enter the map before the one that holds
        // them.
        doc_.objects.emplace(id, std::move(o));
    }

    // One value written as a record of its own. In arrays (`run` given) a run of nulls sets *run.
    Value ValueRecord(size_t depth, const std::string& what, uint32_t* run) {
        for (;;) {
            size_t at = c_.offset();
            uint8_t t = c_.U8("the value of " + what);
            switch (static_cast<RecordType>(t)) {
                // A library may be declared right before the value that needs it. It yields no
                // value itself, so the loop reads the next record.
                case RecordType::BinaryLibrary: Library(); continue;
                case RecordType::ObjectNull: return std::monostate{};
                case RecordType::MemberReference: {
                    int32_t id = c_.I32("the reference of " + what);
                    if (id == 0) c_.FailAt(at, what + " refers to object id 0");
                    // The target may still be under construction or further on, as in a cycle, so
                    // its existence is not tested yet.
                    refs_.push_back({id, at});
                    return ObjectRef{id};
                }
                // The value brings its own type, for places where the layout does not give one,
                // such as a number in an Object member.
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType type = ValueType(what);
                    return PrimitiveValue(type, what);
                }
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!run) c_.FailAt(at, "a run of nulls stands for " + what + ", outside any array");
                    uint32_t n = t == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                     ? c_.U8("a null count")
                                     : static_cast<uint32_t>(c_.I32("a null count"));
                    // The wide count is a signed number in the stream: FF FF FF FF would be over
                    // four billion as uint32_t, so it is refused and reported as -1.
                    if (n == 0 || n > 0x7fffffffu)
                        c_.FailAt(at, "a run of " + std::to_string(static_cast<int32_t>(n)) + " nulls");
                    *run = n;
                    // Just a filler: ObjectElements drops this value and adds *run nulls instead.
                    return std::monostate{};
                }
                default: break;
            }
            if (!IsObjectRecord(t)) c_.FailAt(at, "a " + RecordName(t) + " record cannot stand for " + what);
            // Nesting uses the call stack, so the limit keeps a deeply nested stream from
            // exhausting it. With maxDepth 2, a top-level object at depth 0 may hold one at 1 and
            // that one another at 2; a further level is refused.
            if (depth + 1 > limits_.maxDepth)
                c_.FailAt(at, "objects nest deeper than " + Num(limits_.maxDepth) + " levels");
            return ObjectRef{ObjectRecord(t, depth + 1)};
        }
    }

    void CheckComplete() const {
        for (const auto& [id, at] : refs_)
            if (!doc_.objects.count(id))
                c_.FailAt(at, "a reference to object " + std::to_string(id) + ", which the stream never defines");
        for (const auto& use : libraryUses_)
            if (!doc_.libraries.count(use.id))
                c_.FailAt(use.at, "class " + use.className + " names library " + std::to_string(use.id) +
                                      ", which the stream never declares");
        // Offset 1 is where the header's root id stands, right after the record type byte.
        if (!doc_.objects.count(doc_.rootId))
            c_.FailAt(1, "the root object " + std::to_string(doc_.rootId) + " is not in the stream");
    }

    struct LibraryUse {
        int32_t id;
        // Where the library id stands in the stream, for the message.
        size_t at;
        std::string className;
    };

    Cursor c_;
    ReadLimits limits_;
    Document doc_;
    size_t spent_ = 0;
    std::set<int32_t> ids_;
    std::map<int32_t, std::shared_ptr<const ClassLayout>> layouts_;  // by the id of the declaring object
    // The id referred to, and the offset of the record that refers to it.
    std::vector<std::pair<int32_t, size_t>> refs_;
    std::vector<LibraryUse> libraryUses_;
};

}  // namespace

ReadResult Read(std::string_view bytes, const ReadLimits& limits) {
    // Refused alone becomes an error result; other exceptions, such as std::bad_alloc, pass on to
    // the caller.
    try {
        return {Parser(bytes, limits).Run(), {}};
    } catch (const Refused& r) {
        return {std::nullopt, "at byte " + std::to_string(r.at) + ": " + r.what};
    }
}

}  // namespace platform::nrbf

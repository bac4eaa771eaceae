/*
 * Turns a Document into a byte string by walking its object graph from the root. Run writes the
 * header, then takes ids off a queue and writes a top-level record for each; members and items
 * append newly met objects to that queue, while newly met strings go straight into the output.
 * Object and library ids come from one counter at first encounter, so the order of calls decides
 * the numbers. A failed check throws, and the partial output is lost.
 */
#include "platform/nrbf/Writer.h"

#include <deque>
#include <stdexcept>
#include <unordered_map>

namespace platform::nrbf {
namespace {

// Good for one Run: the output is moved out at the end, and the counter and id maps are not reset.
// The document is held by reference and must outlive the emitter.
class Emitter {
public:
    explicit Emitter(const Document& doc) : doc_(doc) {}

    std::string Run() {
        if (!doc_.Find(doc_.rootId)) Fail("the root object " + std::to_string(doc_.rootId) + " is missing");
        // Assigned before anything else draws from next_, so the root gets 1. TopLevel also relies
        // on each queued id having been assigned.
        int32_t root = Assign(doc_.rootId);
        Record(RecordType::SerializedStreamHeader);
        I32(root);
        I32(doc_.headerId);
        I32(1);
        I32(0);
        queue_.push_back(doc_.rootId);
        while (!queue_.empty()) {
            int32_t id = queue_.front();
            queue_.pop_front();
            TopLevel(id);
        }
        Record(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw std::invalid_argument("cannot write the stream: " + what);
    }

    void Record(RecordType t) { out_.push_back(static_cast<char>(t)); }
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Bits(uint64_t v, size_t width) { AppendLittleEndian(out_, v, width); }
    void I32(int32_t v) { Bits(static_cast<uint32_t>(v), 4); }
    void String(const std::string& s) {
        if (s.size() > 0x7fffffff) Fail("a string longer than 2 GiB");
        auto n = static_cast<uint32_t>(s.size());
        // The length goes out seven bits at a time, lowest first, with the top bit set on all but
        // the last byte: 300 becomes 0xAC 0x02. Testing at the end gives an empty string its one
        // zero length byte.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? b | 0x80 : b);
        } while (n);
        out_ += s;
    }
    void PrimitiveBits(const Primitive& p) {
        size_t width = FixedSize(p.type);
        if (width == 0) Fail(std::string("a value of type ") + ToString(p.type));
        Bits(p.bits, width);
    }

    int32_t Assign(int32_t oldId) {
        auto [it, isNew] = ids_.emplace(oldId, 0);
        if (isNew) it->second = next_++;
        return it->second;
    }
    bool Assigned(int32_t oldId) const { return ids_.count(oldId) > 0; }

    // Appends the BinaryLibrary record itself on first use, so it must be called between records,
    // not once a class record has begun.
    int32_t Library(int32_t oldId) {
        if (auto it = libraries_.find(oldId); it != libraries_.end()) return it->second;
        auto name = doc_.libraries.find(oldId);
        if (name == doc_.libraries.end()) Fail("library " + std::to_string(oldId) + " is not declared");
        int32_t id = next_++;
        libraries_.emplace(oldId, id);
        Record(RecordType::BinaryLibrary);
        I32(id);
        String(name->second);
        return id;
    }

    const Object& Target(int32_t oldId) const {
        const Object* o = doc_.Find(oldId);
        if (!o) Fail("a reference to object " + std::to_string(oldId) + ", which is missing");
        return *o;
    }

    void TopLevel(int32_t oldId) {
        int32_t id = ids_.at(oldId);
        const Object& o = Target(oldId);
        // A string arrives here only as the root; ValueRecord writes the others in place.
        if (const auto* s = std::get_if<StringObject>(&o)) StringRecord(id, *s);
        else if (const auto* c = std::get_if<ClassObject>(&o)) ClassRecord(id, *c);
        else if (const auto* a = std::get_if<PrimitiveArray>(&o)) PrimitiveArrayRecord(id, *a);
        else ObjectArrayRecord(id, std::get<ObjectArray>(o));
    }

    void StringRecord(int32_t id, const StringObject& s) {
        Record(RecordType::BinaryObjectString);
        I32(id);
        String(s.value);
    }

    void ClassRecord(int32_t id, const ClassObject& c) {
        if (!c.layout) Fail("object without a class layout");
        const ClassLayout& layout = *c.layout;
        if (c.values.size() != layout.members.size())
            Fail("an object of class " + layout.name + " holds " + std::to_string(c.values.size()) + " values for " +
                 std::to_string(layout.members.size()) + " members");
        // The layout is compared as well as the name, since two layouts may share one. Only the
        // latest per name is kept, so differing layouts A, B, A under one name get three full
        // headers. The id kept is that of the object whose record spelled the layout out.
        if (auto it = written_.find(layout.name); it != written_.end() && *it->second.layout == layout) {
            Record(RecordType::ClassWithId);
            I32(id);
            I32(it->second.id);
        } else {
            ClassHeader(id, layout);
            written_[layout.name] = {c.layout, id};
        }
        for (size_t i = 0; i < layout.members.size(); ++i) MemberValue(layout, layout.members[i], c.values[i]);
    }

    void ClassHeader(int32_t id, const ClassLayout& layout) {
        // Library lookups may append records and take ids, so they all run before the class
        // record's first byte. If the root, id 1, needs a new library for itself and another for a
        // member, these get 2 and 3.
        int32_t library = layout.libraryId != 0 ? Library(layout.libraryId) : 0;
        std::unordered_map<size_t, int32_t> memberLibraries;
        for (size_t i = 0; i < layout.members.size(); ++i)
            if (layout.members[i].type == BinaryType::Class) memberLibraries[i] = Library(layout.members[i].libraryId);
        const bool system = layout.libraryId == 0;
        if (layout.typed)
            Record(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        else Record(system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
        I32(id);
        String(layout.name);
        I32(static_cast<int32_t>(layout.members.size()));
        for (const MemberInfo& m : layout.members) String(m.name);
        if (layout.typed) MemberTypes(layout, memberLibraries);
        if (!system) I32(library);
    }

    void MemberTypes(const ClassLayout& layout, const std::unordered_map<size_t, int32_t>& memberLibraries) {
        // All type bytes come first, then the details in the same member order. Members Primitive,
        // String, Class give 0, 1, 4, then the primitive's type byte, nothing for the string, and
        // the class name with its library id.
        for (const MemberInfo& m : layout.members) U8(static_cast<uint8_t>(m.type));
        for (size_t i = 0; i < layout.members.size(); ++i) {
            const MemberInfo& m = layout.members[i];
            switch (m.type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(m.primitive)); break;
                case BinaryType::SystemClass: String(m.className); break;
                case BinaryType::Class:
                    String(m.className);
                    I32(memberLibraries.at(i));
                    break;
                default: break;
            }
        }
    }

    void MemberValue(const ClassLayout& layout, const MemberInfo& m, const Value& v) {
        // A typed layout has already stated the primitive's type, so the bare value follows
        // without a record byte. The value's own type is not written, which is why a mismatch must
        // fail below.
        if (!layout.typed || m.type != BinaryType::Primitive) return ValueRecord(v);
        const auto* p = std::get_if<Primitive>(&v);
        if (!p || p->type != m.primitive)
            Fail("member " + m.name + " of class " + layout.name + " is declared " + ToString(m.primitive) +
                 " but holds " + Describe(doc_, v));
        PrimitiveBits(*p);
    }

    void ValueRecord(const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) return Record(RecordType::ObjectNull);
        if (const auto* p = std::get_if<Primitive>(&v)) {
            Record(RecordType::MemberPrimitiveTyped);
            U8(static_cast<uint8_t>(p->type));
            return PrimitiveBits(*p);
        }
        int32_t oldId = std::get<ObjectRef>(v).id;
        const Object& target = Target(oldId);
        if (const auto* s = std::get_if<StringObject>(&target); s && !Assigned(oldId))
            return StringRecord(Assign(oldId), *s);
        // Tested before Assign gives the id out, or the object would never be queued. Each object
        // is queued once, so cycles end: a member pointing back to the root becomes a
        // MemberReference to 1.
        if (!Assigned(oldId)) queue_.push_back(oldId);
        Record(RecordType::MemberReference);
        I32(Assign(oldId));
    }

    void PrimitiveArrayRecord(int32_t id, const PrimitiveArray& a) {
        size_t width = FixedSize(a.type);
        // The zero test comes first and keeps the modulo from dividing by zero. With a width of 4,
        // 12 bytes pass and 10 fail.
        if (width == 0 || a.bytes.size() % width != 0) Fail("a malformed array of " + std::string(ToString(a.type)));
        Record(RecordType::ArraySinglePrimitive);
        I32(id);
        I32(static_cast<int32_t>(a.size()));
        U8(static_cast<uint8_t>(a.type));
        out_ += a.bytes;
    }

    void ObjectArrayRecord(int32_t id, const ObjectArray& a) {
        Record(a.strings ? RecordType::ArraySingleString : RecordType::ArraySingleObject);
        I32(id);
        I32(static_cast<int32_t>(a.items.size()));
        // Counts nulls not yet written; a value or the end of the array flushes them. The items
        // null, null, null, x, null become a run of 3, x, then one ObjectNull.
        size_t nulls = 0;
        for (const Value& v : a.items) {
            if (std::holds_alternative<std::monostate>(v)) {
                ++nulls;
                continue;
            }
            Nulls(nulls);
            nulls = 0;
            ValueRecord(v);
        }
        Nulls(nulls);
    }

    // Picks the shortest form: one byte for a single null, two for 2 to 255, five from 256 up,
    // where the count no longer fits in a byte.
    void Nulls(size_t n) {
        if (n == 0) return;
        if (n == 1) return Record(RecordType::ObjectNull);
        if (n < 256) {
            Record(RecordType::ObjectNullMultiple256);
            return U8(static_cast<uint8_t>(n));
        }
        Record(RecordType::ObjectNullMultiple);
        I32(static_cast<int32_t>(n));
    }

    struct WrittenClass {
        std::shared_ptr<const ClassLayout> layout;
        int32_t id;
    };

    const Document& doc_;
    std::string out_;
    int32_t next_ = 1;
    std::unordered_map<int32_t, int32_t> ids_;        // document id -> stream id
    std::unordered_map<int32_t, int32_t> libraries_;  // document library id -> stream id
    std::unordered_map<std::string, WrittenClass> written_;
    std::deque<int32_t> queue_;
};

}  // namespace

std::string Write(const Document& doc) { return Emitter(doc).Run(); }

}  // namespace platform::nrbf

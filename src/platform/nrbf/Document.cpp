/*
 * Answers questions about an object graph: member lookup, array decoding, following ids and
 * wording for messages. Objects point to each other by id, so following a value goes through
 * Document::Find, which gives null for an unknown id. Primitive arrays stay raw bytes and are
 * decoded one element at a time, with FixedSize as the stride.
 */
#include "platform/nrbf/Document.h"

#include <cassert>

namespace platform::nrbf {

const Value* ClassObject::Member(std::string_view name) const {
    if (!layout) return nullptr;
    // Values pair with members by index. Stopping at the shorter list keeps an object with fewer
    // values than members from being read past its end.
    for (size_t i = 0; i < layout->members.size() && i < values.size(); ++i)
        if (layout->members[i].name == name) return &values[i];
    return nullptr;
}

size_t PrimitiveArray::size() const {
    size_t width = FixedSize(type);
    // Width 0 marks a type without a fixed size and would divide by zero. Leftover bytes are not
    // counted: 10 bytes of Int32 make 2 elements.
    return width == 0 ? 0 : bytes.size() / width;
}

Primitive PrimitiveArray::At(size_t i) const {
    size_t width = FixedSize(type);
    assert(i < size());
    // Element 2 of an Int32 array is read from byte 8.
    return Primitive::Of(type, LoadLittleEndian(bytes.data() + i * width, width));
}

PrimitiveArray PrimitiveArray::OfInt32(const std::vector<int32_t>& values) {
    PrimitiveArray a;
    a.type = PrimitiveType::Int32;
    a.bytes.reserve(values.size() * 4);
    for (int32_t v : values) AppendLittleEndian(a.bytes, static_cast<uint32_t>(v), 4);
    return a;
}

std::optional<std::vector<int32_t>> PrimitiveArray::Int32s() const {
    if (type != PrimitiveType::Int32) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(size());
    // The type was checked above, so AsInt32 has a value to dereference.
    for (size_t i = 0; i < size(); ++i) out.push_back(*At(i).AsInt32());
    return out;
}

const Object* Document::Find(int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

std::string_view SimpleName(std::string_view displayName) {
    // Without a comma, find gives npos and substr keeps the whole string.
    std::string_view name = displayName.substr(0, displayName.find(','));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

namespace {

std::string WithArticle(const char* name) {
    std::string_view vowels = "AEIOU";
    return (vowels.find(name[0]) != std::string_view::npos ? "an " : "a ") + std::string(name);
}

}  // namespace

std::string Describe(const Object& object) {
    if (std::holds_alternative<StringObject>(object)) return "a string";
    if (const auto* c = std::get_if<ClassObject>(&object)) return "an object of class " + c->layout->name;
    if (const auto* a = std::get_if<PrimitiveArray>(&object)) return std::string("an array of ") + ToString(a->type);
    return std::get<ObjectArray>(object).strings ? "an array of strings" : "an array of objects";
}

std::string Describe(const Document& doc, const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return "null";
    if (const auto* p = std::get_if<Primitive>(&value)) return WithArticle(ToString(p->type));
    // Null and primitives are handled above, so the variant holds an ObjectRef here.
    const Object* o = doc.Find(std::get<ObjectRef>(value).id);
    return o ? Describe(*o) : "a reference to a missing object";
}

}  // namespace platform::nrbf

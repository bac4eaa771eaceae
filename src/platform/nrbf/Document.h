#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/nrbf/Primitive.h"
#include "platform/nrbf/Records.h"

namespace platform::nrbf {

/// One member's declaration: its name and how its values are written.
struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  ///< for Primitive and PrimitiveArray members
    std::string className;                           ///< for SystemClass and Class members
    int32_t libraryId = 0;                           ///< for Class members: the library of `className`

    friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

/// A class as a stream declares it. Shared by every object of the class in one document.
struct ClassLayout {
    std::string name;                 ///< full type name, e.g. "DataKS" or "System.Collections.Generic.List`1[[...]]"
    int32_t libraryId = 0;            ///< 0: the core library (a "system class"); else a key of Document::libraries
    std::vector<MemberInfo> members;  ///< in stream order
    /// Whether the stream carries the member types (the "...WithMembersAndTypes" records). Without
    /// them every member is read as Object and its values are records of their own.
    bool typed = true;

    friend bool operator==(const ClassLayout&, const ClassLayout&) = default;
};

/// A reference to another object of the same document, by id.
struct ObjectRef {
    int32_t id = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

/// A member or array element: null (monostate), a primitive, or a reference to an object.
using Value = std::variant<std::monostate, Primitive, ObjectRef>;

struct StringObject {
    std::string value;  ///< the stream's bytes, UTF-8 as written; not re-encoded
};

struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;  ///< never null in a document
    std::vector<Value> values;                  ///< one per member of the layout, same order

    /// The value of the first member called `name`, or null when there is none.
    const Value* Member(std::string_view name) const;
};

/// A single-dimension array of fixed-size primitives, kept as the stream's bytes.
struct PrimitiveArray {
    PrimitiveType type = PrimitiveType::Int32;  ///< FixedSize(type) > 0
    std::string bytes;                          ///< size() elements, little-endian, back to back

    size_t size() const;
    /// Precondition: i < size().
    Primitive At(size_t i) const;
    static PrimitiveArray OfInt32(const std::vector<int32_t>& values);
    /// The elements when the array holds Int32 values, else nothing.
    std::optional<std::vector<int32_t>> Int32s() const;
};

/// A single-dimension array of objects or of strings.
struct ObjectArray {
    bool strings = false;  ///< ArraySingleString rather than ArraySingleObject
    std::vector<Value> items;
};

using Object = std::variant<StringObject, ClassObject, PrimitiveArray, ObjectArray>;

/// A whole stream as an object graph: the root, the libraries and every object by id.
/// Documents from Read are complete: every reference and library id in them resolves.
struct Document {
    int32_t rootId = 1;
    int32_t headerId = -1;
    std::map<int32_t, std::string> libraries;  ///< id -> display name ("Name, Version=..., ...")
    std::map<int32_t, Object> objects;

    /// The object with that id, or null.
    const Object* Find(int32_t id) const;
    /// The object with that id when it is a `T`, else null.
    template <class T>
    const T* Get(int32_t id) const {
        const Object* o = Find(id);
        return o ? std::get_if<T>(o) : nullptr;
    }
    /// The object `value` refers to when it is a reference to a `T`, else null.
    template <class T>
    const T* Get(const Value& value) const {
        const ObjectRef* r = std::get_if<ObjectRef>(&value);
        return r ? Get<T>(r->id) : nullptr;
    }
};

/// The simple name of a library's display name: "Assembly-CSharp" from
/// "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string_view SimpleName(std::string_view displayName);

/// What a value or object is, for messages: "null", "Int32", "string", "class DataKS", ...
std::string Describe(const Document& doc, const Value& value);
std::string Describe(const Object& object);

}  // namespace platform::nrbf

#pragma once
// Fields are registered once per type (name, member, type) and serve loading from content,
// cloning and error reports alike. This header is light on purpose (JSON only declared): every
// component header includes it. The JSON library itself is for the .cpp files that read documents.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;
class Component;
using Json = nlohmann::json;

/// What a reference field points at, so the loader knows how to resolve its text.
enum class RefKind { GameObject, Component, Asset };

/// A reference text waiting for the whole tree to exist.
struct PendingReference {
    std::string text;      ///< "/Root/Child", "Child/Grandchild", "#id", "prefab:name", or an asset name
    std::string jsonPath;  ///< where it was written, for errors
    RefKind kind;
    std::string typeName;  ///< what it must be, for errors
    GameObject* from;      ///< the object whose component holds the field (for relative paths)
    /// Given the object the text names (or the asset), picks the target; null when it is not there.
    std::function<Object*(Object*)> pick;
    std::function<void(Object*)> assign;
};

/// Collects errors and references while content is read.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    std::string file;
    GameObject* currentObject = nullptr;
    std::vector<std::string> errors;
    std::vector<PendingReference> references;

    void Error(const std::string& jsonPath, const std::string& message) {
        errors.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message);
    }
};

/// Maps originals to their copies while a tree is cloned.
class CloneContext {
public:
    std::unordered_map<uint64_t, Object*> map;
    static uint64_t Key(ObjectId id) { return id.key(); }
    Object* Mapped(ObjectId id) const {
        auto it = map.find(Key(id));
        return it == map.end() ? nullptr : it->second;
    }
};

/// Names of an enum's values for content. Specialise for every enum a field holds:
///   template <> struct EnumNames<NodeType> {
///       static std::vector<std::pair<const char*, NodeType>> values() { return {{"Walk", NodeType::Walk}, ...}; }
///   };
/// Content may then write a value by its name or by its number, and nothing else.
template <class E>
struct EnumNames;

template <class T>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Json& j, LoadContext& ctx, const std::string& path)> load;
    std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
    /// Writes the value as content would write it; empty for fields that cannot be written back.
    std::function<void(const void* obj, Json& out)> save;
};

/// A base type whose fields a type takes over; `upcast` turns the type's field address into the base's.
struct FieldBase {
    std::type_index type;
    std::function<void*(void*)> upcast;
};

/// The registered fields of `T`.
template <class T>
class Fields {
public:
    template <class M, class Owner>
    Fields& Add(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the member belongs to a type that T does not derive from");
        M T::*m = member;
        list.push_back({std::move(name),
                        [m](void* o, const Json& j, LoadContext& ctx, const std::string& path) {
                            FieldCodec<M>::Load(j, static_cast<T*>(o)->*m, ctx, path);
                        },
                        [m](const void* s, void* d, CloneContext& ctx) {
                            FieldCodec<M>::Copy(static_cast<const T*>(s)->*m, static_cast<T*>(d)->*m, ctx);
                        },
                        [m](const void* o, Json& out) { FieldCodec<M>::Save(static_cast<const T*>(o)->*m, out); }});
        return *this;
    }
    /// A field read and written through accessors (a transform's pose).
    template <class V>
    Fields& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
        list.push_back({std::move(name),
                        [set](void* o, const Json& j, LoadContext& ctx, const std::string& path) {
                            V v{};
                            FieldCodec<V>::Load(j, v, ctx, path);
                            set(*static_cast<T*>(o), v);
                        },
                        [get, set](const void* s, void* d, CloneContext&) {
                            set(*static_cast<T*>(d), get(*static_cast<const T*>(s)));
                        },
                        [get](const void* o, Json& out) { FieldCodec<V>::Save(get(*static_cast<const T*>(o)), out); }});
        return *this;
    }
    /// Takes over the fields of the base type `Base`, whenever `Base` is registered (before or
    /// after `T`): the registry links them once both are known.
    template <class Base>
    Fields& Inherit() {
        static_assert(std::is_base_of_v<Base, T>, "T can only inherit the fields of one of its bases");
        bases.push_back(
            {std::type_index(typeid(Base)), [](void* o) -> void* { return static_cast<Base*>(static_cast<T*>(o)); }});
        return *this;
    }
    /// The same; the list is not needed any more (older registrations pass the base's fields).
    template <class Base>
    Fields& Inherit(const std::vector<FieldInfo>&) {
        return Inherit<Base>();
    }
    std::vector<FieldInfo> list;
    std::vector<FieldBase> bases;
};

/// A plain struct used inside components (catalogue entries, settings): `static void RegisterFields(Fields<S>&)`.
template <class T>
concept HasRegisterFields = requires(Fields<T>& f) {
    T::RegisterFields(f);
};
template <class T>
concept RegisteredStruct = HasRegisterFields<T> && !std::is_base_of_v<Object, T>;

template <RegisteredStruct S>
const std::vector<FieldInfo>& StructFields() {
    static const std::vector<FieldInfo> fields = [] {
        Fields<S> f;
        S::RegisterFields(f);
        return f.list;
    }();
    return fields;
}

std::string JsonTypeName(const Json& j);

/// The few looks into a document that the field templates below need, out of line so that this
/// header needs no more than the JSON library's declarations.
namespace jsonview {
bool IsNull(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
bool IsInteger(const Json& j);
std::string String(const Json& j);
/// A whole number; false when it does not fit in 64 bits.
bool Integer(const Json& j, int64_t& out);
size_t Size(const Json& j);
const Json& At(const Json& j, size_t i);
void SetString(Json& out, const std::string& text);
void SetInteger(Json& out, int64_t n);
/// Makes `out` an empty list, or an empty object.
void MakeArray(Json& out);
void MakeObject(Json& out);
/// A new null element at the end of the list `out`.
Json& Append(Json& out);
/// The member `key` of the object `out` (made null when new).
Json& Member(Json& out, const std::string& key);
}  // namespace jsonview
/// How content names `o` in a reference field: an asset by its name, an object by its path from
/// its scene's root ("/Root/Child"), a component by its object's path, a template by "prefab:NAME".
void SaveReference(const Object* o, Json& out);
/// Lets the content module name what only it knows (template roots); return false to decline.
void SetReferenceNamer(std::function<bool(const Object*, std::string&)> namer);
/// `o` itself when it passes `accepts`; for a game object, its first component that does.
Object* FirstComponentOf(Object* o, const std::function<bool(Object*)>& accepts);
/// Reports every key of `j` not in `known` as "unknown key"; false when there was one.
bool OnlyKeys(const Json& j, const std::set<std::string>& known, LoadContext& ctx, const std::string& path);
void LoadStructFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx,
                      const std::string& path, const char* typeName);

// ---- Codecs ------------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void Load(const Json& j, bool& v, LoadContext& ctx, const std::string& path);
    static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
    static void Save(const bool& v, Json& out);
};
template <>
struct FieldCodec<int> {
    static void Load(const Json& j, int& v, LoadContext& ctx, const std::string& path);
    static void Copy(const int& s, int& d, CloneContext&) { d = s; }
    static void Save(const int& v, Json& out);
};
template <>
struct FieldCodec<float> {
    static void Load(const Json& j, float& v, LoadContext& ctx, const std::string& path);
    static void Copy(const float& s, float& d, CloneContext&) { d = s; }
    static void Save(const float& v, Json& out);
};
template <>
struct FieldCodec<std::string> {
    static void Load(const Json& j, std::string& v, LoadContext& ctx, const std::string& path);
    static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
    static void Save(const std::string& v, Json& out);
};
template <>
struct FieldCodec<glm::vec2> {
    static void Load(const Json& j, glm::vec2& v, LoadContext& ctx, const std::string& path);
    static void Copy(const glm::vec2& s, glm::vec2& d, CloneContext&) { d = s; }
    static void Save(const glm::vec2& v, Json& out);
};
template <>
struct FieldCodec<glm::vec3> {
    static void Load(const Json& j, glm::vec3& v, LoadContext& ctx, const std::string& path);
    static void Copy(const glm::vec3& s, glm::vec3& d, CloneContext&) { d = s; }
    static void Save(const glm::vec3& v, Json& out);
};
template <>
struct FieldCodec<glm::vec4> {
    static void Load(const Json& j, glm::vec4& v, LoadContext& ctx, const std::string& path);
    static void Copy(const glm::vec4& s, glm::vec4& d, CloneContext&) { d = s; }
    static void Save(const glm::vec4& v, Json& out);
};
/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<glm::quat> {
    static void Load(const Json& j, glm::quat& v, LoadContext& ctx, const std::string& path);
    static void Copy(const glm::quat& s, glm::quat& d, CloneContext&) { d = s; }
    static void Save(const glm::quat& v, Json& out);
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Load(const Json& j, Color& v, LoadContext& ctx, const std::string& path);
    static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
    static void Save(const Color& v, Json& out);
};

/// Whether `EnumNames<E>` names the enum's values (every enum field needs them: they are what
/// content may write, by name or by number).
template <class E>
concept HasEnumNames = requires {
    EnumNames<E>::values();
};
template <class E>
concept Enum = std::is_enum_v<E>;
template <class E>
concept NamedEnum = Enum<E> && HasEnumNames<E>;

template <Enum E>
struct FieldCodec<E> {
    static_assert(NamedEnum<E>,
                  "an enum field needs its values named: specialise platform::EnumNames<E> with "
                  "`static std::vector<std::pair<const char*, E>> values()`");
    static void Load(const Json& j, E& v, LoadContext& ctx, const std::string& path) {
        if (jsonview::IsInteger(j)) {
            int64_t n = 0;
            if (jsonview::Integer(j, n))
                for (auto& [name, e] : EnumNames<E>::values())
                    if (static_cast<int64_t>(e) == n) {
                        v = e;
                        return;
                    }
            ctx.Error(path, "no value of the enum has the number " + std::to_string(n) +
                                " (expected one of: " + Expected(true) + ")");
            return;
        }
        if (jsonview::IsString(j)) {
            std::string text = jsonview::String(j);
            for (auto& [name, e] : EnumNames<E>::values())
                if (text == name) {
                    v = e;
                    return;
                }
            ctx.Error(path, "unknown value \"" + text + "\" (expected one of: " + Expected(false) + ")");
            return;
        }
        ctx.Error(path, "expected an enum name or number, got " + JsonTypeName(j));
    }
    static void Copy(const E& s, E& d, CloneContext&) { d = s; }
    static void Save(const E& v, Json& out) {
        for (auto& [name, e] : EnumNames<E>::values())
            if (e == v) {
                jsonview::SetString(out, name);
                return;
            }
        jsonview::SetInteger(out, static_cast<int64_t>(v));
    }

private:
    static std::string Expected(bool withNumbers) {
        std::string names;
        for (auto& [name, e] : EnumNames<E>::values()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
            if (withNumbers) names += " = " + std::to_string(static_cast<int64_t>(e));
        }
        return names;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx, const std::string& path) {
        if (!jsonview::IsArray(j)) {
            ctx.Error(path, "expected a list, got " + JsonTypeName(j));
            return;
        }
        // Sized before any element loads: references resolve later into these very slots.
        const size_t n = jsonview::Size(j);
        v.clear();
        v.resize(n);
        for (size_t i = 0; i < n; ++i)
            FieldCodec<T>::Load(jsonview::At(j, i), v[i], ctx, path + "/" + std::to_string(i));
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
    static void Save(const std::vector<T>& v, Json& out) {
        jsonview::MakeArray(out);
        for (const T& e : v) FieldCodec<T>::Save(e, jsonview::Append(out));
    }
};

template <RegisteredStruct S>
struct FieldCodec<S> {
    static void Load(const Json& j, S& v, LoadContext& ctx, const std::string& path) {
        LoadStructFields(StructFields<S>(), &v, j, ctx, path, typeid(S).name());
    }
    static void Copy(const S& s, S& d, CloneContext& ctx) {
        for (const FieldInfo& f : StructFields<S>()) f.copy(&s, &d, ctx);
    }
    static void Save(const S& v, Json& out) {
        jsonview::MakeObject(out);
        for (const FieldInfo& f : StructFields<S>())
            if (f.save) f.save(&v, jsonview::Member(out, f.name));
    }
};

/// An engine object: a game object, a component or an asset.
template <class T>
concept EngineObject = std::is_base_of_v<Object, T>;

/// References: written as text, resolved after the whole tree exists.
template <EngineObject T>
struct FieldCodec<Ref<T>> {
    static RefKind Kind() {
        if constexpr (std::is_base_of_v<Asset, T>) return RefKind::Asset;
        else if constexpr (std::is_base_of_v<Component, T>) return RefKind::Component;
        else return RefKind::GameObject;
    }
    static std::function<Object*(Object*)> Picker() {
        if constexpr (std::is_base_of_v<Component, T>) {
            return
                [](Object* o) { return FirstComponentOf(o, [](Object* c) { return dynamic_cast<T*>(c) != nullptr; }); };
        } else {
            return [](Object* o) -> Object* { return dynamic_cast<T*>(o); };
        }
    }
    static void Defer(const Json& j, std::function<void(Object*)> assign, LoadContext& ctx, const std::string& path) {
        if (jsonview::IsNull(j)) return;
        if (!jsonview::IsString(j)) {
            ctx.Error(path, "expected a reference (text) or null, got " + JsonTypeName(j));
            return;
        }
        ctx.references.push_back({jsonview::String(j), path, Kind(), DemangledName(typeid(T).name()), ctx.currentObject,
                                  Picker(), std::move(assign)});
    }
    static void Load(const Json& j, Ref<T>& v, LoadContext& ctx, const std::string& path) {
        v.reset();
        Ref<T>* slot = &v;  // the component (and a list's storage) stays put until references resolve
        Defer(
            j, [slot](Object* o) { *slot = Ref<T>(dynamic_cast<T*>(o)); }, ctx, path);
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
        if (Object* m = ctx.Mapped(s.id())) d = Ref<T>(dynamic_cast<T*>(m));
        else d = s;
    }
    static void Save(const Ref<T>& v, Json& out) { SaveReference(v.get(), out); }
};

}  // namespace platform

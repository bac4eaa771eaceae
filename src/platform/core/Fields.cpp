/*
 * Moves field values between C++ objects and JSON. The Save functions write a value straight out,
 * while the Load functions check the JSON's shape first and, on a mismatch, report the path to the
 * LoadContext and leave the target as it was. LoadStructFields walks a JSON object and hands each
 * value to the matching field's load function, lengthening the path by one key. References to
 * objects are saved as text, by an installed namer if it knows the object, otherwise as a scene
 * path or asset name. That namer is the one piece of shared state.
 */
#include "platform/core/Fields.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace platform {

// The wording, article included, is made to follow "got " in the load errors, as in "expected a
// text, got a whole number".
std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

namespace jsonview {
bool IsNull(const Json& j) { return j.is_null(); }
bool IsString(const Json& j) { return j.is_string(); }
bool IsArray(const Json& j) { return j.is_array(); }
// True for signed and unsigned numbers alike, but not for 3.0, which the library holds as a float.
bool IsInteger(const Json& j) { return j.is_number_integer(); }
// Throws when the value is not a string, so test with IsString first.
std::string String(const Json& j) { return j.get<std::string>(); }
bool Integer(const Json& j, int64_t& out) {
    // The library keeps large positive numbers as unsigned, and 9223372036854775808 would turn
    // negative in an int64_t. It is refused and `out` stays untouched.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) return false;
    out = j.get<int64_t>();
    return true;
}
// The element count of a list or object. Null counts as 0 and a plain value as 1, so for a text
// this is not its length.
size_t Size(const Json& j) { return j.size(); }
// The index is not checked here; it must be below Size.
const Json& At(const Json& j, size_t i) { return j[i]; }
void SetString(Json& out, const std::string& text) { out = text; }
void SetInteger(Json& out, int64_t n) { out = n; }
void MakeArray(Json& out) { out = Json::array(); }
void MakeObject(Json& out) { out = Json::object(); }
// A null `out` becomes a list with the first element. The returned reference holds only until the
// next Append, which may move the elements.
Json& Append(Json& out) {
    out.push_back(nullptr);
    return out.back();
}
// Creates the member as null when the key is missing, and turns a null `out` into an object.
Json& Member(Json& out, const std::string& key) { return out[key]; }
}  // namespace jsonview

namespace {
// A static inside the function exists from its first use, so the namer can be installed during
// start-up whatever the order of static initialisation.
std::function<bool(const Object*, std::string&)>& Namer() {
    static std::function<bool(const Object*, std::string&)> namer;
    return namer;
}

// Walks from the object up to its root, putting each name in front: "/Button", then
// "/Panel/Button", then "/Canvas/Panel/Button".
std::string PathOf(const GameObject& go) {
    std::string path;
    for (const Transform* t = &go.transform(); t; t = t->parent()) path = "/" + t->gameObject().name + path;
    return path;
}
}  // namespace

void SetReferenceNamer(std::function<bool(const Object*, std::string&)> namer) { Namer() = std::move(namer); }

void SaveReference(const Object* o, Json& out) {
    // Null is the answer for an empty reference and also for an object that is neither component,
    // game object nor asset.
    out = nullptr;
    if (!o) return;
    std::string text;
    // The namer comes first and may decline by returning false; anything it left in `text` is then
    // ignored.
    if (Namer() && Namer()(o, text)) {
        out = text;
        return;
    }
    // A component is saved as the path of its game object, so the text does not say which
    // component was meant.
    if (const auto* c = dynamic_cast<const Component*>(o)) o = &c->gameObject();
    if (const auto* go = dynamic_cast<const GameObject*>(o)) out = PathOf(*go);
    else if (const auto* a = dynamic_cast<const Asset*>(o)) out = AssetRegistry::Get().NameOf(a);
}

void FieldCodec<bool>::Save(const bool& v, Json& out) { out = v; }
void FieldCodec<int>::Save(const int& v, Json& out) { out = v; }
void FieldCodec<float>::Save(const float& v, Json& out) { out = v; }
void FieldCodec<std::string>::Save(const std::string& v, Json& out) { out = v; }
// A braced list of numbers becomes a JSON list; the library makes an object only from pairs that
// begin with a string.
void FieldCodec<glm::vec2>::Save(const glm::vec2& v, Json& out) { out = {v.x, v.y}; }
void FieldCodec<glm::vec3>::Save(const glm::vec3& v, Json& out) { out = {v.x, v.y, v.z}; }
void FieldCodec<glm::vec4>::Save(const glm::vec4& v, Json& out) { out = {v.x, v.y, v.z, v.w}; }
// Stored as three Euler angles, the form that Load turns back with EulerToQuat.
void FieldCodec<glm::quat>::Save(const glm::quat& v, Json& out) {
    glm::vec3 e = QuatToEuler(v);
    out = {e.x, e.y, e.z};
}
void FieldCodec<Color>::Save(const Color& v, Json& out) { out = {v.r, v.g, v.b, v.a}; }

// For a game object its components are tried in order and the object itself is never offered to
// `accepts`. Anything else is tested directly, and null gives null.
Object* FirstComponentOf(Object* o, const std::function<bool(Object*)>& accepts) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (auto& c : go->components())
            if (accepts(c.get())) return c.get();
        return nullptr;
    }
    return o && accepts(o) ? o : nullptr;
}

// Goes on after a bad key, so one load reports all of them. `j` must be an object, since list
// elements have no keys.
bool OnlyKeys(const Json& j, const std::set<std::string>& known, LoadContext& ctx, const std::string& path) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) {
            ctx.Error(path + "/" + it.key(), "unknown key");
            ok = false;
        }
    return ok;
}

void LoadStructFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx,
                      const std::string& path, const char* typeName) {
    if (!j.is_object()) {
        ctx.Error(path, std::string("expected an object (") + DemangledName(typeName) + "), got " + JsonTypeName(j));
        return;
    }
    // Driven by the keys in the JSON, not by the field list: a field that is absent keeps the
    // value `obj` already has, and an unknown key is reported without stopping the rest.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = nullptr;
        // The search does not stop at a match, so if two fields share a name the later one is
        // used.
        for (const FieldInfo& cand : fields)
            if (cand.name == it.key()) f = &cand;
        if (!f) {
            ctx.Error(path + "/" + it.key(), "unknown field of " + DemangledName(typeName));
            continue;
        }
        f->load(obj, it.value(), ctx, path + "/" + it.key());
    }
}

void FieldCodec<bool>::Load(const Json& j, bool& v, LoadContext& ctx, const std::string& path) {
    if (j.is_boolean()) v = j.get<bool>();
    else ctx.Error(path, "expected true or false, got " + JsonTypeName(j));
}

void FieldCodec<int>::Load(const Json& j, int& v, LoadContext& ctx, const std::string& path) {
    // A number written as 3.0 is held as a float and is refused, even though its value is whole.
    if (j.is_number_integer()) {
        auto n = j.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) ctx.Error(path, "whole number out of range");
        else v = static_cast<int>(n);
        return;
    }
    ctx.Error(path, "expected a whole number, got " + JsonTypeName(j));
}

namespace {

// A double beyond float's range has no float value, and converting it is undefined: it becomes the
// infinity of its sign, as a float computation would give, and validation warns about it.
float ToFloat(const Json& j) {
    // Whole numbers convert here too. For scale, 3.4e38 still fits in a float, while 1e39 comes
    // back as infinity.
    double d = j.get<double>();
    constexpr double kMax = double(std::numeric_limits<float>::max());
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

// JSON has no literal for infinity, so these two exact spellings are accepted as texts; any other
// text is an error.
void FieldCodec<float>::Load(const Json& j, float& v, LoadContext& ctx, const std::string& path) {
    if (j.is_number()) v = ToFloat(j);
    else if (j.is_string() && j.get<std::string>() == "Infinity") v = INFINITY;
    else if (j.is_string() && j.get<std::string>() == "-Infinity") v = -INFINITY;
    else ctx.Error(path, "expected a number, got " + JsonTypeName(j));
}

void FieldCodec<std::string>::Load(const Json& j, std::string& v, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) v = j.get<std::string>();
    else ctx.Error(path, "expected a text, got " + JsonTypeName(j));
}

namespace {

// Accepts from minCount to N numbers and leaves the slots beyond the list's end alone, so a caller
// that allows fewer must fill in defaults first. A bad element stops the loop with earlier slots
// already written, which is why callers read into a temporary array.
template <int N>
bool LoadFloats(const Json& j, float* out, LoadContext& ctx, const std::string& path, int minCount = N) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) {
        ctx.Error(path,
                  "expected a list of " +
                      (minCount == N ? std::to_string(N) : std::to_string(minCount) + " to " + std::to_string(N)) +
                      " numbers, got " + JsonTypeName(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(path + "/" + std::to_string(i), "expected a number, got " + JsonTypeName(j[i]));
            return false;
        }
        out[i] = ToFloat(j[i]);
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void FieldCodec<glm::vec2>::Load(const Json& j, glm::vec2& v, LoadContext& ctx, const std::string& path) {
    // Needs no initial values: it is read only on success, and success here means both numbers
    // were present.
    float f[2];
    if (LoadFloats<2>(j, f, ctx, path)) v = {f[0], f[1]};
}

void FieldCodec<glm::vec3>::Load(const Json& j, glm::vec3& v, LoadContext& ctx, const std::string& path) {
    float f[3];
    if (LoadFloats<3>(j, f, ctx, path)) v = {f[0], f[1], f[2]};
}

void FieldCodec<glm::vec4>::Load(const Json& j, glm::vec4& v, LoadContext& ctx, const std::string& path) {
    float f[4];
    if (LoadFloats<4>(j, f, ctx, path)) v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<glm::quat>::Load(const Json& j, glm::quat& v, LoadContext& ctx, const std::string& path) {
    float f[3];
    if (LoadFloats<3>(j, f, ctx, path)) v = EulerToQuat({f[0], f[1], f[2]});
}

void FieldCodec<Color>::Load(const Json& j, Color& v, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Two digits per channel: 7 characters give i = 0 to 2 and 9 give 0 to 3, so the last
            // digit read is the last character. "#FF8000" becomes 1, 128/255 (about 0.502) and 0,
            // with alpha left at 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                else c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        // Reached for a wrong length, a missing '#' and a bad digit alike.
        ctx.Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        return;
    }
    // With a minimum of 3, [0.2, 0.4, 0.6] is accepted and alpha keeps the 1 set here.
    float f[4] = {1, 1, 1, 1};
    if (LoadFloats<4>(j, f, ctx, path, 3)) v = {f[0], f[1], f[2], f[3]};
}

}  // namespace platform

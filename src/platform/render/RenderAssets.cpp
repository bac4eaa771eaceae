/*
 * Builds shader, material and mesh assets from JSON entries. The loaders start from a
 * default-built object, overwrite what the entry gives, and report a problem to the LoadContext
 * under the path of the value at fault, so one pass can report several mistakes. Meshes take the
 * longest route: a shape, a list of parts or raw vertex data becomes one Mesh, which must then
 * pass Validate. A part may name another mesh, so that mesh has to be in the AssetRegistry before
 * the entry that uses it is loaded.
 */
#include "platform/render/RenderAssets.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/content/Content.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {

// Reads an optional field: a missing key gives the fallback without an error, while a key that is
// present goes through the type's FieldCodec, which gets the path down to that key for its
// messages.
template <class T>
T Value(const Json& j, const char* key, T fallback, LoadContext& ctx, const std::string& path) {
    if (!j.contains(key)) return fallback;
    // Starts at the fallback, so a codec that reports an error and leaves its target alone still
    // yields a usable value.
    T v = fallback;
    FieldCodec<T>::Load(j[key], v, ctx, path + "/" + key);
    return v;
}

// Matches a string against a table of names, case included. A missing key counts as success and
// leaves `out` as it was, so callers keep the default already stored there; a wrong one leaves
// `out` alone too, but reports an error and returns false.
template <class E>
bool EnumValue(const Json& j, const char* key, const std::vector<std::pair<const char*, E>>& names, E& out,
               LoadContext& ctx, const std::string& path) {
    if (!j.contains(key)) return true;
    // Collects the names passed over so far. When the loop ends without a match it holds the whole
    // table for the message, for example "Opaque, Alpha, Additive".
    std::string all;
    for (auto& [n, e] : names) {
        if (j[key].is_string() && j[key].get<std::string>() == n) {
            out = e;
            return true;
        }
        all += std::string(all.empty() ? "" : ", ") + n;
    }
    ctx.Error(path + "/" + key, "expected one of: " + all);
    return false;
}

// The property names and the default values are both keyed by the same five shader inputs:
// "properties" says which material property feeds an input, "defaults" gives the input's value.
// Either section can be left out or given in part, and what it omits keeps the value a new Shader
// has.
std::unique_ptr<Asset> LoadShader(const Json& j, LoadContext& ctx, const std::string& path) {
    // The result is not used here, so the known keys are still read and their own errors reported;
    // the two nested sections below are read only if their key check succeeds.
    OnlyKeys(j, {"type", "name", "program", "blend", "properties", "defaults"}, ctx, path);
    auto s = std::make_unique<Shader>();
    EnumValue(j, "program", {{"Lit", ShaderProgram::Lit}, {"Unlit", ShaderProgram::Unlit}}, s->program, ctx, path);
    EnumValue(j, "blend",
              {{"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}}, s->blend,
              ctx, path);
    if (j.contains("properties")) {
        const Json& p = j["properties"];
        std::string pp = path + "/properties";
        if (!p.is_object()) ctx.Error(pp, "expected an object of input: property name");
        else if (OnlyKeys(p, {"baseColor", "emission", "fresnelColor", "fresnelStrength", "greyout"}, ctx, pp)) {
            s->baseColorProperty = Value<std::string>(p, "baseColor", s->baseColorProperty, ctx, pp);
            s->emissionProperty = Value<std::string>(p, "emission", s->emissionProperty, ctx, pp);
            s->fresnelColorProperty = Value<std::string>(p, "fresnelColor", s->fresnelColorProperty, ctx, pp);
            s->fresnelStrengthProperty = Value<std::string>(p, "fresnelStrength", s->fresnelStrengthProperty, ctx, pp);
            s->greyoutProperty = Value<std::string>(p, "greyout", s->greyoutProperty, ctx, pp);
        }
    }
    if (j.contains("defaults")) {
        const Json& d = j["defaults"];
        std::string dp = path + "/defaults";
        if (!d.is_object()) ctx.Error(dp, "expected an object of input: value");
        else if (OnlyKeys(d, {"baseColor", "emission", "fresnelColor", "fresnelStrength", "greyout"}, ctx, dp)) {
            s->baseColor = Value<Color>(d, "baseColor", s->baseColor, ctx, dp);
            s->emission = Value<Color>(d, "emission", s->emission, ctx, dp);
            s->fresnelColor = Value<Color>(d, "fresnelColor", s->fresnelColor, ctx, dp);
            s->fresnelStrength = Value<float>(d, "fresnelStrength", s->fresnelStrength, ctx, dp);
            s->greyout = Value<float>(d, "greyout", s->greyout, ctx, dp);
        }
    }
    return s;
}

// Colours and floats are stored under whatever names the entry uses; they are not compared with
// the shader's property names here.
std::unique_ptr<Asset> LoadMaterial(const Json& j, LoadContext& ctx, const std::string& path) {
    OnlyKeys(j, {"type", "name", "shader", "colors", "floats"}, ctx, path);
    auto m = std::make_unique<Material>();
    // An absent shader is replaced by the name "Lit" before loading, so the default is resolved by
    // the same codec as a name written in the content.
    Json shader = j.contains("shader") ? j["shader"] : Json("Lit");
    FieldCodec<Ref<Shader>>::Load(shader, m->shader, ctx, path + "/shader");
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) ctx.Error(path + "/colors", "expected an object of name: colour");
        else
            for (auto it = j["colors"].begin(); it != j["colors"].end(); ++it) {
                Color c;
                FieldCodec<Color>::Load(*it, c, ctx, path + "/colors/" + it.key());
                m->properties.SetColor(it.key(), c);
            }
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) ctx.Error(path + "/floats", "expected an object of name: number");
        else
            for (auto it = j["floats"].begin(); it != j["floats"].end(); ++it) {
                float f = 0;
                FieldCodec<float>::Load(*it, f, ctx, path + "/floats/" + it.key());
                m->properties.SetFloat(it.key(), f);
            }
    }
    return m;
}

// Side count for the round shapes, 12 if not given. A count outside 3 to 256 is reported and
// replaced by 12, so the mesh builders get a usable number even after an error: 2 and 1000 both
// end up as 12.
int Segments(const Json& j, LoadContext& ctx, const std::string& path) {
    int n = Value<int>(j, "segments", 12, ctx, path);
    if (n < 3 || n > 256) {
        ctx.Error(path + "/segments", "expected 3 to 256");
        return 12;
    }
    return n;
}

// For sizes that must not be zero or negative. The fallback passed in has to be above 0 itself,
// because a missing key runs through the same test.
float Positive(const Json& j, const char* key, float fallback, LoadContext& ctx, const std::string& path) {
    float v = Value<float>(j, key, fallback, ctx, path);
    // Written as a test for the good case so that a NaN, which fails every comparison, is also
    // reported.
    if (v > 0) return v;
    ctx.Error(path + "/" + key, "expected a number above 0");
    return fallback;
}

// Builds one primitive from the shape keys, for a whole mesh or for a single part. "size" is read
// with three numbers for a box and with two for a quad or plane. An unknown or missing shape is
// reported here, so a caller that gets null need not add a message.
std::unique_ptr<Mesh> Shape(const Json& j, LoadContext& ctx, const std::string& path) {
    std::string shape = Value<std::string>(j, "shape", "", ctx, path);
    if (shape == "box") return Meshes::Box(Value<glm::vec3>(j, "size", glm::vec3(1), ctx, path));
    if (shape == "quad") return Meshes::Quad(Value<glm::vec2>(j, "size", glm::vec2(1), ctx, path));
    if (shape == "plane") return Meshes::Plane(Value<glm::vec2>(j, "size", glm::vec2(10), ctx, path));
    // The second count is two thirds of the first, in whole numbers: 12 segments give 12 * 2 / 3 =
    // 8, and 16 give 10.
    if (shape == "sphere")
        return Meshes::Sphere(Positive(j, "radius", 0.5f, ctx, path), Segments(j, ctx, path),
                              std::max(2, Segments(j, ctx, path) * 2 / 3));
    if (shape == "capsule")
        return Meshes::Capsule(Positive(j, "radius", 0.5f, ctx, path), Positive(j, "height", 2, ctx, path),
                               Segments(j, ctx, path));
    if (shape == "cylinder")
        return Meshes::Cylinder(Positive(j, "radius", 0.5f, ctx, path), Positive(j, "height", 2, ctx, path),
                                Segments(j, ctx, path));
    if (shape == "cone")
        return Meshes::Cone(Positive(j, "radius", 0.5f, ctx, path), Positive(j, "height", 1, ctx, path),
                            Segments(j, ctx, path));
    ctx.Error(path + "/shape", "expected box, quad, plane, sphere, capsule, cylinder or cone");
    return nullptr;
}

// Shared by the key checks of whole meshes and of parts; a new shape parameter has to be added
// here or both will treat it as unknown.
const std::set<std::string> kShapeKeys = {"shape", "size", "radius", "height", "segments"};

// Gathers the parts as pointers with a transform each and merges them in one Combine call. A part
// whose mesh cannot be found or built is reported and skipped, and the loop goes on so that the
// later parts are checked as well.
std::unique_ptr<Mesh> Parts(const Json& list, LoadContext& ctx, const std::string& path) {
    if (!list.is_array()) {
        ctx.Error(path, "expected a list of parts");
        return nullptr;
    }
    // MeshPart holds a plain pointer, so shapes made on the spot are kept alive here until Combine
    // has returned. Meshes found by name belong to the registry and are not added.
    std::vector<std::unique_ptr<Mesh>> owned;
    std::vector<MeshPart> parts;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        std::string pp = path + "/" + std::to_string(i);
        if (!p.is_object()) {
            ctx.Error(pp, "expected an object");
            continue;
        }
        std::set<std::string> known = kShapeKeys;
        known.insert({"mesh", "position", "rotation", "scale", "subMesh", "bone"});
        OnlyKeys(p, known, ctx, pp);
        MeshPart part;
        // "mesh" wins over "shape" if a part has both.
        if (p.contains("mesh")) {
            std::string name = Value<std::string>(p, "mesh", "", ctx, pp);
            part.mesh = AssetRegistry::Get().Find<Mesh>(name);
            if (!part.mesh) ctx.Error(pp + "/mesh", "no mesh \"" + name + "\" (it must come earlier)");
        } else if (auto shape = Shape(p, ctx, pp)) {
            part.mesh = shape.get();
            owned.push_back(std::move(shape));
        }
        if (!part.mesh) continue;
        glm::vec3 pos = Value<glm::vec3>(p, "position", glm::vec3(0), ctx, pp);
        glm::quat rot = Value<glm::quat>(p, "rotation", glm::quat(1, 0, 0, 0), ctx, pp);
        glm::vec3 scale = Value<glm::vec3>(p, "scale", glm::vec3(1), ctx, pp);
        // Applied from right to left: scale, then rotation, then position. With scale 2, no
        // rotation and position (0, 1, 0), the point (0.5, 0, 0) goes to (1, 0, 0) and ends at (1,
        // 1, 0).
        part.transform = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(rot) * glm::scale(glm::mat4(1), scale);
        part.subMesh = Value<int>(p, "subMesh", 0, ctx, pp);
        // -1 stands for a part that names no bone, which is why the range check below lets it
        // through.
        part.bone = Value<int>(p, "bone", -1, ctx, pp);
        if (part.subMesh < 0 || part.subMesh > 31) ctx.Error(pp + "/subMesh", "expected 0 to 31");
        if (part.bone < -1 || part.bone > 255) ctx.Error(pp + "/bone", "expected 0 to 255");
        parts.push_back(part);
    }
    return Meshes::Combine(parts);
}

// Reads "vertices" without looking for it first, so call it only when the key is there, as
// LoadMesh does.
std::unique_ptr<Mesh> RawMesh(const Json& j, LoadContext& ctx, const std::string& path) {
    auto m = std::make_unique<Mesh>();
    FieldCodec<std::vector<glm::vec3>>::Load(j["vertices"], m->positions, ctx, path + "/vertices");
    if (j.contains("uvs")) FieldCodec<std::vector<glm::vec2>>::Load(j["uvs"], m->uvs, ctx, path + "/uvs");
    if (!j.contains("triangles") || !j["triangles"].is_array()) {
        ctx.Error(path + "/triangles", "expected a list of index lists, one per sub-mesh");
        return nullptr;
    }
    for (size_t s = 0; s < j["triangles"].size(); ++s) {
        std::vector<int> list;
        FieldCodec<std::vector<int>>::Load(j["triangles"][s], list, ctx, path + "/triangles/" + std::to_string(s));
        auto& sub = m->subMeshes.emplace_back();
        // Indices are unsigned in the mesh. A negative one becomes the largest 32-bit value, so it
        // cannot pass for an index near the start of the vertex list.
        for (int i : list) sub.push_back(i < 0 ? UINT32_MAX : uint32_t(i));
    }
    if (j.contains("bones")) {
        std::vector<int> bones;
        FieldCodec<std::vector<int>>::Load(j["bones"], bones, ctx, path + "/bones");
        // Clamped before the cast to 16 bits, which would otherwise wrap: -1 becomes 0 rather than
        // 65535, and 300 becomes 255.
        for (int b : bones) m->boneIndices.push_back(uint16_t(std::clamp(b, 0, 255)));
    }
    return m;
}

// Takes the first source present, in the order "parts", "vertices", "shape"; the others are then
// ignored, though their keys are accepted.
std::unique_ptr<Asset> LoadMesh(const Json& j, LoadContext& ctx, const std::string& path) {
    std::set<std::string> known = kShapeKeys;
    known.insert({"type", "name", "parts", "vertices", "uvs", "triangles", "bones"});
    OnlyKeys(j, known, ctx, path);
    std::unique_ptr<Mesh> m;
    if (j.contains("parts")) m = Parts(j["parts"], ctx, path + "/parts");
    else if (j.contains("vertices")) m = RawMesh(j, ctx, path);
    else if (j.contains("shape")) m = Shape(j, ctx, path);
    else ctx.Error(path, "a mesh needs \"shape\", \"parts\" or \"vertices\"");
    // The reason has already been reported by whichever step returned null.
    if (!m) return nullptr;
    // One check for all three sources, made before the mesh is handed on. An empty string means no
    // problem; otherwise the text becomes the error and the mesh is dropped.
    std::string problem = m->Validate();
    if (!problem.empty()) {
        ctx.Error(path, problem);
        return nullptr;
    }
    return m;
}

}  // namespace

// The loaders are local to this file, so content reaches them only through these names.
void RegisterRenderAssetLoaders() {
    Content::RegisterJsonAsset("Shader", LoadShader);
    Content::RegisterJsonAsset("Material", LoadMaterial);
    Content::RegisterJsonAsset("Mesh", LoadMesh);
}

}  // namespace platform

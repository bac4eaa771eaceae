/*
 * Stores named float and colour values and turns them into the inputs of a draw. Resolve starts
 * from the defaults of the shader that ShaderOf picks, then Pick lets the block, or failing that
 * the material, replace each one under the property name the shader gives. The getters on Material
 * follow a similar order but never see a block. Registration at the end adds the stock shaders and
 * a default material.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace platform {
namespace {

// The pointer leads into the vector itself, so it holds only until the list next grows or is
// cleared.
template <class V>
V* FindIn(std::vector<std::pair<std::string, V>>& list, const std::string& name) {
    for (auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<std::string, V>>& list, const std::string& name) {
    for (auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}

// One shared instance built on first use, so a material without a shader resolves even before the
// built-in shaders are registered.
const Shader& DefaultShader() {
    static const Shader s;
    return s;
}

// Leaves `out` alone when neither source has the name, so the caller must put the default there
// first. With a default of 1, a material value of 0.5 and a block value of 0, the result is 0.
template <class V>
void Pick(const std::string& name, const Material* m, const MaterialPropertyBlock* b, V& out) {
    // An unnamed input keeps its default even if a value was stored under the empty name.
    if (name.empty()) return;
    if constexpr (std::is_same_v<V, float>) {
        if (b && b->values.TryGetFloat(name, out)) return;
        if (m) m->properties.TryGetFloat(name, out);
    } else {
        if (b && b->values.TryGetColor(name, out)) return;
        if (m) m->properties.TryGetColor(name, out);
    }
}

}  // namespace

void PropertySet::SetFloat(const std::string& name, float value) {
    if (float* v = FindIn(floats_, name)) *v = value;
    else floats_.emplace_back(name, value);
}

void PropertySet::SetColor(const std::string& name, const Color& color) {
    if (Color* v = FindIn(colors_, name)) *v = color;
    else colors_.emplace_back(name, color);
}

bool PropertySet::TryGetFloat(const std::string& name, float& out) const {
    const float* v = FindIn(floats_, name);
    if (v) out = *v;
    return v != nullptr;
}

bool PropertySet::TryGetColor(const std::string& name, Color& out) const {
    const Color* v = FindIn(colors_, name);
    if (v) out = *v;
    return v != nullptr;
}

bool PropertySet::HasFloat(const std::string& name) const { return FindIn(floats_, name) != nullptr; }
bool PropertySet::HasColor(const std::string& name) const { return FindIn(colors_, name) != nullptr; }

void PropertySet::Clear() {
    floats_.clear();
    colors_.clear();
}

float Material::GetFloat(const std::string& property) const {
    float v = 0;
    if (properties.TryGetFloat(property, v)) return v;
    // Not set on the material: the name is matched against the shader's own inputs, and the first
    // match wins.
    const Shader& s = ShaderOf(this);
    if (property == s.greyoutProperty) return s.greyout;
    if (property == s.fresnelStrengthProperty) return s.fresnelStrength;
    return 0;
}

Color Material::GetColor(const std::string& property) const {
    Color c;
    if (properties.TryGetColor(property, c)) return c;
    const Shader& s = ShaderOf(this);
    if (property == s.baseColorProperty) return s.baseColor;
    if (property == s.emissionProperty) return s.emission;
    if (property == s.fresnelColorProperty) return s.fresnelColor;
    return Color::white();
}

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    float v = 0;
    values.TryGetFloat(name, v);
    return v;
}

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    Color c = Color::clear();
    values.TryGetColor(name, c);
    return c;
}

const Shader& ShaderOf(const Material* material) {
    const Shader* s = material ? material->shader.get() : nullptr;
    return s ? *s : DefaultShader();
}

ResolvedProperties Resolve(const Material* material, const MaterialPropertyBlock* block) {
    const Shader& s = ShaderOf(material);
    // Positional: the order must follow the fields of ResolvedProperties, since swapped colours
    // would still compile.
    ResolvedProperties r{s.baseColor, s.emission, s.fresnelColor, s.fresnelStrength, s.greyout};
    Pick(s.baseColorProperty, material, block, r.baseColor);
    Pick(s.emissionProperty, material, block, r.emission);
    Pick(s.fresnelColorProperty, material, block, r.fresnelColor);
    Pick(s.fresnelStrengthProperty, material, block, r.fresnelStrength);
    Pick(s.greyoutProperty, material, block, r.greyout);
    return r;
}

void RegisterBuiltinShaders() {
    auto& reg = AssetRegistry::Get();
    // Kept because the "Default" material below points at this registered shader.
    Shader* lit = reg.Add("Lit", std::make_unique<Shader>());
    auto unlit = std::make_unique<Shader>();
    unlit->program = ShaderProgram::Unlit;
    reg.Add("Unlit", std::move(unlit));
    auto particles = std::make_unique<Shader>();
    particles->program = ShaderProgram::Unlit;
    particles->blend = BlendMode::Alpha;
    reg.Add("Particles", std::move(particles));
    auto additive = std::make_unique<Shader>();
    additive->program = ShaderProgram::Unlit;
    additive->blend = BlendMode::Additive;
    reg.Add("ParticlesAdditive", std::move(additive));
    auto def = std::make_unique<Material>();
    def->shader = lit;
    reg.Add("Default", std::move(def));
}

}  // namespace platform

#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

/// Named float and colour values. Lookups are linear: a material or block holds a handful.
class PropertySet {
public:
    void SetFloat(const std::string& name, float value);
    void SetColor(const std::string& name, const Color& color);
    /// False (and `out` untouched) when the property is not set here.
    bool TryGetFloat(const std::string& name, float& out) const;
    bool TryGetColor(const std::string& name, Color& out) const;
    bool HasFloat(const std::string& name) const;
    bool HasColor(const std::string& name) const;
    bool empty() const { return floats_.empty() && colors_.empty(); }
    void Clear();
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

/// How a shader's output meets what is drawn already.
enum class BlendMode { Opaque, Alpha, Additive };

/// The drawing program a shader runs: lit (one directional light, flat faces) or unlit.
enum class ShaderProgram { Lit, Unlit };

/// Which material properties feed a drawing program. The programs have fixed inputs (base
/// colour, emission, rim colour and strength, grey-out); a shader names the properties that
/// supply them, so that content decides what "the colour" of a material is called.
class Shader : public Asset {
public:
    ShaderProgram program = ShaderProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    /// Property names read for each input; an empty name means the default below always applies.
    std::string baseColorProperty = "_BaseColor";
    std::string emissionProperty = "_EmissionColor";
    std::string fresnelColorProperty = "_FresnelColor";
    std::string fresnelStrengthProperty = "_FresnelStrength";
    std::string greyoutProperty = "greyout";
    Color baseColor = Color::white();
    Color emission = Color::black();
    Color fresnelColor = Color::white();
    float fresnelStrength = 0;
    float greyout = 1;
};

/// A shader and the values of its properties, shared by every renderer that uses it: a change
/// (a theme colour) shows on all of them at once. Per-renderer changes go through property blocks.
class Material : public Asset {
public:
    Ref<Shader> shader;
    PropertySet properties;

    void SetFloat(const std::string& property, float value) {
        properties.SetFloat(property, value);
        ++version_;
    }
    void SetColor(const std::string& property, const Color& color) {
        properties.SetColor(property, color);
        ++version_;
    }
    /// The material's value, else the shader's default for an input of that name, else 0 / white.
    float GetFloat(const std::string& property) const;
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const {
        return properties.HasFloat(property) || properties.HasColor(property);
    }
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 1;
};

/// Per-renderer overrides of material properties by name (see Renderer::SetPropertyBlock).
/// A plain value: set values on it, then hand it to the renderer.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { values.SetFloat(name, value); }
    void SetColor(const std::string& name, const Color& color) { values.SetColor(name, color); }
    /// The block's value, or 0 / clear when it has none.
    float GetFloat(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    bool isEmpty() const { return values.empty(); }
    void Clear() { values.Clear(); }
    PropertySet values;
};

/// What a draw reads, after the block, then the material, then the shader had their say.
struct ResolvedProperties {
    Color baseColor;
    Color emission;
    Color fresnelColor;
    float fresnelStrength = 0;
    float greyout = 1;
};

/// Resolves the shader inputs of `material` (null: the default lit white) with `block` on top.
ResolvedProperties Resolve(const Material* material, const MaterialPropertyBlock* block);
/// The shader of `material`, or the built-in lit one.
const Shader& ShaderOf(const Material* material);

/// Adds the built-in shaders ("Lit", "Unlit", "Particles", "ParticlesAdditive") and the material
/// "Default" (lit white).
void RegisterBuiltinShaders();

}  // namespace platform

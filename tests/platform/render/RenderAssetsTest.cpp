// Render assets read from content: what loads, and what bad content is told.
#include <gtest/gtest.h>

#include <fstream>

#include "RenderTestKit.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

/// A content folder holding one assets file.
class AssetFolder {
public:
    // The process id keeps test processes running side by side apart, but two folders alive in one
    // process would share a path, so use one at a time. Each stream is a temporary that closes at
    // the end of its statement, so the files are complete before anything reads them.
    explicit AssetFolder(const std::string& assetsJson) {
        root_ = std::filesystem::temp_directory_path() / ("skewer-render-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "assets");
        std::ofstream(root_ / "build.json")
            << R"({"version": "1", "tags": ["Untagged"], "layers": ["Default"], "scenes": [], "settings": {}})";
        std::ofstream(root_ / "assets" / "render-test.json") << assetsJson;
    }
    ~AssetFolder() { std::filesystem::remove_all(root_); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Loads the JSON as the only assets file and returns the errors collected. The folder is declared
// before the kit, so the kit is destroyed first and its content outlives it. The check runs while
// the kit is alive, because it looks assets up in the registry.
std::vector<std::string> Load(const std::string& json, std::function<void()> check = {}) {
    AssetFolder folder(json);
    rendertest::Kit kit(false, folder.root());
    if (check) check();
    return kit.errors();
}

TEST(RenderAssets, ShadersMaterialsAndMeshesLoad) {
    auto errors = Load(R"({"assets": [
        {"type": "Shader", "name": "Puff", "program": "Lit",
         "properties": {"baseColor": "_DiffColor"}, "defaults": {"fresnelStrength": 0.2, "emission": "#102030"}},
        {"type": "Material", "name": "puff", "shader": "Puff", "colors": {"_DiffColor": [0.5, 0.5, 0.5, 1]},
         "floats": {"_FresnelStrength": 1.5}},
        {"type": "Mesh", "name": "barrel", "shape": "cylinder", "radius": 0.4, "height": 1.2, "segments": 8},
        {"type": "Mesh", "name": "lamp", "parts": [
            {"shape": "box", "size": [1, 0.2, 1], "subMesh": 0},
            {"mesh": "barrel", "position": [0, 1, 0], "rotation": [90, 0, 0], "subMesh": 1, "bone": 2}]},
        {"type": "Mesh", "name": "tri", "vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [[0, 1, 2]]}
    ]})",
                       [] {
                           auto* puff = AssetRegistry::Get().Find<Material>("puff");
                           ASSERT_NE(puff, nullptr);
                           // With no block, the material's values win over the shader's defaults:
                           // fresnelStrength is 1.5, not 0.2. The emission comes from the shader's
                           // "#102030", whose blue is 0x30, or 48 / 255. Neither sets greyout, so
                           // it resolves to 1.
                           ResolvedProperties p = Resolve(puff, nullptr);
                           EXPECT_EQ(p.baseColor, Color(0.5f, 0.5f, 0.5f, 1));
                           EXPECT_FLOAT_EQ(p.fresnelStrength, 1.5f);
                           EXPECT_NEAR(p.emission.b, 0x30 / 255.0f, 1e-6);
                           EXPECT_FLOAT_EQ(p.greyout, 1);
                           MaterialPropertyBlock block;
                           block.SetColor("_DiffColor", Color(1, 0, 0));
                           block.SetFloat("greyout", 0.01f);
                           // A block wins over the material. The colour is found by the name the
                           // shader maps to baseColor, "_DiffColor", while greyout goes by its own
                           // name.
                           p = Resolve(puff, &block);
                           EXPECT_EQ(p.baseColor, Color(1, 0, 0));
                           EXPECT_FLOAT_EQ(p.greyout, 0.01f);
                           auto* lamp = AssetRegistry::Get().Find<Mesh>("lamp");
                           ASSERT_NE(lamp, nullptr);
                           EXPECT_EQ(lamp->subMeshCount(), 2);
                           // The parts are joined in the order listed, so the last vertex comes
                           // from the barrel part, which names bone 2.
                           EXPECT_EQ(lamp->boneIndices.back(), 2);
                           // The JSON above declares neither Cube nor Default, so both must be
                           // there without any content.
                           EXPECT_NE(AssetRegistry::Get().Find<Mesh>("Cube"), nullptr);
                           EXPECT_NE(AssetRegistry::Get().Find<Material>("Default"), nullptr);
                       });
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(RenderAssets, BadContentIsRefusedWithItsPlace) {
    // Each case pairs one bad asset with text its error must contain. The asset is alone in its
    // list, which is why the paths start with "/assets/0". The second case has one vertex, so
    // indices 1 and 2 point past the end.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Mesh", "name": "m", "shape": "donut"})", "/assets/0/shape"},
        {R"({"type": "Mesh", "name": "m", "vertices": [[0,0,0]], "triangles": [[0, 1, 2]]})", "out of range"},
        {R"({"type": "Mesh", "name": "m", "shape": "sphere", "radius": -1})", "/assets/0/radius"},
        {R"({"type": "Mesh", "name": "m", "parts": [{"mesh": "nothing"}]})", "no mesh \"nothing\""},
        {R"({"type": "Mesh", "name": "m", "shape": "box", "colour": 1})", "/assets/0/colour: unknown key"},
        {R"({"type": "Material", "name": "m", "shader": "NoSuchShader"})", "no asset \"NoSuchShader\""},
        {R"({"type": "Material", "name": "m", "colors": {"_BaseColor": "red"}})", "/assets/0/colors/_BaseColor"},
        {R"({"type": "Shader", "name": "s", "blend": "Multiply"})", "/assets/0/blend"},
        {R"({"type": "Shader", "name": "s", "properties": {"rim": "x"}})", "/assets/0/properties/rim"},
    };
    for (auto [asset, expected] : cases) {
        auto errors = Load(std::string(R"({"assets": [)") + asset + "]}");
        // Has to be an ASSERT: it leaves the test before front() is called on an empty list.
        ASSERT_FALSE(errors.empty()) << asset;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("render-test.json"), std::string::npos) << errors.front();
    }
}

}  // namespace

// A level-sized scene (300 objects: props, walls, characters, effects) drawn offscreen at 540×960
// for 300 frames. Prints the draw calls of a frame and the median frame time.
// bench-render [FRAMES [SCREENSHOT.png]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace platform;

namespace {

// The registry takes the material over through the moved pointer, and callers get the plain
// pointer back. Scene objects share these materials, so a colour changed on one would show on
// every object drawn with it.
Material* MakeMaterial(const std::string& name, const char* shader, Color c) {
    auto m = std::make_unique<Material>();
    m->shader = AssetRegistry::Get().Find<Shader>(shader);
    m->SetColor("_BaseColor", c);
    return AssetRegistry::Get().Add(name, std::move(m));
}

// The mesh name does double duty: it names the new object and is the key the mesh is looked up by
// in the registry.
void Prop(const char* mesh, Material* mat, glm::vec3 pos, glm::vec3 scale, float yaw) {
    GameObject* go = GameObject::Create(mesh);
    go->transform().SetPositionAndRotation(pos, EulerToQuat({0, yaw, 0}));
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->mesh = AssetRegistry::Get().Find<Mesh>(mesh);
    go->AddComponent<MeshRenderer>()->materials = {mat};
}

/// A character of eleven box parts, each part its own object, drawn by one skinned renderer.
void Character(const Mesh* body, Material* skin, Material* suit, glm::vec3 pos, bool grey) {
    // The root carries the renderer and the parts carry only transforms, so a character costs
    // twelve objects in the hierarchy but counts as one in the bench's total.
    GameObject* root = GameObject::Create("Character");
    root->transform().SetPosition(pos);
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    // All characters point at one shared mesh that they do not own. The cast is there because Ref
    // takes a non-const pointer; nothing here writes to the mesh.
    r->mesh = Ref<Mesh>(const_cast<Mesh*>(body));
    r->materials = {suit, skin};
    // Bones are added in the order of the mesh's parts, so bone b moves box b of CharacterMesh.
    // Parts stand three across and climb as they go: part 0 is at x -0.2, y 0, part 4 at x 0, y
    // 0.8 and part 10 at x 0, y 2.0.
    for (int b = 0; b < 11; ++b) {
        GameObject* part = GameObject::Create("Part", &root->transform());
        part->transform().SetLocalPosition({0.2f * (b % 3) - 0.2f, 0.2f * b, 0});
        r->bones.emplace_back(&part->transform());
    }
    if (!grey) return;
    // The grey value goes on this renderer's property block and not on the material, because the
    // other characters share the same materials and would turn grey too.
    MaterialPropertyBlock block;
    block.SetFloat("greyout", 0.01f);
    r->SetPropertyBlock(block);
}

// Ten boxes get index 0 and the last gets 1, matching the two materials, suit and skin, that
// Character sets in that order. The parts borrow the one box, which has to live until Combine
// returns.
std::unique_ptr<Mesh> CharacterMesh() {
    std::vector<MeshPart> parts;
    auto box = Meshes::Box({0.3f, 0.3f, 0.3f});
    for (int b = 0; b < 11; ++b) parts.push_back({box.get(), glm::mat4(1), b == 10 ? 1 : 0, b});
    return Meshes::Combine(parts);
}

// The count adds up to 300: the floor, 259 props, 36 characters and 4 effects. Camera, sun and the
// characters' parts are left out of it.
void BuildScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = Color(0.55f, 0.75f, 0.95f);
    cam->transform().SetPositionAndRotation({0, 6, -14}, EulerToQuat({18, 0, 0}));
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetRotation(EulerToQuat({50, 30, 0}));
    std::vector<Material*> mats;
    const Color palette[] = {{0.9f, 0.3f, 0.3f}, {0.3f, 0.7f, 0.4f}, {0.9f, 0.8f, 0.4f},
                             {0.5f, 0.5f, 0.6f}, {0.8f, 0.6f, 0.5f}, {0.4f, 0.4f, 0.8f}};
    for (int i = 0; i < 6; ++i) mats.push_back(MakeMaterial("mat" + std::to_string(i), "Lit", palette[i]));
    Material* glow = MakeMaterial("glow", "ParticlesAdditive", {1, 0.8f, 0.3f});
    Prop("Plane", mats[3], {0, 0, 10}, {4, 1, 6}, 0);
    const char* meshes[] = {"Cube", "Cylinder", "Sphere", "Capsule", "Cone"};
    int made = 1;
    // The floor is already counted, so i runs from 0 to 258 and fills rows of thirteen. Prop 14,
    // for example, is a cone in mats[2] at x -8.4, y 1.1, z 2.2 with scale 1.0. Taking the
    // remainders by different numbers mixes shapes, colours, heights and sizes without random
    // numbers, so each run draws the same layout.
    for (int i = 0; made < 260; ++i, ++made) {
        float x = float(i % 13) * 1.6f - 10, z = float(i / 13) * 2.2f;
        Prop(meshes[i % 5], mats[i % 6], {x, 0.5f + (i % 3) * 0.3f, z}, glm::vec3(0.6f + (i % 4) * 0.2f),
             float(i * 37));
    }
    // Static, because the characters still refer to the mesh after this function has returned, for
    // as long as frames are drawn.
    static std::unique_ptr<Mesh> body = CharacterMesh();
    // Four rows of nine. Every fifth one, starting with the first, is greyed out, which makes
    // eight of the 36.
    for (int i = 0; i < 36; ++i, ++made)
        Character(body.get(), mats[4], mats[i % 2], {float(i % 9) * 2.2f - 9, 0, 4 + float(i / 9) * 6}, i % 5 == 0);
    for (int i = 0; i < 4; ++i, ++made) {
        GameObject* fx = GameObject::Create("Fx");
        fx->transform().SetPositionAndRotation({float(i) * 4 - 6, 1, 8}, EulerToQuat({-90, 0, 0}));
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->materials = {glow};
        ps->emissionRate = 40;
        ps->startSpeed = 2;
        ps->Play();
    }
    std::printf("objects: %d\n", made);
}

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe's speed follows its thread count; pin it so figures compare between runs.
    setenv("LP_NUM_THREADS", "4", 0);
    // Like the thread count above, this has to be set before the renderer starts. The final 0
    // leaves a value alone that the caller has already put in the environment.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Text that is not a number reads as 0 and is raised to 1, so the list of times is never empty
    // when the median is taken.
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    Log::SetEcho(true);
    Log::SetKeepHistory(false);
    Engine engine;
    Content::SetRoots(platform::CheckoutContentDir(), "none");
    Content::Install(engine);
    InstallInput(engine);
    RenderOptions o;
    o.headless = false;
    o.width = 540;
    o.height = 960;
    InstallRender(engine, o);
    // Without GL the times would say nothing about drawing, so the run ends before the scene is
    // built.
    if (!RenderingWithGl()) {
        std::fprintf(stderr, "bench-render: no GL renderer\n");
        return 1;
    }
    BuildScene();
    std::vector<double> ms;
    // The game step is fixed at a 60th of a second however long the frame really took, so a slow
    // machine simulates the same frames as a fast one.
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.RunFrame(1 / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // These figures describe the last frame alone, while the median covers the whole run.
    RenderStats s = LastRenderStats();
    std::sort(ms.begin(), ms.end());
    std::printf("llvmpipe_threads: %s\n", std::getenv("LP_NUM_THREADS"));
    std::printf("frames: %d\ntriangles: %zu\n", frames, s.triangles);
    std::printf("draw_calls: %zu\n", s.drawCalls);
    // The list must be sorted by now. With 300 frames this is entry 150, the upper of the two
    // middle ones; a few slow frames at the start hardly move it.
    std::printf("ms_per_frame_median: %.2f\n", ms[ms.size() / 2]);
    if (argc > 2) {
        std::string error;
        if (!SaveScreenshot(argv[2], error)) std::fprintf(stderr, "bench-render: %s\n", error.c_str());
    }
    return 0;
}

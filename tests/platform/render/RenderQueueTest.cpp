// The null renderer batches and counts exactly what the GL one would draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace platform;

namespace {

// Fixture for tests that run whole frames or feed a queue by hand. GoogleTest builds a new fixture
// for each test, so each starts with its own engine, while the asset registry is global and has to
// be emptied in TearDown. Members are destroyed after TearDown, so the registry is cleared while
// engine_ is still alive.
class NullRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The renderer is installed before any object or material is made, because Make looks its
        // shaders up by name in the registry.
        InstallRender(engine_, RenderOptions{});
        // The camera stands at z = -20 and looks towards +z. Objects near the origin are therefore
        // in view, and one at z = -40 is behind it.
        GameObject::Create("Camera")->AddComponent<Camera>()->transform().SetPosition({0, 0, -20});
        lit_ = Make("lit", "Lit");
        litOther_ = Make("lit-other", "Lit");
        alpha_ = Make("alpha", "Particles");
    }
    void TearDown() override { AssetRegistry::Get().Clear(); }
    // Hands the material over to the registry and returns a plain pointer to it. The pointer must
    // not be used once TearDown has cleared the registry.
    Material* Make(const char* name, const char* shader) {
        auto m = std::make_unique<Material>();
        m->shader = AssetRegistry::Get().Find<Shader>(shader);
        return AssetRegistry::Get().Add(name, std::move(m));
    }
    // Places one object that draws a registered mesh with a single material. The mesh name doubles
    // as the object's name, so several objects may carry the same one.
    MeshRenderer* Object(const char* mesh, Material* mat, glm::vec3 pos) {
        GameObject* go = GameObject::Create(mesh);
        go->transform().SetPosition(pos);
        go->AddComponent<MeshFilter>()->mesh = AssetRegistry::Get().Find<Mesh>(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->materials = {mat};
        return r;
    }
    // Advances the engine by a sixtieth of a second and returns the counts of the frame just run,
    // so changes made between two calls show up in the second result.
    RenderStats Frame() {
        engine_.RunFrame(1 / 60.f);
        return LastRenderStats();
    }
    Engine engine_;
    Material *lit_ = nullptr, *litOther_ = nullptr, *alpha_ = nullptr;
};

TEST_F(NullRenderer, RepeatedMeshesDrawInstancedWhateverTheirMaterialsAndBlocks) {
    for (int i = 0; i < 300; ++i) {
        // Odd i takes a cube and even i a cylinder, 150 of each. Every third object uses the other
        // material, so both materials occur within both meshes. The grid spans x from -5 to 4.5
        // and y from -7 to 7, at a depth where nothing is culled.
        MeshRenderer* r = Object(i % 2 ? "Cube" : "Cylinder", i % 3 ? lit_ : litOther_,
                                 {float(i % 20) * 0.5f - 5, float(i / 20) - 7, 5});
        // Objects 0, 7, 14 and so on up to 294 carry their own property block. If a block split a
        // batch, the draw count below would rise above two.
        if (i % 7 == 0) {
            MaterialPropertyBlock b;
            b.SetFloat("greyout", 0.3f);
            r->SetPropertyBlock(b);
        }
    }
    RenderStats s = Frame();
    EXPECT_EQ(s.sceneDrawCalls, 2u);  // one per mesh
    // A cube has 12 triangles, so the cubes give 1800. The cylinder's count is asked of its
    // generator, which keeps the test valid if its tessellation changes.
    EXPECT_EQ(s.triangles, 150u * 12 + 150u * Meshes::Cylinder()->triangleCount());
}

// Here each mesh occurs once, so instancing would still need three draws. Merging their vertices
// gives one, even though the cone uses a different material from the other two.
TEST_F(NullRenderer, OneOffSmallMeshesMergeIntoOneDraw) {
    Object("Cube", lit_, {0, 0, 0});
    Object("Sphere", lit_, {1, 0, 0});
    Object("Cone", litOther_, {2, 0, 0});
    EXPECT_EQ(Frame().sceneDrawCalls, 1u);
}

// Drives one queue by hand through several frames instead of calling Frame, because the subject is
// what that queue keeps from one Begin to the next.
TEST_F(NullRenderer, MergedOneOffsFollowWhatChangesBetweenFramesAndKeepTheRest) {
    MeshRenderer* cube = Object("Cube", lit_, {0, 0, 0});
    Object("Sphere", lit_, {1, 0, 0});
    ViewInfo view;
    RenderQueue queue;
    // One frame is Begin, a Submit for each enabled renderer, then Finish. The two size checks
    // make sure that the objects went into a single merged batch and none became an instanced one.
    auto frame = [&] {
        queue.Begin(view);
        for (Renderer* r : Renderer::Enabled()) r->Submit(queue);
        queue.Finish();
        EXPECT_EQ(queue.worldBatches().size(), 1u);
        EXPECT_EQ(queue.meshBatches().size(), 0u);
        // The vertices are returned as a copy, so an earlier result stays intact when the queue is
        // filled again. The check for an empty list keeps a failed expectation above from turning
        // into an access out of range.
        return queue.worldBatches().empty() ? std::vector<WorldVertex>() : queue.worldBatches()[0].vertices;
    };
    // Gives the smallest and largest x of the vertices. The start values lie far outside the
    // scene, so the first vertex replaces both; with no vertices the pair stays at 1e9 and -1e9.
    auto xs = [](const std::vector<WorldVertex>& v) {
        float lo = 1e9f, hi = -1e9f;
        for (auto& w : v) lo = std::min(lo, w.position.x), hi = std::max(hi, w.position.x);
        return std::pair(lo, hi);
    };
    const auto first = frame();
    const auto second = frame();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(xs(first), xs(second)) << "nothing moved, the same vertices";
    cube->transform().SetPosition({-4, 0, 0});
    // The cube reaches half a unit to each side of its centre, so its left edge is at -4 - 0.5 =
    // -4.5.
    EXPECT_NEAR(xs(frame()).first, -4.5f, 1e-5f) << "a moved mesh is placed anew";
    MaterialPropertyBlock red;
    red.SetColor("_BaseColor", Color(1, 0, 0, 1));
    cube->SetPropertyBlock(red);
    // Colour is stored per vertex, which is how one merged draw can hold differently coloured
    // meshes. Finding a single pure red vertex is enough, as only the cube was given the red
    // block.
    const auto recoloured = frame();
    EXPECT_TRUE(std::any_of(recoloured.begin(), recoloured.end(), [](const WorldVertex& v) {
        return v.color == glm::vec4(1, 0, 0, 1);
    })) << "a new look is taken up";
    cube->gameObject().SetActive(false);
    // With the cube at x = -4 gone, only the sphere around x = 1 is left, and its leftmost vertex
    // lies to the right of zero.
    EXPECT_GT(xs(frame()).first, 0) << "a mesh no longer drawn leaves the batch";
}

// Whatever changes from frame to frame, the batch kept and patched holds exactly what a queue
// built from nothing would: vertex for vertex, and faces turned as the mirroring says.
TEST_F(NullRenderer, AKeptMergedBatchMatchesOneBuiltAfresh) {
    MeshRenderer* cube = Object("Cube", lit_, {0, 0, 0});
    Object("Sphere", lit_, {1, 0, 0});
    Object("Cone", lit_, {-1, 1, 0});
    ViewInfo view;
    RenderQueue kept;
    // Fills the given queue for one frame and returns a copy of its first merged batch, or an
    // empty batch if there is none. The kept and the fresh queue both go through it, so they
    // differ only in their past.
    auto build = [&view](RenderQueue& queue) {
        queue.Begin(view);
        for (Renderer* r : Renderer::Enabled()) r->Submit(queue);
        queue.Finish();
        return queue.worldBatches().empty() ? WorldBatch() : queue.worldBatches()[0];
    };
    auto same = [](const WorldBatch& a, const WorldBatch& b) {
        // Sizes are compared first, since the loop below indexes both vertex lists by the length
        // of the first. The index lists must match too, because the order of a triangle's corners
        // decides which way it faces.
        if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
        // Positions and colours are compared exactly, without a tolerance: a patched vertex has to
        // come out of the same arithmetic as a newly built one.
        for (size_t i = 0; i < a.vertices.size(); ++i)
            if (a.vertices[i].position != b.vertices[i].position || a.vertices[i].color != b.vertices[i].color)
                return false;
        return true;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, as nothing is undone between entries, so their order matters. "moved
    // while mirrored" relies on the negative scale set just before it, and "mirrored back" on the
    // cube still being mirrored.
    const Change changes[] = {
        {"nothing", [] {}},
        {"moved",
         [&] {
             cube->transform().SetPosition({-3, 0.5f, 0});
         }},
        {"turned", [&] { cube->transform().SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"mirrored",
         [&] {
             // One negative axis turns the triangles inside out, so a kept batch has to update its
             // indices as well as its vertices.
             cube->transform().SetLocalScale({-1, 1, 1});
         }},
        {"moved while mirrored",
         [&] {
             cube->transform().SetPosition({-2, 0, 1});
         }},
        {"mirrored back",
         [&] {
             // The scale is positive again and also uneven, so the corner order has to be turned
             // back while the shape changes.
             cube->transform().SetLocalScale({1, 2, 1});
         }},
        {"the shared material recoloured", [&] { lit_->SetColor("_BaseColor", Color(0, 1, 0, 1)); }},
        {"recoloured",
         [&] {
             MaterialPropertyBlock red;
             red.SetColor("_BaseColor", Color(1, 0, 0, 1));
             // The block comes after the shared material has turned green, so it changes the cube
             // alone while the sphere and cone keep the material's colour.
             cube->SetPropertyBlock(red);
         }},
    };
    // Built once before the loop, so that even the "nothing" entry meets a queue that already
    // holds a batch.
    build(kept);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        const WorldBatch patched = build(kept);
        // A new queue for each change has nothing to reuse, which makes its batch the reference.
        RenderQueue fresh;
        EXPECT_TRUE(same(patched, build(fresh)));
    }
}

// Four copies of one mesh would fit a single instanced draw. The split into two comes from the
// materials, whose shaders are Lit and Particles; two materials that share the Lit shader do batch
// together in the first test.
TEST_F(NullRenderer, OpaqueAndTransparentNeverShareADraw) {
    Object("Cube", lit_, {0, 0, 0});
    Object("Cube", lit_, {1, 0, 0});
    Object("Cube", alpha_, {2, 0, 0});
    Object("Cube", alpha_, {3, 0, 0});
    EXPECT_EQ(Frame().sceneDrawCalls, 2u);
}

TEST_F(NullRenderer, DisabledInactiveAndOutOfViewRenderersAreNotDrawn) {
    MeshRenderer* a = Object("Cube", lit_, {0, 0, 0});
    MeshRenderer* b = Object("Cube", lit_, {1, 0, 0});
    Object("Cube", lit_, {0, 0, -40});  // behind the camera
    RenderStats s = Frame();
    // Two cubes of 12 triangles each. The third is counted as culled and adds none.
    EXPECT_EQ(s.triangles, 24u);
    EXPECT_EQ(s.culled, 1u);
    // The two ways to stop drawing are tried together: one cube has its component disabled, the
    // other its whole object deactivated.
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Frame().triangles, 0u);
    a->SetEnabled(true);
    // Only the first cube returns, as the second one's object is still inactive.
    EXPECT_EQ(Frame().triangles, 12u);
    // Moves in and out of view are seen, whether the renderer or a parent moved.
    a->transform().SetPosition({0, 0, -40});
    EXPECT_EQ(Frame().triangles, 0u);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetPosition({0, 0, 40});
    a->transform().SetParent(&holder->transform(), true);
    // Moving the holder 40 further along z carries the cube with it and into view, although the
    // cube's own transform is not written. A cached view test has to notice the parent's move.
    holder->transform().SetPosition({0, 0, 40 + 40});
    EXPECT_EQ(Frame().triangles, 12u);
    // The tiny scale shrinks the cube's distance from the holder to less than a tenth of a unit,
    // so it ends up beside the holder at z = -100, behind the camera.
    holder->transform().SetLocalScale({0.001f, 0.001f, 0.001f});
    holder->transform().SetPosition({0, 0, -100});
    EXPECT_EQ(Frame().triangles, 0u);
}

TEST_F(NullRenderer, NoCameraDrawsNoScene) {
    Object("Cube", lit_, {0, 0, 0});
    Camera::main()->SetEnabled(false);
    EXPECT_EQ(Frame().sceneDrawCalls, 0u);
}

TEST_F(NullRenderer, ParticlesEmitAtTheirRateAndStop) {
    GameObject* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->materials = {alpha_};
    ps->emissionRate = 60;
    ps->startLifetime = 10;
    ps->burstCount = 5;
    ps->Play();
    // Thirty frames make half a second, which at 60 per second gives 30 particles on top of the
    // burst of 5. The tolerance of one allows for rounding at the frame edges, and a lifetime of
    // 10 seconds means none expire during the test.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(ps->particleCount(), 5 + 30, 1);
    ps->Stop();
    // One frame passes before the count is taken, so the comparison covers only frames that ran
    // wholly after Stop.
    Frame();
    int after = ps->particleCount();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ps->particleCount(), after);
    EXPECT_FALSE(ps->isPlaying());
    // Particles that are still alive go on being drawn after Stop, in one draw.
    EXPECT_EQ(LastRenderStats().sceneDrawCalls, 1u);
    ps->StopAndClear();
    // No frame runs in between: clearing takes effect within the call.
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(NullRenderer, TrailKeepsPointsForItsTime) {
    GameObject* go = GameObject::Create("Nail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->materials = {alpha_};
    trail->time = 0.5f;
    // The object moves half a unit before each frame, so each frame adds a point. Twenty frames
    // last a third of a second, less than the trail's time.
    for (int i = 0; i < 20; ++i) {
        go->transform().SetPosition({0, 0, i * 0.5f});
        Frame();
    }
    EXPECT_EQ(trail->positionCount(), 20);  // all younger than half a second
    go->transform().SetPosition({0, 0, 10});
    trail->emitting = false;
    // Forty frames are two thirds of a second, longer than the trail's half second, so even the
    // newest point has expired.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(RigidSkinning, VerticesFollowTheirBones) {
    Log::SetEcho(false);
    Engine engine;
    InstallRender(engine, RenderOptions{});
    Mesh mesh;
    // Two triangles of the same shape. Each vertex follows exactly one bone: the first three the
    // hip, the last three the arm.
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.boneIndices = {0, 0, 0, 1, 1, 1};
    mesh.subMeshes = {{0, 2, 1, 3, 5, 4}};
    GameObject* root = GameObject::Create("Body");
    GameObject* hip = GameObject::Create("Hip", &root->transform());
    GameObject* arm = GameObject::Create("Arm", &root->transform());
    hip->transform().SetPosition({0, 1, 0});
    arm->transform().SetPosition({5, 0, 0});
    arm->transform().SetLocalScale({-1, 1, 1});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->bones = {&hip->transform(), &arm->transform()};

    RenderQueue queue;
    ViewInfo view;
    queue.Begin(view);
    skin->mesh = Ref<Mesh>(nullptr);
    skin->Submit(queue);
    EXPECT_TRUE(queue.worldBatches().empty());
    // The mesh is not a registered asset here; a Ref to it works all the same.
    skin->mesh = Ref<Mesh>(&mesh);
    skin->Submit(queue);
    ASSERT_EQ(queue.worldBatches().size(), 1u);
    const auto& w = queue.worldBatches()[0];
    ASSERT_EQ(w.vertices.size(), 6u);
    // Vertex 1 is (1, 0, 0) in the mesh, and the hip at (0, 1, 0) lifts it to (1, 1, 0).
    EXPECT_EQ(w.vertices[1].position, glm::vec3(1, 1, 0));
    // Vertex 4 is also (1, 0, 0), but the arm mirrors x to -1 before adding its offset of 5, which
    // gives 4.
    EXPECT_EQ(w.vertices[4].position, glm::vec3(4, 0, 0));
    // The mirrored bone's triangle has its corners reversed to stay outward.
    EXPECT_EQ(w.indices[3], 3u);
    // The mesh lists this triangle as 3, 5, 4, and the mirrored bone swaps the last two corners to
    // 3, 4, 5.
    EXPECT_EQ(w.indices[4], 4u);
    EXPECT_EQ(w.indices[5], 5u);

    // The bones are placed again once one of them or the body moves, and the view test with them.
    hip->transform().SetPosition({0, 3, 0});
    queue.Begin(view);
    skin->Submit(queue);
    ASSERT_EQ(queue.worldBatches().size(), 1u);
    EXPECT_EQ(queue.worldBatches()[0].vertices[1].position, glm::vec3(1, 3, 0));
    view.frustum[0] = glm::vec4(1, 0, 0, -100);  // only x >= 100 is in view
    queue.Begin(view);
    skin->Submit(queue);
    EXPECT_TRUE(queue.worldBatches().empty()) << "out of view";
    // Only the body is moved. The hip follows as its child to (200, 3, 0), which puts vertex 1 at
    // x = 201, beyond the plane at 100.
    root->transform().SetPosition({200, 0, 0});
    queue.Begin(view);
    skin->Submit(queue);
    ASSERT_EQ(queue.worldBatches().size(), 1u) << "moved into view";
    EXPECT_EQ(queue.worldBatches()[0].vertices[1].position, glm::vec3(201, 3, 0));
}

TEST(RigidSkinning, CharactersShareOneInstancedDrawPerSubMeshAndSendOnlyTheirBones) {
    Log::SetEcho(false);
    Engine engine;
    InstallRender(engine, RenderOptions{});
    auto box = Meshes::Box();
    // Each part names its mesh, placement, sub-mesh and bone, so the first box is sub-mesh 0 on
    // bone 0 and the second is sub-mesh 1 on bone 1.
    auto mesh = Meshes::Combine({{box.get(), glm::mat4(1), 0, 0}, {box.get(), glm::mat4(1), 1, 1}});
    ViewInfo view;
    view.viewProjection = glm::perspectiveLH(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
                          glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    // The planes are derived from viewProjection, so this has to follow its assignment.
    ExtractFrustum(view);
    struct Case {
        const char* name;
        glm::vec3 at;
        float xScale;
    };
    const Case cases[] = {{"ahead", {0, 0, 0}, 1},
                          {"beside", {2, 0, 0}, 1},
                          {"mirrored", {-2, 0, 0}, -1},
                          {"behind the camera", {0, 0, -30}, 1}};
    std::vector<SkinnedMeshRenderer*> skins;
    for (const Case& c : cases) {
        GameObject* root = GameObject::Create(c.name);
        root->transform().SetPosition(c.at);
        root->transform().SetLocalScale({c.xScale, 1, 1});
        GameObject* upper = GameObject::Create("Upper", &root->transform());
        GameObject* lower = GameObject::Create("Lower", &root->transform());
        // Only the upper bone is raised. The lower one stays at height 0, which lets the palette
        // check below tell the two apart.
        upper->transform().SetLocalPosition({0, 1, 0});
        auto* skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->mesh = Ref<Mesh>(mesh.get());
        skin->bones = {&upper->transform(), &lower->transform()};
        skins.push_back(skin);
    }
    RenderQueue queue;
    queue.Begin(view);
    for (auto* skin : skins) skin->Submit(queue);
    queue.Finish();
    EXPECT_TRUE(queue.worldBatches().empty()) << "no vertex is placed on the CPU";
    EXPECT_EQ(queue.culled(), 1u) << cases[3].name;
    EXPECT_EQ(queue.bones().size(), 6u) << "two bones for each of the three in view";
    // One draw per sub-mesh for the two that agree on mirroring, one per sub-mesh for the mirrored one.
    ASSERT_EQ(queue.meshBatches().size(), 4u);
    for (const MeshBatch& b : queue.meshBatches()) {
        EXPECT_TRUE(b.skinned);
        EXPECT_EQ(b.instances.size(), b.mirrored ? 1u : 2u);
        for (const InstanceData& d : b.instances) {
            // shade.y carries the index of the character's first bone in the shared bone list,
            // stored as a float. Its second bone follows directly, hence the bound on palette + 1.
            const auto palette = size_t(d.shade.y);
            ASSERT_LT(palette + 1, queue.bones().size());
            // The palette's first bone is the upper one, whichever character it belongs to.
            EXPECT_NEAR(queue.bones()[palette][3].y, 1, 1e-5);
        }
    }
    // Three characters in view, two sub-meshes each, 12 triangles per box: 72.
    EXPECT_EQ(queue.triangles(), 3 * 2 * 12u);
}

TEST(Meshes, GeneratedShapesAreSoundAndFaceOutward) {
    const std::pair<const char*, std::unique_ptr<Mesh>> shapes[] = {{"box", Meshes::Box()},
                                                                    {"sphere", Meshes::Sphere()},
                                                                    {"capsule", Meshes::Capsule()},
                                                                    {"cylinder", Meshes::Cylinder()},
                                                                    {"cone", Meshes::Cone()}};
    for (auto& [name, m] : shapes) {
        EXPECT_EQ(m->Validate(), "") << name;
        EXPECT_GT(m->triangleCount(), 0u) << name;
        // Closed shapes around the origin: the signed volume from outward faces is positive.
        double volume = 0;
        for (size_t t = 0; t < m->subMeshes[0].size(); t += 3) {
            glm::dvec3 a = m->positions[m->subMeshes[0][t]], b = m->positions[m->subMeshes[0][t + 1]],
                       c = m->positions[m->subMeshes[0][t + 2]];
            // Each triangle forms a tetrahedron with the origin, whose signed volume is a · (b ×
            // c) / 6. Faces wound outward add to the sum and faces wound inward subtract, so a
            // shape turned inside out gives a negative total.
            volume += glm::dot(a, glm::cross(b, c)) / 6;
        }
        EXPECT_GT(volume, 0.1) << name;
    }
    EXPECT_NEAR(Meshes::Box({2, 4, 6})->bounds().max.y, 2, 1e-6);
    // The second argument is the full height with the caps included, so the top is at 1. If the
    // caps came on top of it, the top would be at 1.5.
    EXPECT_NEAR(Meshes::Capsule(0.5f, 2)->bounds().max.y, 1, 1e-5);
}

TEST(Meshes, CombineKeepsSubMeshesAndFlipsMirroredParts) {
    auto box = Meshes::Box();
    glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    // Sub-mesh 1 is left out on purpose. It still counts towards the three sub-meshes, but stays
    // empty, so sub-mesh numbers keep their meaning.
    auto m = Meshes::Combine({{box.get(), glm::mat4(1), 0, -1}, {box.get(), mirror, 2, 3}});
    ASSERT_EQ(m->subMeshCount(), 3);
    EXPECT_EQ(m->subMeshes[0].size(), 36u);
    EXPECT_TRUE(m->subMeshes[1].empty());
    EXPECT_EQ(m->subMeshes[2].size(), 36u);
    EXPECT_EQ(m->boneIndices.size(), 48u);
    // The first part asks for bone -1, yet its vertices read 0: once another part names a bone,
    // all 48 vertices get an index.
    EXPECT_EQ(m->boneIndices[0], 0);
    EXPECT_EQ(m->boneIndices[47], 3);
    // The mirrored part's second index is the box's third, so corners two and three have changed
    // places. The 24 skips the vertices of the first box.
    EXPECT_EQ(m->subMeshes[2][1], box->subMeshes[0][2] + 24);
}

}  // namespace

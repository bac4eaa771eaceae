// Pictures drawn from meshes in memory, for shop pictures that must exist with and without a GPU.
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/render/MeshPicture.h"

using namespace platform;

namespace {

// Points at the red byte of a pixel, with rows stored one after another and four bytes to a pixel:
// at width 64, (1, 16) starts at byte (16 * 64 + 1) * 4 = 4100. Nothing is bounds-checked, so x
// and y must lie inside the picture.
const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    return &rgba[(size_t(y) * width + x) * 4];
}

// Starts at byte 3, the first alpha, and steps by whole pixels. An alpha of exactly 128 does not
// count.
int Opaque(const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 128 ? 1 : 0;
    return n;
}

TEST(MeshPicture, FramesWhatWasDrawnWithAMarginAndLeavesTheRestClear) {
    MeshPicture picture(64, 32);
    picture.SetView(kForward, kUp, 4);
    auto box = Meshes::Box({2, 1, 1});
    picture.AddMesh(*box, glm::translate(glm::mat4(1), glm::vec3(100, -50, 7)), {Color(1, 0, 0)});
    const auto rgba = picture.Render();
    ASSERT_EQ(rgba.size(), 64u * 32 * 4);
    // A 2:1 box in a 2:1 picture fills the height inside the margin, wherever it stands in the world.
    EXPECT_EQ(Pixel(rgba, 64, 1, 16)[3], 0) << "the margin stays clear";
    EXPECT_EQ(Pixel(rgba, 64, 32, 1)[3], 0);
    EXPECT_EQ(Pixel(rgba, 64, 32, 16)[3], 255);
    EXPECT_GT(Pixel(rgba, 64, 32, 16)[0], 100);
    EXPECT_EQ(Pixel(rgba, 64, 32, 16)[1], 0);
    EXPECT_NEAR(Opaque(rgba), 24 * 12, 30);
}

TEST(MeshPicture, NearerTrianglesHideFartherOnesAndLightShadesFaces) {
    MeshPicture picture(32, 32);
    picture.SetView(kForward, kUp, 0);
    picture.light.direction = kForward;  // straight from the viewer
    auto quad = Meshes::Quad({1, 1});
    // Both quads share x and y and so cover the same pixels; only their depth can decide which
    // colour shows.
    picture.AddMesh(*quad, glm::translate(glm::mat4(1), glm::vec3(0, 0, 5)), {Color(0, 0, 1)});
    picture.AddMesh(*quad, glm::translate(glm::mat4(1), glm::vec3(0, 0, 1)), {Color(0, 1, 0)});
    auto lit = picture.Render();
    EXPECT_EQ(Pixel(lit, 32, 16, 16)[1], 255) << "the nearer green quad, fully lit";
    EXPECT_EQ(Pixel(lit, 32, 16, 16)[2], 0);

    MeshPicture side(32, 32);
    side.SetView(kForward, kUp, 0);
    side.light.direction = kRight;  // grazing: only the ambient term is left
    // The light runs along the quad's plane, at right angles to its normal, so the directed part
    // of the shading comes to zero.
    side.AddMesh(*quad, glm::mat4(1), {Color(0, 1, 0)});
    EXPECT_LT(Pixel(side.Render(), 32, 16, 16)[1], 140);
}

TEST(MeshPicture, NothingDrawnGivesAClearPicture) {
    MeshPicture picture(8, 8);
    EXPECT_TRUE(picture.empty());
    for (uint8_t v : picture.Render()) EXPECT_EQ(v, 0);
}

TEST(MeshPicture, SilhouetteAndOutlineKeepTheShape) {
    MeshPicture picture(32, 32);
    picture.SetView(kForward, kUp, 8);
    picture.AddMesh(*Meshes::Sphere(), glm::mat4(1), {Color(1, 1, 0)});
    auto lit = picture.Render();
    // Silhouette returns a new buffer and leaves lit as it was, which the comparison below and the
    // later Outline call both need.
    auto dark = MeshPicture::Silhouette(lit, Color(0.1f, 0.1f, 0.1f));
    for (size_t i = 0; i < lit.size(); i += 4) {
        EXPECT_EQ(dark[i + 3], lit[i + 3]);
        // 0.1 * 255 is 25.5, which rounds to 26. The colour is written to clear pixels too; only
        // alpha carries the shape.
        EXPECT_EQ(dark[i], 26);
    }
    // Counted first because Outline changes the buffer in place.
    const int before = Opaque(lit);
    MeshPicture::Outline(lit, 32, 32, Color(0, 0, 0), 2);
    EXPECT_GT(Opaque(lit), before) << "the outline widens the shape";
    EXPECT_EQ(Pixel(lit, 32, 0, 0)[3], 0) << "but stays within its radius";
    // The outline is black, so red at the centre can only come from the yellow sphere.
    EXPECT_GT(Pixel(lit, 32, 16, 16)[0], 100) << "and goes under the picture, not over it";
}

}  // namespace

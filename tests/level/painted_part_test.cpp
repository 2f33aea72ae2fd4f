/*
 * Follows one painted part through setting up its paint set, taking paint, being re-armed for the
 * brush and being finished. Completion reads 0 while the set has no counter, and it can pass 1
 * when more than the wanted share is covered. Re-arming and finishing both complete after a delay,
 * so the tests step the clock to either side of a deadline and check that calls in quick
 * succession don't disturb one another.
 */
#include "level/painted_part.h"

#include <gtest/gtest.h>

#include "colouring/colouring_scene.h"

namespace chiselry {
namespace {

using colourtest::ColouringScene;

class PaintedPartTest : public ::testing::Test {
protected:
    PaintedPartTest() { s.Start(); }
    MeshRenderer& renderer() { return *part.node().Get<MeshRenderer>(); }
    // Declared before the part, whose initialiser adds it to this scene; the constructor body then
    // starts the scene with the part already in it.
    ColouringScene s;
    PaintedPart& part = s.AddPart(0);
};

TEST_F(PaintedPartTest, ReadsNothingBeforeInit) { EXPECT_EQ(part.GetCompletion(), 0); }

TEST_F(PaintedPartTest, InitTwiceAddsOneSet) {
    part.Init();
    part.Init();
    std::vector<PaintableTexture*> textures;
    part.node().GetAll(textures);
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_TRUE(part.inited());
}

TEST_F(PaintedPartTest, SetForBrushRearmsAfterASecondOnTheStepLayer) {
    part.Init();
    ColouringScene::PaintAll(part);
    EXPECT_EQ(part.GetCompletion(), 2);
    part.SetForBrush();
    EXPECT_EQ(part.node().layer, PaintedPart::kStepLayer);
    EXPECT_EQ(part.GetCompletion(), 0);
    s.Seconds(0.9f);
    EXPECT_EQ(part.GetCompletion(), 0);
    EXPECT_FALSE(part.paintingSet().counter);
    s.Seconds(0.2f);
    ASSERT_TRUE(part.paintingSet().counter);
    EXPECT_EQ(part.GetCompletion(), 0) << "the fresh set starts unpainted";
    std::vector<PaintableTexture*> textures;
    part.node().GetAll(textures);
    // The fresh set replaces the old one; if it were merely added, the node would carry two
    // textures here.
    EXPECT_EQ(textures.size(), 1u);
    ColouringScene::PaintAll(part);
    EXPECT_EQ(part.GetCompletion(), 2);
}

TEST_F(PaintedPartTest, SetForBrushTwiceWithinTheSecondAddsOneSet) {
    part.SetForBrush();
    s.Seconds(0.5f);
    part.SetForBrush();
    s.Seconds(0.6f);
    // This is 1.1 s after the first call but 0.6 s after the second, so a first timer still
    // running would have made a set by now.
    EXPECT_FALSE(part.paintingSet().counter) << "the later re-arming counts its own second";
    s.Seconds(0.5f);
    std::vector<PaintableTexture*> textures;
    part.node().GetAll(textures);
    EXPECT_EQ(textures.size(), 1u);
}

TEST_F(PaintedPartTest, DonePaintingKeepsThePaintAndLetsTheBakeGoOnceItSettles) {
    part.Init();
    ColouringScene::PaintAll(part);
    PaintableTexture& texture = *part.paintingSet().texture;
    // A copy, so the later comparison is against the pixels as they were before finishing.
    const std::vector<uint8_t> painted = texture.texture()->pixels;
    part.DonePainting();
    s.Seconds(PaintedPart::kSettleSeconds - 0.1f);
    EXPECT_TRUE(texture.surface()->hasTexels()) << "paint on its way still lands";
    s.Seconds(0.2f);
    EXPECT_FALSE(texture.surface()->hasTexels());
    EXPECT_EQ(part.GetCompletion(), 2);
    EXPECT_EQ(texture.texture()->pixels, painted);
    EXPECT_EQ(renderer().materials[1]->paintTexture, texture.texture()) << "still shown";
}

TEST_F(PaintedPartTest, SetForBrushRightAfterDonePaintingKeepsTheFreshSetsBake) {
    part.Init();
    part.DonePainting();
    part.SetForBrush();
    // Runs past both delays added together, so a release still pending from DonePainting would
    // have reached the fresh set by now.
    s.Seconds(PaintedPart::kRearmSeconds + PaintedPart::kSettleSeconds + 0.1f);
    ASSERT_TRUE(part.paintingSet().texture);
    EXPECT_TRUE(part.paintingSet().texture->surface()->hasTexels());
}

TEST_F(PaintedPartTest, FocusFalseFirstMakesAHiddenGreenOutline) {
    part.Focus(false);
    const Outline* outline = part.node().Get<Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->shown());
    EXPECT_EQ(outline->color, Color(0, 1, 0, 1));
    EXPECT_EQ(outline->width, 5);
    EXPECT_EQ(outline->mode, OutlineMode::VisibleOnly);
    part.Focus(true);
    EXPECT_TRUE(outline->shown());
    std::vector<Outline*> outlines;
    part.node().GetAll(outlines);
    EXPECT_EQ(outlines.size(), 1u);
}

// A part of four equal charts, one of them painted: a quarter of its texels.
TEST(PaintedPartCoverageTest, AQuarterPaintedReadsOneAtTwentyFivePercent) {
    ColouringScene s;
    s.Start();
    PaintedPart& part = s.AddPart(0);
    auto mesh = std::make_shared<Mesh>();
    // Each chart is 0.4 wide, so they span 0.05 to 0.45 and 0.55 to 0.95 and never share a texel.
    const Vec2 charts[4] = {{0.05f, 0.05f}, {0.55f, 0.05f}, {0.05f, 0.55f}, {0.55f, 0.55f}};
    for (int i = 0; i < 4; ++i)
        painttest::AddQuad(*mesh, 1, {3.0f * static_cast<float>(i), 0, 0}, {1, 0, 0}, {0, 1, 0}, charts[i], charts[i] + Vec2(0.4f));
    part.node().Get<MeshRenderer>()->mesh = mesh;
    part.textureCoveragePercent = 25;
    part.Init();
    // From the middle of the first quad its corners are about 0.71 away and the next quad 2.5, so
    // a radius of 0.9 covers the first one whole and no other.
    part.paintingSet().texture->Paint(part.node().TransformPoint({0.5f, 0.5f, 0}), 0.9f, {1, 0, 0, 1});
    EXPECT_NEAR(part.paintingSet().counter->alphaRatio(), 0.25f, 1e-6f);
    EXPECT_NEAR(part.GetCompletion(), 1, 1e-5f);
}

}  // namespace
}  // namespace chiselry

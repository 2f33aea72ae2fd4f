/*
 * Puts painting sets on parts of a live scene and checks what they do to shared materials, to the
 * log and to the mesh's bake. AddPaintingSet gives a part its own copy of the material in the
 * painted slot; Paint stamps world-space spheres into that copy's texture, and the counter reads
 * the painted share. After RemovePaintingSet the tests run a scene frame before they expect the
 * shared material back. The bake is made on first use, can be shared by sets that follow one
 * another, and lives as long as somebody holds it.
 */
#include "platform/paint/painting_set.h"

#include <gtest/gtest.h>

#include "paint_meshes.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// Makes a new object at each call, so the tests can tell a part's copy from the shared material by
// pointer, even where the colours are equal.
MaterialRef Plain(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// Two parts sharing both their materials: wood in slot 0, the slot that takes paint in slot 1.
class PaintingSetTest : public ::testing::Test {
protected:
    PaintingSetTest() {
        for (Node* n : {&part, &twin}) {
            auto& r = n->Add<MeshRenderer>();
            r.mesh = mesh;
            r.materials = {wood, skin};
        }
        twin.SetPosition({3, 0, 0});
    }
    MeshRenderer& renderer(Node& n) { return *n.Get<MeshRenderer>(); }

    MemoryLogSink log;
    Scene scene;
    MeshRef mesh = painttest::MakeSquare();
    MaterialRef wood = Plain({0.6f, 0.4f, 0.2f, 1}), skin = Plain({0.9f, 0.8f, 0.7f, 1});
    // The nodes live in `scene`, so it has to be declared, and thereby built, before these
    // references.
    Node& part = scene.CreateNode("part");
    Node& twin = scene.CreateNode("twin");
};

TEST_F(PaintingSetTest, APartPaintsItsOwnCopyOfTheSharedMaterial) {
    PaintingSet set = AddPaintingSet(part, 1, 64);
    ASSERT_TRUE(set.paintable && set.texture && set.cloner && set.counter);
    const MaterialRef& own = renderer(part).materials[1];
    EXPECT_NE(own, skin);
    EXPECT_EQ(own->color, skin->color);
    EXPECT_EQ(own->paintTexture, set.texture->texture());
    EXPECT_EQ(renderer(part).materials[0], wood) << "only the painted slot is copied";
    EXPECT_EQ(skin->paintTexture, nullptr);
    EXPECT_EQ(renderer(twin).materials[1], skin);

    EXPECT_TRUE(set.texture->Paint({0.5f, 0.5f, 0}, 0.2f, {1, 0, 0, 1}));
    // Texels count from about half opacity, at 0.86 of the radius, so the stamp covers near
    // 3.14159 * 0.172 * 0.172 = 0.093 of the square.
    EXPECT_GT(set.counter->alphaRatio(), 0.05f);
    EXPECT_EQ(skin->paintTexture, nullptr) << "the twin stays unpainted";
    EXPECT_EQ(renderer(twin).materials[1], skin);
    // Painting uses the part's pose: a point by the twin is off the part.
    const float before = set.counter->alphaRatio();
    set.texture->Paint({3.5f, 0.5f, 0}, 0.2f, {1, 0, 0, 1});
    EXPECT_EQ(set.counter->alphaRatio(), before);
}

TEST_F(PaintingSetTest, AFreshSetAfterRemovalReadsNothingAnyNumberOfTimes) {
    // Kept over the rounds so that the bake outlives the set that made it. With no holder it would
    // be dropped, and there would be nothing to reuse.
    SurfaceTexelsRef bake;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        PaintingSet set = AddPaintingSet(part, 1, 64);
        EXPECT_EQ(set.counter->alphaRatio(), 0);
        ASSERT_NE(set.texture->surface(), nullptr);
        if (bake) {
            EXPECT_EQ(set.texture->surface()->texelsRef(), bake) << "the mesh's bake is reused";
        }
        bake = set.texture->surface()->texelsRef();
        set.texture->Paint({0.5f, 0.5f, 0}, 0.5f, {0, 0, 1, 1});
        EXPECT_GT(set.counter->alphaRatio(), 0.5f);
        RemovePaintingSet(set);
        EXPECT_FALSE(set.counter);
        scene.RunFrame(kDt);
        EXPECT_EQ(renderer(part).materials[1], skin) << "the shared material is back";
        EXPECT_EQ(skin->paintTexture, nullptr);
        EXPECT_EQ(part.components().size(), 1u) << "only the renderer is left";
    }
}

TEST_F(PaintingSetTest, ASetReplacedWithinOneFrameLeavesTheSharedMaterialUntouched) {
    PaintingSet old = AddPaintingSet(part, 1, 64);
    old.texture->Paint({0.5f, 0.5f, 0}, 0.5f, {0, 0, 1, 1});
    RemovePaintingSet(old);
    // No frame runs between the removal and this line, so the new set is built on a part the old
    // one has just left. The frame that follows must not take the new material copy away again.
    PaintingSet fresh = AddPaintingSet(part, 1, 64);
    EXPECT_EQ(fresh.counter->alphaRatio(), 0);
    scene.RunFrame(kDt);
    const MaterialRef& own = renderer(part).materials[1];
    EXPECT_NE(own, skin);
    EXPECT_EQ(own->paintTexture, fresh.texture->texture());
    RemovePaintingSet(fresh);
    scene.RunFrame(kDt);
    // The new set has to give back `skin` itself and not the old set's copy, although it was added
    // before a frame had passed.
    EXPECT_EQ(renderer(part).materials[1], skin);
    EXPECT_EQ(skin->paintTexture, nullptr);
}

TEST_F(PaintingSetTest, APartThatCannotTakePaintIsReportedAndReadsNothing) {
    struct Case {
        const char* name;
        int slot;
        bool uv1;
        const char* line;
    };
    const Case cases[] = {
        {"no second uv channel", 1, false, "PaintableTexture on part: mesh square: no second uv channel to paint through"},
        {"no slot to paint", 2, true, "PaintableTexture on part: mesh square: no material slot 2 to paint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that a line logged by the case before cannot satisfy this one.
        log.Clear();
        auto m = painttest::MakeSquare();
        if (!c.uv1) m->uv1.clear();
        renderer(part).mesh = m;
        PaintingSet set = AddPaintingSet(part, c.slot, 64);
        // The report comes from adding the set, before anything is painted. The set still has
        // usable handles, so callers may go on to Paint and read it: they get false and 0.
        EXPECT_TRUE(log.Contains(c.line)) << testing::PrintToString(log.Lines());
        EXPECT_FALSE(set.texture->Paint({0.5f, 0.5f, 0}, 0.2f, {1, 0, 0, 1}));
        EXPECT_EQ(set.counter->alphaRatio(), 0);
        RemovePaintingSet(set);
        scene.RunFrame(kDt);
    }
}

TEST_F(PaintingSetTest, APartWhoseLayoutCoversNoTexelIsReportedOnFirstUseAndShowsNoPaint) {
    auto flat = painttest::MakeSquare();
    for (Vec2& uv : flat->uv1) uv = {0.5f, 0.5f};  // the whole square on one point of the texture
    renderer(part).mesh = flat;
    PaintingSet set = AddPaintingSet(part, 1, 64);
    // uv1 and slot 1 both exist, so the trouble shows only when a bake is tried, and the first
    // Paint is what tries it.
    EXPECT_FALSE(set.texture->Paint({0.5f, 0.5f, 0}, 0.2f, {1, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("PaintableTexture on part: mesh square: its uv1 layout covers no texel of slot 1"))
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    EXPECT_EQ(set.texture->texture(), nullptr);
    EXPECT_EQ(renderer(part).materials[1]->paintTexture, nullptr) << "no paint shown over the part";
}

TEST_F(PaintingSetTest, ASetHoldsTheMeshesBakeOnlyOnceItIsUsed) {
    PaintingSet unused = AddPaintingSet(part, 1, 64);
    // The returned bake is dropped at the end of this statement. Had the unused set held one for
    // this mesh, slot and size, the same object would have come back and stayed alive.
    std::weak_ptr<const SurfaceTexels> bake = SurfaceTexelsFor(mesh, 1, 64, 64);
    EXPECT_TRUE(bake.expired()) << "a set nobody painted or read bakes nothing";
    // Replaced before it was used, as a part re-armed for the brush is: the fresh set bakes once.
    RemovePaintingSet(unused);
    scene.RunFrame(kDt);
    PaintingSet fresh = AddPaintingSet(part, 1, 64);
    EXPECT_EQ(fresh.counter->alphaRatio(), 0);
    bake = fresh.texture->surface()->texelsRef();
    EXPECT_FALSE(bake.expired());
    EXPECT_TRUE(fresh.texture->Paint({0.5f, 0.5f, 0}, 0.5f, {0, 0, 1, 1}));
    EXPECT_GT(fresh.counter->alphaRatio(), 0.5f);
    EXPECT_EQ(renderer(part).materials[1]->paintTexture, fresh.texture->texture());
}

TEST_F(PaintingSetTest, TheCounterFollowsPixelsWrittenOtherwiseOnceResampled) {
    PaintingSet set = AddPaintingSet(part, 1, 64);
    Texture& t = *set.texture->texture();
    // Bytes below 8192 of 16384 are rows 0 to 31, so 2048 of 4096 texels turn opaque. Direct
    // writes bypass the running count, which stays at 0 until Resample.
    for (size_t i = 3; i < t.pixels.size() / 2; i += 4) t.pixels[i] = 255;  // the lower half
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    set.counter->Resample();
    EXPECT_FLOAT_EQ(set.counter->alphaRatio(), 0.5f);
}

TEST_F(PaintingSetTest, ATextureThatLetItsBakeGoTakesItBackForTheNextPaint) {
    PaintingSet set = AddPaintingSet(part, 1, 64);
    set.texture->Paint({0.3f, 0.5f, 0}, 0.2f, {1, 0, 0, 1});
    const float before = set.counter->alphaRatio();
    // Held weakly, so the test itself does not keep the bake alive.
    const std::weak_ptr<const SurfaceTexels> bake = set.texture->surface()->texelsRef();
    set.texture->ReleaseBake();
    EXPECT_TRUE(bake.expired()) << "nobody else held it";
    EXPECT_EQ(set.counter->alphaRatio(), before);
    set.counter->Resample();
    EXPECT_EQ(set.counter->alphaRatio(), before) << "the count stays without a bake";

    EXPECT_TRUE(set.texture->Paint({0.7f, 0.5f, 0}, 0.2f, {0, 0, 1, 1}));
    ASSERT_TRUE(set.texture->surface()->hasTexels());
    // The centres are 0.4 apart, the sum of both radii, so the stamps do not overlap and the count
    // doubles. The tolerance covers the different way each rim falls on the texel grid.
    EXPECT_NEAR(set.counter->alphaRatio(), 2 * before, before * 0.05f) << "a second stamp as large, away from the first";
    // The count goes on from the texels painted before the bake went.
    const int counted = set.texture->surface()->paintedTexels();
    EXPECT_EQ(set.texture->surface()->Resample(), counted);
}

}  // namespace
}  // namespace chiselry

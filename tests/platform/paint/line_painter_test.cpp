/*
 * Checks painting onto a part along a line from a brush node to a far point. The fixture builds a
 * paintable square with its collider, a brush carrying a PaintSphere and a LinePainter, and the
 * painting set that receives the colour. Tests move the brush, switch painting on or off and run a
 * frame. They then read single texels or the painted share of the surface.
 */
#include "platform/paint/line_painter.h"

#include <gtest/gtest.h>

#include "paint_meshes.h"
#include "platform/paint/painting_set.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;
constexpr int kStepLayer = 13;

// A square part at z = 0 facing a brush two units in front; the line runs from the brush through the
// part to a far point ten units behind it.
class LinePainterTest : public ::testing::Test {
protected:
    LinePainterTest() {
        auto& r = part.Add<MeshRenderer>();
        r.mesh = painttest::MakeSquare();
        r.materials = {std::make_shared<Material>(), std::make_shared<Material>()};
        part.Add<MeshCollider>();
        part.layer = kStepLayer;
        set = AddPaintingSet(part, 1, 128);
        sphere.radius = 0.05f;
        sphere.color = {1, 0, 0, 1};
        line.to = &far;
        // The mask has one bit per layer, so layer 13 is bit 13, and a part on another layer is
        // ignored.
        line.layerMask = 1u << kStepLayer;
        MoveBrush({0.5f, 0.5f});
    }
    // Both ends move together, which keeps the line perpendicular to the part and makes it cross
    // at the given point.
    void MoveBrush(Vec2 at) {
        brush.SetPosition({at.x, at.y, -2});
        far.SetPosition({at.x, at.y, 10});
    }
    int Alpha(Vec2 onPart) {
        const Texture& t = *set.texture->texture();
        const int x = static_cast<int>(onPart.x * 128), y = static_cast<int>(onPart.y * 128);
        // Four bytes per texel with alpha last: {0.5, 0.5} is texel (64, 64) and byte 33027. The
        // 128 must match the size given to AddPaintingSet, and coordinates must stay below 1.
        return t.pixels[(static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4 + 3];
    }

    // The scene comes first because the nodes below are created in it, and the components in turn
    // need their nodes.
    Scene scene;
    Node& part = scene.CreateNode("part");
    Node& brush = scene.CreateNode("brush");
    Node& far = scene.CreateNode("secondPoint");
    PaintSphere& sphere = brush.Add<PaintSphere>();
    LinePainter& line = brush.Add<LinePainter>();
    PaintingSet set;
};

TEST_F(LinePainterTest, PaintsWhereTheLineMeetsThePartOnlyWhilePainting) {
    scene.RunFrame(kDt);
    EXPECT_EQ(set.counter->alphaRatio(), 0) << "not painting yet";
    line.painting = true;
    scene.RunFrame(kDt);
    EXPECT_EQ(Alpha({0.5f, 0.5f}), 255);
    EXPECT_EQ(Alpha({0.5f, 0.6f}), 0) << "two radii away";
    const float one = set.counter->alphaRatio();
    // Comes to about 0.00585, with 0.001 allowed either way.
    EXPECT_NEAR(one, 3.14159f * 0.05f * 0.05f * 0.745f, 0.001f);
    line.painting = false;
    MoveBrush({0.2f, 0.2f});
    scene.RunFrame(kDt);
    // The brush moved to an unpainted spot, so even one stray dab would change this exact value.
    EXPECT_EQ(set.counter->alphaRatio(), one);
}

TEST_F(LinePainterTest, PaintsOnlyPartsOnItsLayersThatAreMarkedPaintable) {
    struct Case {
        const char* name;
        int layer;
        bool marked;
        bool painted;
    };
    // The second and third cases each change one condition of the first, so a failure points at
    // that condition.
    for (const Case& c : {Case{"step in progress", kStepLayer, true, true}, Case{"finished part", 10, true, false},
                          Case{"marker switched off", kStepLayer, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new set starts at zero, so a ratio above zero can only come from this case.
        RemovePaintingSet(set);
        scene.RunFrame(kDt);
        set = AddPaintingSet(part, 1, 128);
        part.layer = c.layer;
        // The marker belongs to the set, so it has to be switched after the new set is made.
        set.paintable->SetEnabled(c.marked);
        line.painting = true;
        scene.RunFrame(kDt);
        line.painting = false;
        EXPECT_EQ(set.counter->alphaRatio() > 0, c.painted);
    }
}

TEST_F(LinePainterTest, ASetReplacedBetweenFramesTakesThePaintFromThen) {
    line.painting = true;
    scene.RunFrame(kDt);
    line.painting = false;  // lifted, so the next dab is not joined to this one
    scene.RunFrame(kDt);
    RemovePaintingSet(set);
    set = AddPaintingSet(part, 1, 128);
    MoveBrush({0.3f, 0.3f});
    line.painting = true;
    scene.RunFrame(kDt);
    EXPECT_GT(set.counter->alphaRatio(), 0);
    EXPECT_EQ(Alpha({0.3f, 0.3f}), 255) << "on the fresh set";
    EXPECT_EQ(Alpha({0.5f, 0.5f}), 0) << "which starts unpainted";
}

TEST_F(LinePainterTest, AFastStrokeLeavesNoGaps) {
    line.painting = true;
    MoveBrush({0.2f, 0.5f});
    scene.RunFrame(kDt);
    MoveBrush({0.5f, 0.5f});  // six radii in one frame
    scene.RunFrame(kDt);
    // The dabs at the ends reach only to 0.25 and from 0.45, so full alpha in between proves that
    // the two positions were joined.
    for (float x = 0.2f; x <= 0.5f; x += 0.01f) EXPECT_EQ(Alpha({x, 0.5f}), 255) << x;
}

TEST_F(LinePainterTest, ALineThatMissesOrHasNoFarPointPaintsNothing) {
    line.painting = true;
    MoveBrush({2, 2});
    scene.RunFrame(kDt);
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    MoveBrush({0.5f, 0.5f});
    line.to = nullptr;
    scene.RunFrame(kDt);
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    // The line ends at its second point: z = -1 stops before the part at z = 0, while z = 1 passes
    // through it.
    EXPECT_FALSE(line.PaintAlong({0.5f, 0.5f, -2}, {0.5f, 0.5f, -1})) << "stops short of the part";
    EXPECT_TRUE(line.PaintAlong({0.5f, 0.5f, -2}, {0.5f, 0.5f, 1}));
}

}  // namespace
}  // namespace chiselry

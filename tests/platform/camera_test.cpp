/*
 * Checks a camera's conversions between world, viewport and screen points, its matrices, and
 * rendering into a texture. The fixture gives the camera an oblique pose on an 800 x 600 screen,
 * and expected points are built from the node's own axes. Viewport points run from 0 to 1 across
 * the picture and carry the depth along forward in z. The texture tests put a fake renderer in the
 * scene, or none, and look at what the target holds afterwards.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene.h"

namespace chiselry {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        scene.screen() = {800, 600};
        Node& node = scene.CreateNode("camera");
        // No axis of this pose lines up with a world axis, so a swapped or negated axis shows up
        // in the results.
        node.SetPosition({1, 2, -10});
        node.SetEulerAngles({15, 30, 5});  // tilted down, turned right, rolled a little
        camera = &node.Add<Camera>();
    }
    [[nodiscard]] Node& node() const { return camera->node(); }

    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, RayThroughTheScreenCentreGoesAlongForward) {
    const Ray ray = camera->ScreenPointToRay({400, 300});
    ExpectNear(camera->forward(), node().rotation() * kForward);
    ExpectNear(ray.direction, camera->forward());
    // The ray starts on the near plane, not at the camera's position.
    ExpectNear(ray.origin, node().position() + camera->forward() * camera->nearClip);
    // A corner ray is longer before normalizing, so it shows that the direction comes back with
    // unit length.
    EXPECT_NEAR(glm::length(camera->ScreenPointToRay({0, 600}).direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, FrustumEdgesMapToTheViewportEdges) {
    struct Case {
        float fov;
        int width, height;
    };
    for (const Case c : std::vector<Case>{{60, 800, 600}, {40, 1080, 1920}, {90, 1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.fov << " " << c.width << "x" << c.height);
        camera->fieldOfView = c.fov;
        scene.screen() = {c.width, c.height};
        const float d = 7;
        // The field of view is the vertical one. At 60 degrees and depth 7 the half height is 7 *
        // tan(30) = 4.04, and 800 x 600 widens that to 5.39.
        const float halfHeight = d * std::tan(glm::radians(c.fov) / 2);
        const float halfWidth = halfHeight * static_cast<float>(c.width) / static_cast<float>(c.height);
        const Vec3 centre = node().position() + node().forward() * d;
        ExpectNear(camera->WorldToViewportPoint(centre + node().up() * halfHeight), {0.5f, 1, d});
        ExpectNear(camera->WorldToViewportPoint(centre - node().up() * halfHeight), {0.5f, 0, d});
        ExpectNear(camera->WorldToViewportPoint(centre + node().right() * halfWidth), {1, 0.5f, d});
        ExpectNear(camera->WorldToViewportPoint(centre - node().right() * halfWidth), {0, 0.5f, d});
        // Results here are in pixels, up to 1920, so the tolerance is wider than for viewport
        // values.
        ExpectNear(camera->WorldToScreenPoint(centre + node().right() * halfWidth + node().up() * halfHeight),
                   {static_cast<float>(c.width), static_cast<float>(c.height), d}, 1e-2f);
    }
}

TEST_F(CameraTest, ViewportPointsGoToTheWorldAndBack) {
    // The third point lies outside the picture on both axes: the conversion must extend past the
    // edges without clamping.
    for (const Vec3 v : std::vector<Vec3>{{0.5f, 0.5f, 3}, {0.1f, 0.9f, 20}, {1.3f, -0.2f, 0.5f}, {0, 1, 500}}) {
        const Vec3 world = camera->ViewportToWorldPoint(v);
        ExpectNear(camera->WorldToViewportPoint(world), v, 1e-3f);
        // The ray through that screen point passes through it.
        const Ray ray = camera->ScreenPointToRay({v.x * 800, v.y * 600});
        // The ray starts at the near plane, so the distance along it differs from v.z; projecting
        // onto the unit direction finds it.
        const float t = glm::dot(world - ray.origin, ray.direction);
        // The allowed error grows with depth, to 0.5 units at depth 500.
        EXPECT_NEAR(glm::distance(ray.GetPoint(t), world), 0, 1e-3f * v.z);
    }
}

TEST_F(CameraTest, MatricesPlacePointsWhereTheViewportSays) {
    // The renderer draws with the matrices, the logic picks with the viewport maths: they must agree.
    for (const Vec3 world : std::vector<Vec3>{{0, 0, 0}, {3, -1, 4}, {-2, 5, 30}}) {
        const Vec3 v = camera->WorldToViewportPoint(world);
        ASSERT_GT(v.z, camera->nearClip);
        const Vec4 clip = camera->projectionMatrix() * camera->viewMatrix() * Vec4(world, 1);
        // Dividing by w gives coordinates from -1 to 1, which (n + 1) / 2 turns into the
        // viewport's 0 to 1.
        const Vec3 ndc = Vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) / 2, v.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1) / 2, v.y, 1e-4f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
        // View space has positive z ahead of the camera, so depth needs no change of sign.
        EXPECT_NEAR((camera->viewMatrix() * Vec4(world, 1)).z, v.z, 1e-4f);
    }
}

TEST_F(CameraTest, TargetTextureSetsTheAspect) {
    camera->targetTexture = std::make_shared<Texture>(100, 400);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.25f);
    const float d = 2;
    // 30 degrees is half the default vertical field of view. At depth 2 that gives 2 * 0.577 *
    // 0.25 = 0.289.
    const float halfWidth = d * std::tan(glm::radians(30.0f)) * 0.25f;
    ExpectNear(camera->WorldToViewportPoint(node().position() + node().forward() * d + node().right() * halfWidth), {1, 0.5f, d});
    // With a target texture set, screen points count in its pixels, so {50, 200} is the centre of
    // 100 x 400.
    ExpectNear(camera->ScreenPointToRay({50, 200}).direction, camera->forward());
}

// Records what the camera looks like during the call, and writes one byte to prove that the pixel
// buffer is already there.
struct FakeRenderer final : Renderer {
    void RenderFrame(Scene&) override {}
    void RenderCamera(Camera& camera, Texture& target) override {
        aspectSeen = camera.aspect();
        targetSeen = &target;
        target.pixels[0] = 255;
        target.MarkDirty();
    }
    float aspectSeen = 0;
    Texture* targetSeen = nullptr;
};

TEST_F(CameraTest, RenderToTextureDrawsOnceAtTheTexturesShape) {
    FakeRenderer renderer;
    scene.SetRenderer(&renderer);
    auto target = std::make_shared<Texture>();
    // Only the size is given, so the buffer must be allocated before the renderer writes to it.
    target->width = 64;
    target->height = 32;
    camera->RenderToTexture(target);
    EXPECT_EQ(renderer.targetSeen, target.get());
    EXPECT_FLOAT_EQ(renderer.aspectSeen, 2.0f);
    EXPECT_TRUE(target->renderTarget);
    EXPECT_EQ(target->pixels.size(), 64u * 32u * 4u);
    EXPECT_EQ(target->pixels[0], 255);
    EXPECT_EQ(camera->targetTexture, nullptr);  // back to the screen
    EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
}

TEST_F(CameraTest, RenderToTextureWithoutARendererOnlyMakesTheTarget) {
    auto target = std::make_shared<Texture>(4, 2);
    target->pixels[5] = 9;
    // An unchanged version shows that the texture was not marked as changed when nothing was
    // drawn.
    const uint64_t version = target->version;
    camera->RenderToTexture(target);
    EXPECT_TRUE(target->renderTarget);
    EXPECT_EQ(target->pixels.size(), 4u * 2u * 4u);
    EXPECT_EQ(target->pixels[5], 9);
    EXPECT_EQ(target->version, version);
}

}  // namespace
}  // namespace chiselry

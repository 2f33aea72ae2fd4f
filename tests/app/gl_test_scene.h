#pragma once
// A real offscreen GL context and renderer for the app tests, and a small workshop scene to draw: a camera
// five units in front of the origin looking at it, a unit cube there, an interface root.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>

#include "app/gl_renderer.h"
#include "app/window.h"
#include "platform/assert.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry::apptest {

inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;
inline const Color kClear{0.1f, 0.2f, 0.3f, 1};

// One context for the whole test program, made on first use and never torn down: Mesa leaks a little when
// a context goes, which the leak checker would pin on the test.
struct GlRig {
    GlContext* context;
    GlRenderer* renderer;
};
inline GlRig& Rig() {
    static GlRig rig = [] {
        GlContext* c = CreateContext(true, kWidth, kHeight).release();
        CHISELRY_ASSERT(c != nullptr, "no offscreen GL context: see the log above");
        GlRenderer* r = GlRenderer::Create().release();
        CHISELRY_ASSERT(r != nullptr, "no renderer: see the log above");
        return GlRig{c, r};
    }();
    return rig;
}
inline GlContext& TestContext() { return *Rig().context; }
// Each test starts from the same settings: multisampled, even on a software rasteriser, so that path is
// the one the tests cover (one test also draws without).
inline GlRenderer& TestRenderer() {
    GlRenderer& r = *Rig().renderer;
    r.SetViewCamera(nullptr);
    r.lighting = Lighting{};
    r.samples = 4;
    r.photoSamples = 4;
    r.toWindow = true;
    r.keepStill = true;
    return r;
}

// 24 vertices, so each face has its own normals and a full 0..1 square in both texture channels.
inline MeshRef MakeCube(float size = 1) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "cube";
    mesh->submeshes.emplace_back();
    const float h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        // Two axes across the face; the triangles go clockwise seen from outside.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
        const Vec3 v = glm::cross(n, u);
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const Vec2 c : corners) {
            mesh->positions.push_back((n + u * (c.x * 2 - 1) + v * (c.y * 2 - 1)) * h);
            mesh->normals.push_back(n);
            mesh->uv0.push_back(c);
            mesh->uv1.push_back(c);
        }
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->submeshes[0].push_back(base + i);
    }
    return mesh;
}

inline MaterialRef MakeMaterial(Color color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

struct TestScene {
    Scene scene;
    Camera& camera;
    Node& cube;
    MeshRenderer& cubeRenderer;
    UIRoot& ui;

    TestScene()
        : camera(scene.CreateNode("camera").Add<Camera>()),
          cube(scene.CreateNode("cube")),
          cubeRenderer(cube.Add<MeshRenderer>()),
          ui(scene.CreateNode("ui").Add<UIRoot>()) {
        TestRenderer();
        scene.screen() = {kWidth, kHeight};
        camera.node().SetPosition({0, 0, -5});
        camera.clearColor = kClear;
        cubeRenderer.mesh = MakeCube();
        cubeRenderer.materials = {MakeMaterial({0.85f, 0.25f, 0.2f, 1})};
        cube.SetLocalEulerAngles({20, 35, 0});
    }

    Node& AddRect(Node& parent, Vec2 anchoredPosition, Vec2 size) {
        Node& n = parent.AddChild("rect");
        auto& r = n.Add<RectTransform>();
        r.anchoredPosition = anchoredPosition;
        r.size = size;
        return n;
    }
    Node& AddRect(Vec2 anchoredPosition, Vec2 size) { return AddRect(ui.node(), anchoredPosition, size); }

    // Draws one frame and reads it back.
    Texture Frame() {
        GlRenderer& r = *Rig().renderer;
        r.RenderFrame(scene);
        Texture out;
        EXPECT_TRUE(r.ReadLastFrame(out));
        return out;
    }
};

struct Rgba {
    int r, g, b, a;
};

inline Rgba PixelAt(const Texture& t, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
    return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
}
inline Rgba PixelAt(const Texture& t, Vec2 p) { return PixelAt(t, static_cast<int>(p.x), static_cast<int>(p.y)); }

inline bool Near(Rgba p, Color c, int tolerance = 3) {
    const auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - byte(c.r)) <= tolerance && std::abs(p.g - byte(c.g)) <= tolerance &&
           std::abs(p.b - byte(c.b)) <= tolerance;
}

inline int CountNear(const Texture& t, Color c, int tolerance = 3) {
    int n = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) n += Near(PixelAt(t, x, y), c, tolerance);
    return n;
}

inline std::ostream& operator<<(std::ostream& os, Rgba p) { return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")"; }

}  // namespace chiselry::apptest

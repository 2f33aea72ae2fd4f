// TEMPORARY: dumps frames to look at.
#include <gtest/gtest.h>
#include "app/png.h"
#include "gl_test_scene.h"
#include "platform/image.h"
#include "platform/outline.h"
#include "platform/particle_system.h"
#include "platform/text.h"
namespace chiselry::apptest {
// Draws a cube with an outline, filled images, text and particles, then saves the frame, two
// enlarged cuttings and a photo under /tmp. The assertions cover only the saving; how the pictures
// look is left to the eye.
TEST(Look, Dump) {
    TestScene t;
    t.camera.clearColor = {0.16f, 0.13f, 0.12f, 1};
    t.cubeRenderer.materials = {MakeMaterial({0.76f, 0.56f, 0.36f, 1})};
    auto& o = t.cube.Add<Outline>(); o.color = {1, 0.85f, 0.2f, 1}; o.width = 6;
    Node& panel = t.AddRect({-300, 700}, {300, 200});
    panel.Add<Image>().color = {0.2f, 0.8f, 0.3f, 1};
    Node& ring = t.AddRect({300, 700}, {200, 200});
    auto& ri = ring.Add<Image>(); ri.color = {1, 1, 1, 0.9f}; ri.fillMethod = Image::FillMethod::Radial360; ri.fillAmount = 0.62f;
    Node& label = t.AddRect({0, -600}, {900, 300});
    auto& text = label.Add<Text>(); text.text = "Chiselry"; text.fontSize = 160; text.color = {1, 1, 1, 1};
    Node& small = t.AddRect({0, -800}, {1000, 200});
    auto& st = small.Add<Text>(); st.text = "Small text, 36 units: Quick brown fox — 1234 €"; st.fontSize = 36; st.color = {1, 1, 1, 1};
    Node& rot = t.AddRect({0, 400}, {600, 120});
    rot.SetLocalEulerAngles({0, 0, 10});
    rot.Add<Image>().color = {0.1f, 0.1f, 0.1f, 0.6f};
    // The label is a child of the tilted panel, so it takes over the 10 degree turn without one of
    // its own.
    Node& rl = t.AddRect(rot, {0, 0}, {600, 120});
    auto& rt = rl.Add<Text>(); rt.text = "Tilted bold"; rt.bold = true; rt.fontSize = 72; rt.color = {1, 0.9f, 0.4f, 1};
    Node& emitter = t.scene.CreateNode("spray"); emitter.SetPosition({1.2f, 1.2f, 0});
    // With zero speed and a lifetime of 10 the 40 particles stay where they start and are still
    // there when the frame is drawn.
    auto& ps = emitter.Add<ParticleSystem>(); ps.startColor = {0.3f, 0.6f, 1, 1}; ps.startSpeed = 0; ps.startSize = 0.15f; ps.shapeRadius = 0.5f; ps.startLifetime = 10; ps.Emit(40);
    Texture f = t.Frame();
    ASSERT_TRUE(SavePng("/tmp/look_frame.png", f));
    // Enlarges by repeating pixels: with k = 4, output columns 0 to 3 read x0 and 4 to 7 read x0 +
    // 1, so 160 by 120 becomes 640 by 480. The rectangle has to lie inside f, as the indices are
    // not checked.
    auto crop = [&](int x0, int y0, int w, int h, int k, const char* path) {
        Texture c(w * k, h * k);
        for (int y = 0; y < h * k; ++y) for (int x = 0; x < w * k; ++x)
            for (int i = 0; i < 4; ++i) c.pixels[(size_t(y) * w * k + x) * 4 + i] = f.pixels[(size_t(y0 + y / k) * f.width + x0 + x / k) * 4 + i];
        ASSERT_TRUE(SavePng(path, c));
    };
    crop(120, 360, 160, 120, 4, "/tmp/look_crop_cube.png");
    crop(70, 60, 400, 120, 2, "/tmp/look_crop_text.png");
    auto photo = std::make_shared<Texture>(800, 800); photo->depthBits = 24;
    t.scene.SetRenderer(&TestRenderer());
    t.camera.RenderToTexture(photo);
    ASSERT_TRUE(SavePng("/tmp/look_photo.png", *photo));
}
}

/*
 * Draws one scene with two renderers, one that may reuse a kept picture of whatever stays still
 * and one with keepStill off, and requires the two frames to be equal pixel for pixel. Room builds
 * the scene, Step turns the cube and draws a frame with both renderers, and ExpectSame compares
 * what was read back. Reuse starts only after a run of unchanged frames, so tests that need it
 * call Settle first. Both renderers outlive the rooms: Room's constructor sets their samples and
 * lighting afresh, but a test that switches keepStill has to switch it back itself.
 */
#include "app/still_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gl_test_scene.h"
#include "platform/outline.h"
#include "platform/particle_system.h"

namespace chiselry::apptest {
namespace {

// A renderer that never keeps a still picture, on the test context: the frame every kept one must match.
GlRenderer& Reference() {
    // Built on the first call and then shared by all tests in the program. The pointer is never
    // deleted, so no renderer is torn down during static destruction.
    static GlRenderer* reference = [] {
        (void)Rig();
        GlRenderer* r = GlRenderer::Create().release();
        CHISELRY_ASSERT(r != nullptr, "no renderer: see the log above");
        r->keepStill = false;
        return r;
    }();
    return *reference;
}

// A 4 by 4 texture of one colour. Pixels are four bytes each, so the loop takes 16 steps of four
// through 64 bytes.
TextureRef Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto tex = std::make_shared<Texture>(4, 4);
    for (size_t i = 0; i < tex->pixels.size(); i += 4) tex->pixels[i] = r, tex->pixels[i + 1] = g, tex->pixels[i + 2] = b, tex->pixels[i + 3] = a;
    return tex;
}

// Lighting belongs to the renderer and not to the scene, so it has to be set twice. If only one
// were changed, the frames would differ for a reason that has nothing to do with the kept picture.
void SetBothLightings(const Lighting& light) {
    Rig().renderer->lighting = light;
    Reference().lighting = light;
}

// A small room: a wall and a textured, painted floor, a post in front of the turning cube, three chips
// of one kind (drawn as a batch), an outlined box, a see-through pane and a cloud of particles. Only the
// test scene's cube turns, each frame.
struct Room : TestScene {
    // The base class is built before these members, so Box can already use the scene here. The
    // references point at nodes the scene holds; a test that destroys one must not touch its
    // reference again.
    Node& wall = Box("wall", {0, 0, 2}, {20, 20, 0.1f}, {0.5f, 0.5f, 0.55f, 1});
    Node& floor = Box("floor", {0, -2, 0}, {20, 0.1f, 20}, {1, 1, 1, 1});
    Node& post = Box("post", {0.3f, 0.2f, -1}, {0.3f, 2, 0.3f}, {0.2f, 0.6f, 0.3f, 1});
    Node& boxed = Box("outlined", {-0.9f, 1.5f, 0}, {0.6f, 0.6f, 0.6f}, {0.3f, 0.3f, 0.8f, 1});
    Node& pane = Box("pane", {0.8f, -1, -1}, {1, 1, 0.05f}, {0.9f, 0.9f, 0.2f, 0.5f});
    // One mesh and one material shared by the three chips; a later chip given the same two
    // pointers counts as the same kind.
    MeshRef chip = MakeCube(0.3f);
    MaterialRef wood = MakeMaterial({0.7f, 0.5f, 0.3f, 1});
    Node* chips[3] = {};
    // The cube's second Euler angle. It grows by 7 with each Step and is never wrapped, so no two
    // neighbouring frames show the cube in the same pose.
    float turn = 0;

    // Both renderers get the same sample count, since edges smoothed differently would never
    // compare equal. Resetting the lighting here keeps one test's light out of the next.
    explicit Room(int samples) {
        // A quarter of the window's pixels: the frames are drawn twice over, many times.
        scene.screen() = {kWidth / 2, kHeight / 2};
        Rig().renderer->samples = samples;
        Reference().samples = samples;
        SetBothLightings({});
        cube.SetPosition({0, 0, 0.5f});
        floor.Get<MeshRenderer>()->materials[0]->texture = Solid(200, 150, 90, 255);
        floor.Get<MeshRenderer>()->materials[0]->paintTexture = Solid(20, 30, 230, 120);
        auto& outline = boxed.Add<Outline>();
        outline.color = {1, 1, 0, 1};
        outline.width = 5;
        for (int i = 0; i < 3; ++i) {
            Node& n = scene.CreateNode("chip");
            n.SetPosition({-1.1f + 0.5f * static_cast<float>(i), -1.6f, -1});
            n.SetLocalEulerAngles({10.0f * static_cast<float>(i), 30, 0});
            auto& r = n.Add<MeshRenderer>();
            r.mesh = chip;
            r.materials = {wood};
            chips[i] = &n;
        }
        auto& particles = scene.CreateNode("dust").Add<ParticleSystem>();
        // With no start speed and a lifetime of a million, the 80 particles neither fly off nor
        // run out while a test draws its frames.
        particles.startSpeed = 0;
        particles.shapeRadius = 1.5f;
        particles.startLifetime = 1e6f;
        particles.Emit(80);
    }

    Node& Box(const char* name, Vec3 position, Vec3 scale, Color color) {
        Node& n = scene.CreateNode(name);
        n.SetPosition(position);
        n.SetLocalScale(scale);
        auto& r = n.Add<MeshRenderer>();
        r.mesh = MakeCube();
        r.materials = {MakeMaterial(color)};
        return n;
    }
};

struct Difference {
    int pixels = 0;   // that differ at all
    int largest = 0;  // channel difference
};

// Counts a pixel once however many of its channels differ. For 10, 20, 30, 255 against 10, 23, 29,
// 255 the differences are 0, 3, 1 and 0, so pixels grows by one and largest becomes at least 3.
// Only the length of the shorter buffer is walked, so callers must check the sizes first.
Difference Compare(const Texture& a, const Texture& b) {
    Difference d;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i += 4) {
        int most = 0;
        for (size_t k = 0; k < 4; ++k) most = std::max(most, std::abs(a.pixels[i + k] - b.pixels[i + k]));
        d.pixels += most > 0;
        d.largest = std::max(d.largest, most);
    }
    return d;
}

// One frame of the room: the cube turns, then both renderers draw it.
struct Framed {
    // The picture from the renderer under test, then the one from the reference.
    Texture kept, drawn;
    GlRenderer::FrameStats stats;
};
// The cube is turned once, before either renderer draws, so both see the same pose. After the
// return, Reference().lastFrame() still describes this same frame, and the tests read it until the
// next Step.
Framed Step(Room& room) {
    room.turn += 7;
    room.cube.SetLocalEulerAngles({20, room.turn, 0});
    Framed f;
    GlRenderer& kept = *Rig().renderer;
    kept.RenderFrame(room.scene);
    EXPECT_TRUE(kept.ReadLastFrame(f.kept));
    // Copied out, so the numbers stay with this frame when later ones are drawn.
    f.stats = kept.lastFrame();
    Reference().RenderFrame(room.scene);
    EXPECT_TRUE(Reference().ReadLastFrame(f.drawn));
    return f;
}

// Frames enough for the still part to be kept and drawn from.
void Settle(Room& room) {
    // Three frames more than kSteadyFrames. The pictures are dropped, but the checks inside Step
    // that each frame could be read back still count.
    for (int i = 0; i < StillLayer::kSteadyFrames + 3; ++i) (void)Step(room);
}

// The match is exact, with no tolerance. A failed ASSERT leaves only this function, so the calling
// test goes on with its next frame.
void ExpectSame(const Framed& f, const std::string& when) {
    ASSERT_EQ(f.kept.width, f.drawn.width) << when;
    ASSERT_EQ(f.kept.height, f.drawn.height) << when;
    const Difference d = Compare(f.kept, f.drawn);
    EXPECT_EQ(d.pixels, 0) << when << ": pixels differ by up to " << d.largest;
}

// Each sample count gets its own room, settled anew, because the constructor changes the samples
// of both renderers.
TEST(StillLayerTest, SteadyFramesDrawOnlyWhatMovesAndMatchFramesDrawnWhole) {
    for (const int samples : {1, 4}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        Room room(samples);
        Settle(room);
        for (int i = 0; i < 5; ++i) {
            const Framed f = Step(room);
            ExpectSame(f, "frame " + std::to_string(i));
            EXPECT_FALSE(f.stats.stillRebuilt);
            EXPECT_GT(f.stats.stillDraws, 0) << "the room is kept";
            // The turning cube and the see-through pane are drawn each frame; the rest comes from the copy.
            EXPECT_LT(f.stats.meshDraws, Reference().lastFrame().meshDraws);
        }
    }
}

// Each change is made to a freshly settled room, so no case depends on the one before. The table
// separates changes that spoil the kept picture from those that can be drawn over it or leave it
// alone.
TEST(StillLayerTest, EveryChangeToWhatIsKeptShowsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Room&)> change;
        bool rebuilds;  // the kept picture has to go: something in it changed
    };
    const Case cases[] = {
        {"a kept mesh moves", [](Room& r) { r.post.SetPosition({-0.3f, 0.2f, -1}); }, true},
        {"a batched chip turns", [](Room& r) { r.chips[1]->SetLocalEulerAngles({0, 75, 0}); }, true},
        {"a kept mesh is edited",
         [](Room& r) {
             Mesh& m = *r.post.Get<MeshRenderer>()->mesh;
             for (Vec3& p : m.positions) p.x *= 2;
             // The renderer component still holds the same mesh pointer, so the edit has to be
             // announced.
             m.MarkDirty();
         },
         true},
        {"a kept draw gets another mesh", [](Room& r) { r.post.Get<MeshRenderer>()->mesh = MakeCube(0.5f); }, true},
        {"a kept material's colour", [](Room& r) { r.wall.Get<MeshRenderer>()->materials[0]->color = {0.8f, 0.2f, 0.2f, 1}; }, true},
        {"a kept material's gloss", [](Room& r) { r.wall.Get<MeshRenderer>()->materials[0]->smoothness = 0.9f; }, true},
        {"a kept material's grain", [](Room& r) { r.wall.Get<MeshRenderer>()->materials[0]->grain = Grain::Wood; }, true},
        {"a kept draw gets another material", [](Room& r) { r.wall.Get<MeshRenderer>()->materials = {MakeMaterial({0.1f, 0.7f, 0.7f, 1})}; }, true},
        {"a kept material turns see-through", [](Room& r) { r.post.Get<MeshRenderer>()->materials[0]->color.a = 0.4f; }, true},
        {"a kept texture is redrawn",
         [](Room& r) {
             Texture& t = *r.floor.Get<MeshRenderer>()->materials[0]->texture;
             // Only green changes: the floor's 200, 150, 90 becomes 200, 250, 90.
             for (size_t i = 0; i < t.pixels.size(); i += 4) t.pixels[i + 1] = 250;
             t.MarkDirty();
         },
         true},
        {"a kept paint layer is painted",
         [](Room& r) {
             Texture& t = *r.floor.Get<MeshRenderer>()->materials[0]->paintTexture;
             // The first paint pixel goes from 20, 30, 230 at alpha 120 to an opaque 255, 255,
             // 230. Only that one pixel is marked, so even the smallest rectangle has to spoil the
             // kept picture.
             t.pixels[0] = t.pixels[1] = 255, t.pixels[3] = 255;
             t.MarkDirty({0, 0, 1, 1});
         },
         true},
        {"a kept texture is replaced", [](Room& r) { r.floor.Get<MeshRenderer>()->materials[0]->texture = Solid(40, 200, 40, 255); }, true},
        {"a kept draw is hidden", [](Room& r) { r.post.Get<MeshRenderer>()->visible = false; }, true},
        {"a kept draw is switched off", [](Room& r) { r.post.Get<MeshRenderer>()->SetEnabled(false); }, true},
        {"a kept node goes inactive", [](Room& r) { r.wall.SetActive(false); }, true},
        {"a kept node is destroyed",
         [](Room& r) {
             // From here on r.post refers to a destroyed node. The rest of the case only turns the
             // cube, so nothing reaches for it.
             r.scene.Destroy(r.post);
             r.scene.RunFrame(0);
         },
         true},
        {"a kept draw loses its mesh", [](Room& r) { r.post.Get<MeshRenderer>()->mesh = nullptr; }, true},
        {"the camera moves", [](Room& r) { r.camera.node().SetPosition({0.1f, 0.05f, -5}); }, true},
        {"the camera turns", [](Room& r) { r.camera.node().SetLocalEulerAngles({0, 2, 0}); }, true},
        {"the camera's clear colour", [](Room& r) { r.camera.clearColor = {0.3f, 0.1f, 0.1f, 1}; }, true},
        {"the screen's size", [](Room& r) { r.scene.screen() = {kWidth / 2 - 30, kHeight / 2}; }, true},
        {"the light", [](Room&) {
             // The one change made to the renderers and not to the room. The next Room undoes it,
             // and so does the reset at the end of the test.
             Lighting light;
             light.intensity = 0.6f;
             light.direction = glm::normalize(Vec3(-0.3f, -0.9f, 0.3f));
             SetBothLightings(light);
         }, true},
        {"a new mesh joins", [](Room& r) { r.Box("newcomer", {-0.5f, -0.5f, -1.5f}, {0.4f, 0.4f, 0.4f}, {1, 0.4f, 0.8f, 1}); }, false},
        {"a new chip joins the kind", [](Room& r) {
             // It has the mesh and material of the kept chips, yet it must be drawn apart from
             // them at first, without spoiling their picture.
             Node& n = r.scene.CreateNode("chip");
             n.SetPosition({0.6f, -1.4f, -1});
             auto& c = n.Add<MeshRenderer>();
             c.mesh = r.chip;
             c.materials = {r.wood};
         }, false},
        {"the outline is switched off", [](Room& r) { r.boxed.Get<Outline>()->SetEnabled(false); }, false},
        {"a photo is taken in between",
         [](Room& r) {
             // The same renderer and camera draw into a target of another size between two frames;
             // the kept picture has to survive that and still be used.
             Texture photo(200, 200);
             photo.depthBits = 24;
             Rig().renderer->RenderCamera(r.camera, photo);
         },
         false},
    };
    for (const int samples : {1, 4})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << samples << " samples");
        Room room(samples);
        Settle(room);
        c.change(room);
        bool rebuilt = false;
        for (int i = 0; i < StillLayer::kSteadyFrames + 3; ++i) {
            const Framed f = Step(room);
            ExpectSame(f, "frame " + std::to_string(i) + " after the change");
            // The first frame after the change may either skip the kept picture or draw it anew.
            // What it may not do is use the old one as it was.
            if (i == 0 && c.rebuilds) {
                EXPECT_TRUE(f.stats.stillDraws == 0 || f.stats.stillRebuilt) << "not drawn from the old picture";
            }
            // Gathered over the whole run, so a case marked false fails if even one frame draws
            // the still picture again. That includes taking a newcomer in during these frames.
            rebuilt |= f.stats.stillRebuilt;
        }
        EXPECT_EQ(rebuilt, c.rebuilds) << "the still picture drawn again";
        EXPECT_GT(Step(room).stats.stillDraws, 0) << "kept again once it stays put";
    }
    SetBothLightings({});
}

// Starts from an unsettled room, so the frames before the first kept picture are compared too.
TEST(StillLayerTest, WhatKeepsChangingIsNeverKept) {
    Room room(1);
    // Everything but the cube is still; the cube turns every frame.
    for (int i = 0; i < 3 * StillLayer::kSteadyFrames; ++i) {
        const Framed f = Step(room);
        ExpectSame(f, "frame " + std::to_string(i));
        const int all = Reference().lastFrame().meshDraws;
        // Frames that draw the kept picture are left out, since their mesh draws may include the
        // still part. In the others at least two draws must remain; fewer would mean the turning
        // cube or the see-through pane had gone into the picture.
        if (f.stats.stillDraws > 0 && !f.stats.stillRebuilt) {
            EXPECT_GE(f.stats.meshDraws, 2) << "the cube and the pane, of " << all;
        }
    }
    // A moving camera keeps nothing until it stops.
    for (int i = 0; i < 2 * StillLayer::kSteadyFrames; ++i) {
        room.camera.node().SetPosition({0.05f * static_cast<float>(i), 0, -5});
        const Framed f = Step(room);
        ExpectSame(f, "moving camera, frame " + std::to_string(i));
        // At i = 0 the camera is put at x = 0, which may be no move at all, so the kept picture
        // may still serve. From i = 1 on, x grows by 0.05 a frame.
        if (i > 0) {
            EXPECT_EQ(f.stats.stillDraws, 0);
        }
    }
}

// A moved mesh has to wait longer than kSteadyFrames before it rejoins. The count of kept draws
// tells where it is: one less while the post is drawn live, the full number once it is back.
TEST(StillLayerTest, WhatHasMovedIsKeptOnlyOnceItHasSettled) {
    Room room(1);
    Settle(room);
    const int kept = Step(room).stats.stillDraws;
    room.post.SetPosition({-0.4f, 0.2f, -1});
    for (int i = 0; i < StillLayer::kSteadyFrames + 3; ++i) (void)Step(room);
    EXPECT_EQ(Step(room).stats.stillDraws, kept - 1) << "the post stays out a while";
    GlRenderer& renderer = *Rig().renderer;
    // Only the renderer under test draws during this long wait, as nothing is compared until the
    // end.
    for (int i = 0; i < StillLayer::kSettledFrames + StillLayer::kJoinEvery; ++i) {
        // The cube has to go on turning as it does in Step. Left alone, it could settle as well
        // and push the count past kept.
        room.turn += 7;
        room.cube.SetLocalEulerAngles({20, room.turn, 0});
        renderer.RenderFrame(room.scene);
    }
    const Framed f = Step(room);
    EXPECT_EQ(f.stats.stillDraws, kept) << "and is kept again once settled";
    ExpectSame(f, "settled");
}

// The post moves while nothing is being kept, so a picture left from before would show it in its
// old place. Comparing from the very first frame after switching on again catches that.
TEST(StillLayerTest, TurnedOffDrawsEverythingAndTurnedOnAgainStartsAfresh) {
    Room room(1);
    Settle(room);
    Rig().renderer->keepStill = false;
    room.post.SetPosition({-0.6f, 0, -1});  // unseen by the kept picture's bookkeeping
    Framed f = Step(room);
    ExpectSame(f, "turned off");
    EXPECT_EQ(f.stats.stillDraws, 0);
    // The renderer is shared with the other tests, so this has to be on again before the test
    // ends.
    Rig().renderer->keepStill = true;
    for (int i = 0; i < StillLayer::kSteadyFrames + 3; ++i) ExpectSame(Step(room), "turned on, frame " + std::to_string(i));
    EXPECT_GT(Step(room).stats.stillDraws, 0);
}

}  // namespace
}  // namespace chiselry::apptest

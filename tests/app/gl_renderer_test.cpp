#include "app/gl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/edge_smoothing.h"
#include "gl_test_scene.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/outline.h"
#include "platform/paint/painting_set.h"
#include "platform/particle_system.h"
#include "platform/text.h"
#include "temp_dir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace chiselry::apptest {
namespace {

const Vec2 kCentre{kWidth / 2.0f, kHeight / 2.0f};

bool IsClear(Rgba p) { return Near(p, kClear); }

// Pixels of two pictures of one size where some channel differs by more than `tolerance`.
int CountDiffering(const Texture& a, const Texture& b, int tolerance) {
    int differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int most = 0;
        for (size_t k = 0; k < 4; ++k) most = std::max(most, std::abs(a.pixels[i + k] - b.pixels[i + k]));
        differ += most > tolerance;
    }
    return differ;
}

TEST(GlRendererTest, FrameShowsTheLitMeshWithTheInterfaceOnTop) {
    for (const int samples : {4, 1}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        TestScene t;
        TestRenderer().samples = samples;
        Node& panel = t.AddRect({-300, 700}, {300, 200});
        panel.Add<Image>().color = {0.2f, 0.8f, 0.3f, 1};
        Node& label = t.AddRect({0, -600}, {900, 300});
        auto& text = label.Add<Text>();
        text.text = "Chiselry";
        text.fontSize = 160;
        text.color = {1, 1, 1, 1};

        const Texture frame = t.Frame();
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);

        const Rgba centre = PixelAt(frame, kCentre);
        EXPECT_FALSE(IsClear(centre)) << centre;
        EXPECT_GT(centre.r, centre.g + 40) << "the cube's red material, lit: " << centre;
        EXPECT_TRUE(IsClear(PixelAt(frame, 5, 5)));

        const Vec2 panelCentre = t.ui.UIToScreen(panel.Get<RectTransform>()->centreInRoot());
        EXPECT_TRUE(Near(PixelAt(frame, panelCentre), {0.2f, 0.8f, 0.3f, 1})) << PixelAt(frame, panelCentre);
        // Just outside the panel (150 interface units = 75 pixels from its centre) the clear colour shows.
        EXPECT_TRUE(IsClear(PixelAt(frame, panelCentre + Vec2(80, 0))));

        // The label: white glyph pixels inside its rectangle, but far from filling it.
        const Vec2 lo = t.ui.UIToScreen(Vec2(-450, -750)), hi = t.ui.UIToScreen(Vec2(450, -450));
        int white = 0, inside = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x, ++inside)
                white += Near(PixelAt(frame, x, y), {1, 1, 1, 1}, 10);
        EXPECT_GT(white, 800);
        EXPECT_LT(white, inside / 2);
    }
}

TEST(GlRendererTest, InterfaceFollowsHierarchyOrderScaleAndFill) {
    TestScene t;
    t.cube.SetActive(false);
    const Color under{1, 0, 0, 1}, over{0, 0, 1, 1};
    t.AddRect({0, 0}, {400, 400}).Add<Image>().color = under;
    Node& top = t.AddRect({0, 0}, {400, 400});
    top.Add<Image>().color = over;
    top.SetLocalScale({0.5f, 0.5f, 1});
    Node& bar = t.AddRect({0, 600}, {400, 100});
    auto& fill = bar.Add<Image>();
    fill.color = {1, 1, 0, 1};
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0.25f;

    const Texture frame = t.Frame();
    EXPECT_TRUE(Near(PixelAt(frame, kCentre), over)) << "the later sibling covers the earlier one";
    // Scaled to half: 100 units from the centre the earlier image shows again (50 pixels at this size).
    EXPECT_TRUE(Near(PixelAt(frame, kCentre + Vec2(75, 0)), under)) << PixelAt(frame, kCentre + Vec2(75, 0));
    const Vec2 barLeft = t.ui.UIToScreen({-180, 600}), barRight = t.ui.UIToScreen({20, 600});
    EXPECT_TRUE(Near(PixelAt(frame, barLeft), {1, 1, 0, 1})) << "a quarter filled from the left";
    EXPECT_TRUE(IsClear(PixelAt(frame, barRight)));
}

TEST(GlRendererTest, InactiveAndDisabledInterfaceIsNotDrawn) {
    TestScene t;
    t.cube.SetActive(false);
    Node& hidden = t.AddRect({0, 0}, {400, 400});
    hidden.Add<Image>().color = {1, 0, 0, 1};
    hidden.SetActive(false);
    t.AddRect({0, 500}, {400, 400}).Add<Image>().SetEnabled(false);
    const Texture frame = t.Frame();
    EXPECT_TRUE(IsClear(PixelAt(frame, kCentre)));
    EXPECT_TRUE(IsClear(PixelAt(frame, t.ui.UIToScreen({0, 500}))));
}

TEST(GlRendererTest, BaseTextureAndPaintLayerColourTheSurface) {
    const auto solid = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        auto tex = std::make_shared<Texture>(4, 4);
        for (size_t i = 0; i < tex->pixels.size(); i += 4) {
            tex->pixels[i] = r, tex->pixels[i + 1] = g, tex->pixels[i + 2] = b, tex->pixels[i + 3] = a;
        }
        return tex;
    };
    struct Case {
        const char* name;
        TextureRef texture, paint;
        int dominant;  // 0 red, 1 green, 2 blue
    };
    const Case cases[] = {
        {"base texture", solid(30, 220, 40, 255), nullptr, 1},
        {"opaque paint over it", solid(30, 220, 40, 255), solid(20, 30, 230, 255), 2},
        {"clear paint leaves the base", solid(30, 220, 40, 255), solid(230, 20, 20, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        auto material = MakeMaterial({1, 1, 1, 1});
        material->texture = c.texture;
        material->paintTexture = c.paint;
        t.cubeRenderer.materials = {material};
        const Rgba p = PixelAt(t.Frame(), kCentre);
        const int channel[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k) {
            if (k == c.dominant) continue;
            EXPECT_GT(channel[c.dominant], channel[k] + 60) << p;
        }
    }
}

TEST(GlRendererTest, PaintShowsOnThePaintedPartOnlyInTheFrameAndThePhoto) {
    // Two cubes sharing their materials, the paint slot 1 holding every face, each face its own uv1 chart.
    TestScene t;
    const auto charted = [] {
        MeshRef m = MakeCube();
        for (size_t i = 0; i < m->positions.size(); ++i) {
            const float face = static_cast<float>(i / 4);
            m->uv1[i] = Vec2(std::fmod(face, 3.0f) / 3, std::floor(face / 3) / 2) + m->uv0[i] * Vec2(0.3f, 0.45f) + 0.01f;
        }
        m->submeshes.insert(m->submeshes.begin(), std::vector<uint32_t>{});
        return m;
    };
    const MaterialRef base = MakeMaterial({0.9f, 0.85f, 0.8f, 1}), skin = MakeMaterial({0.9f, 0.85f, 0.8f, 1});
    t.cube.SetLocalEulerAngles({0, 0, 0});
    t.cube.SetPosition({-0.8f, 0, 0});
    t.cubeRenderer.mesh = charted();
    t.cubeRenderer.materials = {base, skin};
    Node& twin = t.scene.CreateNode("twin");
    twin.SetPosition({0.8f, 0, 0});
    auto& twinRenderer = twin.Add<MeshRenderer>();
    twinRenderer.mesh = t.cubeRenderer.mesh;
    twinRenderer.materials = {base, skin};
    t.scene.SetRenderer(&TestRenderer());

    const Vec2 onCube = Vec2(t.camera.WorldToScreenPoint({-0.8f, 0, -0.5f})), onTwin = Vec2(t.camera.WorldToScreenPoint({0.8f, 0, -0.5f}));
    const Texture bare = t.Frame();
    PaintingSet set = AddPaintingSet(t.cube, 1, 256);
    ASSERT_TRUE(set.texture->Paint({-0.8f, 0, -0.5f}, 0.3f, {0.1f, 0.2f, 0.95f, 1}));
    const Texture painted = t.Frame();
    const Rgba before = PixelAt(bare, onCube), after = PixelAt(painted, onCube);
    EXPECT_GT(after.b, after.r + 60) << before << " -> " << after;
    EXPECT_LT(after.r, before.r - 60);
    const Rgba twinBefore = PixelAt(bare, onTwin), twinAfter = PixelAt(painted, onTwin);
    EXPECT_EQ(twinAfter.r, twinBefore.r) << "the twin shares the material, not the paint";
    EXPECT_EQ(twinAfter.b, twinBefore.b);

    // A second dab beside the first reaches the screen through the changed rectangle alone.
    set.texture->Paint({-0.8f, 0.35f, -0.5f}, 0.1f, {0.95f, 0.1f, 0.1f, 1});
    const Vec2 dab = Vec2(t.camera.WorldToScreenPoint({-0.8f, 0.35f, -0.5f}));
    const Rgba red = PixelAt(t.Frame(), dab);
    EXPECT_GT(red.r, red.b + 60) << red;

    auto photo = std::make_shared<Texture>(kWidth, kHeight);
    t.camera.RenderToTexture(photo);
    const Rgba shot = PixelAt(*photo, onCube);
    EXPECT_GT(shot.b, shot.r + 60) << "the photo shows the paint: " << shot;
}

TEST(GlRendererTest, OutlineRingsTheSilhouetteAndHonoursItsMode) {
    const Color yellow{1, 1, 0, 1};
    struct Case {
        OutlineMode mode;
        bool wall;
        bool ringSeen;
    };
    const Case cases[] = {
        {OutlineMode::All, false, true},
        {OutlineMode::VisibleOnly, false, true},
        {OutlineMode::All, true, true},
        {OutlineMode::VisibleOnly, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible only " << (c.mode == OutlineMode::VisibleOnly) << ", wall " << c.wall);
        TestScene t;
        t.cube.SetLocalEulerAngles({0, 0, 0});
        if (c.wall) {
            Node& wall = t.scene.CreateNode("wall");
            wall.SetPosition({0, 0, -2});
            wall.SetLocalScale({20, 20, 0.1f});
            auto& r = wall.Add<MeshRenderer>();
            r.mesh = MakeCube();
            r.materials = {MakeMaterial({0.5f, 0.5f, 0.5f, 1})};
        }
        auto& outline = t.cube.Add<Outline>();
        outline.color = yellow;
        outline.width = 6;
        outline.mode = c.mode;
        const Texture frame = t.Frame();
        EXPECT_EQ(CountNear(frame, yellow, 8) > 0, c.ringSeen);
        if (c.wall || !c.ringSeen) continue;
        // Along the middle row: the ring starts where the cube's face ends and is about 6 pixels wide.
        int edge = 0;
        while (edge < kWidth && IsClear(PixelAt(frame, edge, kHeight / 2))) ++edge;
        ASSERT_LT(edge, kWidth / 2);
        int ring = 0;
        for (int x = edge; x < edge + 12; ++x) ring += Near(PixelAt(frame, x, kHeight / 2), yellow, 60);
        EXPECT_GE(ring, 5);
        EXPECT_LE(ring, 7);
        EXPECT_FALSE(Near(PixelAt(frame, edge + 12, kHeight / 2), yellow, 60)) << "the cube itself shows inside";

        outline.SetEnabled(false);
        EXPECT_EQ(CountNear(t.Frame(), yellow, 8), 0) << "switched off";
    }
}

TEST(GlRendererTest, ParticlesShowAsDotsFacingTheCamera) {
    TestScene t;
    t.cube.SetActive(false);
    Node& emitter = t.scene.CreateNode("spray");
    emitter.SetPosition({1, 1, 0});
    auto& particles = emitter.Add<ParticleSystem>();
    particles.startColor = {0.1f, 0.9f, 0.2f, 1};
    particles.startSpeed = 0;
    particles.startSize = 0.4f;
    particles.startLifetime = 10;
    particles.Emit(5);
    ASSERT_EQ(particles.particleCount(), 5);

    const Texture frame = t.Frame();
    const Rgba p = PixelAt(frame, Vec2(t.camera.WorldToScreenPoint({1, 1, 0})));
    EXPECT_GT(p.g, 150) << p;
    EXPECT_LT(p.r, 80) << p;
    EXPECT_EQ(TestRenderer().lastFrame().particles, 5);
    // Round: the corner of the quad the dot is drawn on stays clear.
    const float halfPixels = 0.2f / (5 * std::tan(glm::radians(30.0f))) * kHeight / 2;
    EXPECT_TRUE(IsClear(PixelAt(frame, Vec2(t.camera.WorldToScreenPoint({1, 1, 0})) + Vec2(halfPixels * 0.9f))));
}

// The photo camera leaves the confetti out: a photo of the piece, not of the celebration around it.
TEST(GlRendererTest, ACameraThatLeavesParticlesOutDrawsNoneOfThem) {
    TestScene t;
    t.cube.SetActive(false);
    t.scene.SetRenderer(&TestRenderer());
    Node& emitter = t.scene.CreateNode("confetti");
    auto& particles = emitter.Add<ParticleSystem>();
    particles.startColor = {0.1f, 0.9f, 0.2f, 1};
    particles.startSpeed = 0;
    particles.startSize = 0.6f;
    particles.startLifetime = 10;
    particles.Emit(3);
    for (const bool draws : {true, false}) {
        SCOPED_TRACE(draws ? "drawn" : "left out");
        t.camera.drawsParticles = draws;
        auto photo = std::make_shared<Texture>(200, 200);
        photo->depthBits = 24;
        t.camera.RenderToTexture(photo);
        EXPECT_EQ(IsClear(PixelAt(*photo, 100, 100)), !draws) << PixelAt(*photo, 100, 100);
    }
}

// A statue's wood or stone varies across a face that is one colour: rings, streaks, the cut's facets.
TEST(GlRendererTest, GrainVariesTheColourOfAFace) {
    for (const Grain grain : {Grain::None, Grain::Wood, Grain::Stone}) {
        SCOPED_TRACE(static_cast<int>(grain));
        TestScene t;
        t.cube.SetLocalEulerAngles({0, 0, 0});
        t.cube.SetLocalScale(Vec3(2));
        auto material = MakeMaterial({0.8f, 0.6f, 0.4f, 1});
        material->grain = grain;
        material->smoothness = 0.1f;
        t.cubeRenderer.materials = {material};
        const Texture frame = t.Frame();
        int lo = 255, hi = 0;
        for (int dy = -60; dy <= 60; dy += 4)
            for (int dx = -60; dx <= 60; dx += 4) {
                const Rgba p = PixelAt(frame, kCentre + Vec2(dx, dy));
                lo = std::min<int>(lo, p.r);
                hi = std::max<int>(hi, p.r);
            }
        if (grain == Grain::None) EXPECT_LE(hi - lo, 3);
        else EXPECT_GE(hi - lo, 12);
    }
}

// Copies of one small mesh with the same materials are drawn together; the frame shows the same pixels
// as when each copy is drawn by itself (its own material of the same colour), mirrored copies, culled
// back faces and copies out of view included.
TEST(GlRendererTest, CopiesOfOneMeshDrawTogetherAndLookAsDrawnOneByOne) {
    struct Copy {
        Vec3 position, euler, scale;
    };
    const Copy copies[] = {
        {{-1.2f, 1.0f, 0}, {10, 20, 30}, {0.5f, 0.5f, 0.5f}},  {{0, 1.0f, 0.5f}, {40, 0, 70}, {0.6f, 0.3f, 0.4f}},
        {{1.2f, 1.0f, 0}, {0, 80, 10}, {-0.5f, 0.5f, 0.5f}},   {{-1.2f, -1.0f, 1}, {15, 15, 15}, {0.5f, -0.4f, 0.6f}},
        {{1.2f, -1.0f, -0.5f}, {60, 30, 0}, {0.4f, 0.4f, 0.4f}}, {{30, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    const Texture* baseline = nullptr;
    Texture frames[2];
    int draws[2] = {};
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "one material" : "a material each");
        TestScene t;
        t.cube.SetActive(false);
        const MeshRef chip = MakeCube(0.8f);
        const MaterialRef wood = MakeMaterial({0.7f, 0.5f, 0.3f, 1});
        for (const Copy& c : copies) {
            Node& n = t.scene.CreateNode("chip");
            n.SetPosition(c.position);
            n.SetLocalEulerAngles(c.euler);
            n.SetLocalScale(c.scale);
            auto& r = n.Add<MeshRenderer>();
            r.mesh = chip;
            r.materials = {shared ? wood : MakeMaterial(wood->color)};
        }
        frames[shared] = t.Frame();
        draws[shared] = TestRenderer().lastFrame().meshDraws;
        if (!shared) baseline = &frames[0];
    }
    EXPECT_EQ(draws[0], 5) << "one draw a copy in view";
    EXPECT_EQ(draws[1], 1) << "one draw for them all";
    ASSERT_EQ(frames[1].pixels.size(), baseline->pixels.size());
    int differing = 0, coloured = 0;
    for (size_t i = 0; i < baseline->pixels.size(); i += 4) {
        const Rgba a = PixelAt(*baseline, static_cast<int>(i / 4) % kWidth, static_cast<int>(i / 4) / kWidth);
        const Rgba b = PixelAt(frames[1], static_cast<int>(i / 4) % kWidth, static_cast<int>(i / 4) / kWidth);
        differing += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
        coloured += !IsClear(a);
    }
    EXPECT_GT(coloured, 10000) << "the copies show";
    EXPECT_LT(differing, 20) << "pixels differing from the copies drawn one by one";
}

// A renderer made before its context holds no GL until it first draws; the photo it then takes shows the
// scene. The test's own context is current again afterwards.
TEST(GlRendererTest, ContextPutOffUntilTheFirstDrawStillTakesThePhoto) {
    TestScene t;
    const std::unique_ptr<GlContext> owned = CreateContext(true, kWidth, kHeight, true);
    GlContext* later = owned.get();
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->hasGl());
    EXPECT_EQ(later->drawableSize(), glm::ivec2(kWidth, kHeight));
    EXPECT_TRUE(later->PumpEvents(t.scene));
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(later);
    ASSERT_NE(renderer, nullptr);
    Texture none;
    EXPECT_FALSE(renderer->ReadLastFrame(none));
    EXPECT_FALSE(later->hasGl()) << "nothing drawn yet";

    t.scene.SetRenderer(renderer.get());
    auto photo = std::make_shared<Texture>(400, 400);
    t.camera.RenderToTexture(photo);
    EXPECT_TRUE(later->hasGl());
    ASSERT_EQ(photo->pixels.size(), 400u * 400u * 4u);
    const Rgba centre = PixelAt(*photo, 200, 200);
    EXPECT_GT(centre.r, centre.g + 40) << "the cube's red material, lit: " << centre;
    EXPECT_TRUE(IsClear(PixelAt(*photo, 2, 2)));
    renderer->RenderFrame(t.scene);
    EXPECT_TRUE(renderer->ReadLastFrame(none));
    EXPECT_FALSE(IsClear(PixelAt(none, kCentre)));

    renderer.reset();
    TestContext().MakeCurrent();
}

// Headless, nothing is copied to the window; the frame reads back the same.
TEST(GlRendererTest, FrameReadsBackTheSameWithOrWithoutTheCopyToTheWindow) {
    TestScene t;
    GlRenderer& r = TestRenderer();
    Texture frames[2];
    for (const bool toWindow : {true, false}) {
        r.toWindow = toWindow;
        frames[toWindow] = t.Frame();
    }
    r.toWindow = true;
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
    EXPECT_FALSE(IsClear(PixelAt(frames[0], kCentre)));
}

// A photo is drawn band by band; put together, the bands are the picture the view shows, edges and
// outline across the seams included.
// A UV sphere of `around` x `up` segments, its upper and lower halves in two submeshes.
MeshRef MakeSphere(int around, int up) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sphere";
    for (int j = 0; j <= up; ++j)
        for (int i = 0; i <= around; ++i) {
            const float theta = static_cast<float>(i) / static_cast<float>(around) * 2 * glm::pi<float>();
            const float phi = static_cast<float>(j) / static_cast<float>(up) * glm::pi<float>();
            const Vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            mesh->positions.push_back(n * 0.5f);
            mesh->normals.push_back(n);
        }
    mesh->submeshes.resize(2);
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < around; ++i) {
            const auto a = static_cast<uint32_t>(j * (around + 1) + i), b = a + static_cast<uint32_t>(around) + 1;
            for (uint32_t k : {a, a + 1, b, a + 1, b + 1, b}) mesh->submeshes[j < up / 2 ? 0 : 1].push_back(k);
        }
    return mesh;
}

// A cube whose faces' corners are spread over a long list of vertices, the rest of them unused.
MeshRef CubeOfManyVertices() {
    MeshRef mesh = MakeCube();
    const size_t corners = mesh->positions.size();
    for (size_t i = 0; i < 1200; ++i) {
        mesh->positions.push_back(mesh->positions[i % corners] * 0.5f);
        mesh->normals.push_back(mesh->normals[i % corners]);
        mesh->uv0.push_back(mesh->uv0[i % corners]);
        mesh->uv1.push_back(mesh->uv1[i % corners]);
    }
    std::rotate(mesh->positions.begin(), mesh->positions.begin() + static_cast<long>(corners), mesh->positions.end());
    std::rotate(mesh->normals.begin(), mesh->normals.begin() + static_cast<long>(corners), mesh->normals.end());
    std::rotate(mesh->uv0.begin(), mesh->uv0.begin() + static_cast<long>(corners), mesh->uv0.end());
    std::rotate(mesh->uv1.begin(), mesh->uv1.begin() + static_cast<long>(corners), mesh->uv1.end());
    for (uint32_t& index : mesh->submeshes[0]) index += 1200;
    return mesh;
}

// Photos are drawn band by band; a large mesh's triangles are sorted out band by band too. Either way the
// photo is the frame's picture, seams, outline and all.
TEST(GlRendererTest, APhotoIsThePictureOfTheWholeView) {
    const struct {
        const char* what;
        MeshRef mesh;
    } cases[] = {{"a cube", MakeCube()},
                 {"a cube of as many vertices as a large mesh, its faces each across several bands", CubeOfManyVertices()},
                 {"a sphere of 1,271 vertices in two materials", MakeSphere(40, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestScene t;
        GlRenderer& r = TestRenderer();
        t.scene.SetRenderer(&r);
        t.cubeRenderer.mesh = c.mesh;
        t.cubeRenderer.materials.push_back(MakeMaterial({0.2f, 0.3f, 0.85f, 1}));
        t.cube.SetLocalScale(Vec3(2.5f));  // across several bands
        t.cube.Add<Outline>().width = 4;
        const Texture frame = t.Frame();
        auto photo = std::make_shared<Texture>(kWidth, kHeight);  // not a whole number of bands
        photo->depthBits = 24;
        t.camera.RenderToTexture(photo);
        ASSERT_EQ(photo->pixels.size(), frame.pixels.size());
        // Edges may take a sample more or less here and there, as the bands' arithmetic rounds otherwise; a
        // band out of place, or a triangle left out of one, would change every edge it holds.
        EXPECT_LE(CountDiffering(frame, *photo, 8), 40) << "pixels of " << kWidth * kHeight;
        EXPECT_FALSE(IsClear(PixelAt(*photo, kWidth / 2, kHeight / 2 + 150)));
        EXPECT_FALSE(IsClear(PixelAt(*photo, kWidth / 2, kHeight / 2 - 150)));
    }
}

// Drawn at one sample, a photo has its edges smoothed: nearer the multisampled photo than the plain
// one-sample picture is, with no seam where its bands meet (the view drawn whole and smoothed the same way
// is the same picture), and not blank.
TEST(GlRendererTest, APhotoAtOneSampleIsSmoothedAcrossItsBands) {
    TestScene t;
    GlRenderer& r = TestRenderer();
    t.scene.SetRenderer(&r);
    t.cubeRenderer.materials[0] = MakeMaterial({0.95f, 0.9f, 0.6f, 1});  // bright against the dark clear colour
    t.cube.SetLocalScale(Vec3(2.5f));  // across several bands
    t.cube.SetLocalEulerAngles({17, 31, 8});
    const auto photo = [&](int samples) {
        r.photoSamples = samples;
        auto shot = std::make_shared<Texture>(kWidth, kHeight);  // not a whole number of bands
        shot->depthBits = 24;
        t.camera.RenderToTexture(shot);
        return shot;
    };
    const auto multisampled = photo(4), smoothed = photo(1);
    r.samples = 1;
    const Texture plain = t.Frame();
    Texture whole = plain;
    SmoothEdges(whole);
    ASSERT_EQ(smoothed->pixels.size(), plain.pixels.size());

    const auto difference = [](const Texture& a, const Texture& b) {
        long sum = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
        return sum;
    };
    const long aliased = difference(plain, *multisampled), after = difference(*smoothed, *multisampled);
    EXPECT_LT(after * 10, aliased * 8) << "off the multisampled photo by " << after << " from " << aliased;

    // A row out of place, or a band smoothed without its neighbours, changes the edges along its seam.
    EXPECT_LE(CountDiffering(whole, *smoothed, 8), 40) << "pixels of " << kWidth * kHeight;
    EXPECT_GT(kWidth * kHeight - CountNear(*smoothed, kClear), kWidth * kHeight / 10) << "the cube is in the photo";
}

// A headless run draws no frames, only a photo a level: the photos alone free the GPU copies of the meshes
// gone since, as frames do.
TEST(GlRendererTest, PhotosAloneFreeTheCopiesOfMeshesNobodyHolds) {
    TestScene t;
    GlRenderer& r = TestRenderer();
    t.scene.SetRenderer(&r);
    auto photo = std::make_shared<Texture>(64, 64);
    t.camera.RenderToTexture(photo);
    const size_t held = r.gpuMeshes();
    for (int level = 0; level < 4; ++level) {
        t.cubeRenderer.mesh = MakeCube();  // the last piece is gone, a new one stands
        t.camera.RenderToTexture(photo);
    }
    EXPECT_EQ(r.gpuMeshes(), held);
    EXPECT_GT(PixelAt(*photo, 32, 32).r, PixelAt(*photo, 32, 32).g + 40) << "the new cube is in the photo";
}

TEST(GlRendererTest, EditedMeshIsUploadedAgain) {
    TestScene t;
    EXPECT_FALSE(IsClear(PixelAt(t.Frame(), kCentre)));
    for (Vec3& p : t.cubeRenderer.mesh->positions) p.x += 100;
    t.cubeRenderer.mesh->MarkDirty();
    EXPECT_TRUE(IsClear(PixelAt(t.Frame(), kCentre)));
}

TEST(GlRendererTest, MeshesWhollyOutOfViewAreSkippedPartlyVisibleOnesDrawn) {
    TestScene t;
    t.cube.SetLocalEulerAngles({0, 0, 0});
    t.cube.SetPosition({6, 0, 0});  // centre off screen, left side reaching in
    t.cube.SetLocalScale({10, 1, 1});
    Node& behind = t.scene.CreateNode("behind");
    behind.SetPosition({0, 0, -10});
    behind.Add<MeshRenderer>().mesh = MakeCube();
    const Texture frame = t.Frame();
    EXPECT_EQ(TestRenderer().lastFrame().meshDraws, 1);
    EXPECT_FALSE(IsClear(PixelAt(frame, kWidth - 5, kHeight / 2)));
}

TEST(GlRendererTest, MeshIndexingPastItsVerticesIsSkippedWithAWarning) {
    TestScene t;
    MemoryLogSink log;
    auto broken = MakeCube();
    broken->name = "broken";
    broken->submeshes[0].push_back(9999);
    broken->submeshes[0].push_back(0);
    broken->submeshes[0].push_back(1);
    t.cubeRenderer.mesh = broken;
    EXPECT_TRUE(IsClear(PixelAt(t.Frame(), kCentre)));
    EXPECT_TRUE(log.Contains("Mesh broken: submesh 0 has indices past its vertices or a partial triangle, not drawn"));
}

TEST(GlRendererTest, ViewCameraIsTheLowestDepthUnlessChosen) {
    TestScene t;
    t.cube.SetActive(false);
    auto& other = t.scene.CreateNode("other").Add<Camera>();
    other.clearColor = {0.9f, 0.1f, 0.1f, 1};
    other.depth = -1;
    GlRenderer& r = TestRenderer();
    EXPECT_TRUE(Near(PixelAt(t.Frame(), 5, 5), other.clearColor));
    other.SetEnabled(false);
    EXPECT_TRUE(IsClear(PixelAt(t.Frame(), 5, 5)));
    other.SetEnabled(true);
    r.SetViewCamera(&t.camera);
    EXPECT_TRUE(IsClear(PixelAt(t.Frame(), 5, 5)));
    r.SetViewCamera(nullptr);
}

TEST(GlRendererTest, FrameFollowsTheScreenSize) {
    TestScene t;
    t.scene.screen() = {320, 200};
    const Texture frame = t.Frame();
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_FALSE(IsClear(PixelAt(frame, 160, 100)));
}

TEST(GlRendererTest, CameraRendersIntoATextureItsPixelsReadBack) {
    TestScene t;
    GlRenderer& r = TestRenderer();
    t.scene.SetRenderer(&r);
    auto photo = std::make_shared<Texture>(800, 800);
    photo->depthBits = 24;
    const uint64_t before = photo->version;
    t.camera.RenderToTexture(photo);
    EXPECT_GT(photo->version, before);
    ASSERT_EQ(photo->pixels.size(), 800u * 800u * 4u);
    const Rgba centre = PixelAt(*photo, 400, 400);
    EXPECT_GT(centre.r, centre.g + 40) << centre;
    EXPECT_EQ(centre.a, 255);
    EXPECT_TRUE(IsClear(PixelAt(*photo, 2, 2)));
    EXPECT_TRUE(IsClear(PixelAt(*photo, 797, 797)));
}

TEST(GlRendererTest, TextureLargerThanTheDriverRendersIsRefused) {
    TestScene t;
    MemoryLogSink log;
    Texture huge;
    huge.width = 1 << 20;
    huge.height = 16;
    const uint64_t before = huge.version;
    TestRenderer().RenderCamera(t.camera, huge);
    EXPECT_EQ(huge.version, before);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].line.rfind("Cannot render camera into 1048576x16 pixels", 0), 0u) << log.entries[0].line;
}

TEST(GlRendererTest, PhotoShownAsASpriteInTheInterface) {
    TestScene t;
    GlRenderer& r = TestRenderer();
    t.scene.SetRenderer(&r);
    auto photo = std::make_shared<Texture>(800, 800);
    t.camera.RenderToTexture(photo);
    t.cube.SetActive(false);
    Node& frameNode = t.AddRect({0, 0}, {800, 800});
    frameNode.Add<Image>().sprite = Sprite::Whole(photo);
    const Rgba shown = PixelAt(t.Frame(), kCentre);
    const Rgba taken = PixelAt(*photo, 400, 400);
    EXPECT_NEAR(shown.r, taken.r, 6);
    EXPECT_NEAR(shown.g, taken.g, 6);
    EXPECT_NEAR(shown.b, taken.b, 6);
}

TEST(GlRendererTest, ScreenshotIsAPngOfTheLastFrame) {
    TestScene t;
    Texture frame = t.Frame();
    const TempDir folder;
    const auto path = folder.path / "screenshot.png";
    ASSERT_TRUE(TestRenderer().SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // PNG rows run top down: the middle of its row h/2 is the frame's centre pixel.
    const size_t i = (static_cast<size_t>(h - 1 - kHeight / 2) * static_cast<size_t>(w) + kWidth / 2) * 4;
    const Rgba centre = PixelAt(frame, kWidth / 2, kHeight / 2);
    EXPECT_EQ(png[i], centre.r);
    EXPECT_EQ(png[i + 1], centre.g);
    EXPECT_EQ(png[i + 2], centre.b);
    stbi_image_free(png);
}

}  // namespace
}  // namespace chiselry::apptest

#pragma once
// A small colouring set: the production interface (for the aimer, hints and next control), a camera
// looking along +z at a piece of square parts at z = 0, a touch surface in front of it on layer 8, the
// spray can and the brush, and a host that confirms steps the way the engine does. Coverage is steered
// through each part's textureCoveragePercent over paint really laid on it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colouring/brush.h"
#include "colouring/painting_gameplay.h"
#include "colouring/spray.h"
#include "colouring/spraying_gameplay.h"
#include "content/interface_builder.h"
#include "level/camera_mover.h"
#include "level/gameplay_host.h"
#include "level/model_template.h"
#include "level/paint_step.h"
#include "level/painted_part.h"
#include "level/sculpture_model.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/paint/line_painter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paint_meshes.h"
#include "platform/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/outline.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"

namespace chiselry::colourtest {

inline constexpr float kDt = 1 / 60.0f;
inline constexpr int kTouchLayer = 8;
inline constexpr float kTouchDepth = -2;
inline constexpr int kTexels = 32;

// Confirms the way the engine does, and counts what the phase tells it.
class TestHost final : public GameplayHost {
public:
    Ref<SculptureModel> model;
    CustomGameplay* phase = nullptr;
    int canFinish = 0;
    int done = 0;
    int confirms = 0;

    void OnPlayerCanFinish(const Ref<SculptureModel>&, CustomGameplay&) override { ++canFinish; }
    void OnCurrentGameplayDone(const Ref<SculptureModel>&, CustomGameplay&) override { ++done; }
    void ConfirmDone() override {
        ++confirms;
        phase->ConfirmCurrentStep();
        if (phase->HasMoreSteps())
            phase->PlayNextStep();
        else
            phase->OnFinished(phase->model);
    }
    void OnAuctionSold(int) override {}
    [[nodiscard]] const ModelTemplate& CurrentModelTemplate() const override { return *modelTemplate; }
    [[nodiscard]] Ref<SculptureModel> SculptedModel() const override { return model; }
    std::shared_ptr<ModelTemplate> modelTemplate = std::make_shared<ModelTemplate>();
};

// Hands the pointer to the phase and reads its completion each frame, as the engine does.
class PhaseDriver final : public Component {
public:
    CustomGameplay* phase = nullptr;
    float lastFactor = 0;

protected:
    void Update() override {
        if (!phase || !phase->node().activeInHierarchy()) return;
        phase->HandleInput();
        lastFactor = phase->GetCompletionFactor();
    }
};

inline Node& Place(Node& parent, const std::string& name, Vec3 position, Vec3 euler = Vec3(0)) {
    Node& n = parent.AddChild(name);
    n.SetPosition(position);
    n.SetEulerAngles(euler);
    return n;
}

inline MaterialRef Plain(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

class ColouringScene {
public:
    ColouringScene() {
        ui = BuildGameInterface(scene);
        root.SetActive(false);
        Node& view = Place(root, "view", {0, 0.5f, -10});
        camera = &view.Add<Camera>();
        mover = &view.Add<CameraMover>();
        startCam = &Place(root, "startCam", {0, 0.5f, -10});

        Node& touch = Place(root, "touch", {0, 0.5f, kTouchDepth});
        touchSurface = &touch;
        touch.layer = kTouchLayer;
        touch.Add<BoxCollider>().size = {8, 8, 0.01f};

        model = &root.AddChild("model").Add<SculptureModel>();
        model->basePos = &model->node().AddChild("basePos");
        host.model = model;
        driver = &root.Add<PhaseDriver>();
    }

    // A unit square part at x = `x`, facing the camera, with wood in slot 0 and the paint slot 1.
    PaintedPart& AddPart(float x) {
        Node& n = Place(*model->basePos, "part" + std::to_string(parts.size()), {x - 0.5f, 0, 0});
        auto& r = n.Add<MeshRenderer>();
        r.mesh = painttest::MakeSquare();
        r.materials = {Plain({0.6f, 0.4f, 0.2f, 1}), Plain({0.8f, 0.7f, 0.6f, 1})};
        n.Add<MeshCollider>();
        auto& part = n.Add<PaintedPart>();
        part.textureSize = kTexels;
        parts.emplace_back(&part);
        return part;
    }

    SprayingGameplay& BuildSpraying() {
        Node& node = root.AddChild("spraying");
        node.SetActive(false);
        spraying = &node.Add<SprayingGameplay>();
        spraying->newModelPos = &Place(node, "newModelPos", Vec3(0));
        spraying->viewCamera = camera;
        Node& can = root.AddChild("can");
        spray = &can.Add<Spray>();
        spray->outOfScreenPos = &Place(root, "canAway", {6, 3, kTouchDepth - 1});
        spray->defOnScreenPos = &Place(root, "canHere", {0, 3, kTouchDepth - 1});
        spray->paintSphere = &can.Add<PaintSphere>();
        auto& renderer = can.Add<MeshRenderer>();
        renderer.materials = {Plain({1, 1, 1, 1}), Plain({0, 0, 0, 1}), Plain({1, 1, 1, 1})};
        spray->rend = &renderer;
        spray->particles = &can.AddChild("jet").Add<ParticleSystem>();
        spraying->spray = spray;
        spraying->particles = spray->particles;
        spraying->SetHost(host);
        host.phase = spraying.get();
        driver->phase = spraying.get();
        return *spraying;
    }

    PaintStep& AddStep(std::vector<Ref<PaintedPart>> stepParts, Color color = {0, 0, 1, 1}) {
        Node& n = model->node().AddChild("step" + std::to_string(model->paintSteps.size()));
        auto& step = n.Add<PaintStep>();
        step.baseRotation = &Place(n, "rotation", Vec3(0), {0, 20.0f * static_cast<float>(model->paintSteps.size()), 0});
        step.cameraPosition = &Place(n, "camera", {0, 0.5f, -9});
        step.brushInitialPos = &Place(n, "brush", {0, 0.5f, -3}, {0, 0, 10});
        step.brushColor = color;
        step.paintedParts = std::move(stepParts);
        step.brushSize = 0.3f;
        model->paintSteps.emplace_back(&step);
        return step;
    }

    PaintingGameplay& BuildPainting() {
        Node& node = root.AddChild("painting");
        node.SetActive(false);
        painting = &node.Add<PaintingGameplay>();
        painting->newModelPos = &Place(node, "newModelPos", Vec3(0));
        painting->viewCamera = camera;
        painting->cameraMover = mover;
        painting->startCamPos = startCam;
        Node& tip = root.AddChild("brush");
        brush = &tip.Add<Brush>();
        brush->outOfScreenPos = &Place(root, "brushAway", {6, 0, -3});
        brush->defOnScreenPos = &Place(root, "brushHere", {0, 0, -3});
        brush->paintSphere = &tip.Add<PaintSphere>();
        brush->mat = Plain({1, 1, 1, 1});
        painting->secondPoint = &root.AddChild("secondPoint");
        auto& line = tip.Add<LinePainter>();
        line.sphere = brush->paintSphere;
        line.to = painting->secondPoint;
        line.layerMask = 1u << PaintedPart::kStepLayer;
        painting->painter = &line;
        painting->brush = brush;
        painting->SetHost(host);
        host.phase = painting.get();
        driver->phase = painting.get();
        return *painting;
    }

    // Activates the tree and runs its first frame.
    void Start() {
        root.SetActive(true);
        Frame();
    }
    void Frame() { scene.RunFrame(kDt); }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) Frame();
    }
    // The screen point over a world point.
    [[nodiscard]] Vec2 ScreenOf(Vec3 world) const {
        const Vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The pointer at the screen point over `world` on the touch surface, down or up, for one frame.
    void PointerAt(Vec3 world, bool down) {
        scene.input().SetPointer(down, ScreenOf(world));
        Frame();
    }
    // Where the pointer's ray meets the touch surface now.
    [[nodiscard]] Vec3 LastTouch() const {
        const auto hit = const_cast<Scene&>(scene).physics().Raycast(camera->ScreenPointToRay(scene.pointer().position), 100, 1u << kTouchLayer);
        return hit ? hit->point : Vec3(0);
    }
    // Covers the whole of a part with paint.
    static void PaintAll(PaintedPart& part) {
        ASSERT_TRUE(part.paintingSet().texture);
        part.paintingSet().texture->Paint(part.node().position() + Vec3(0.5f, 0.5f, 0), 2, {1, 0, 0, 1});
        ASSERT_NEAR(part.paintingSet().counter->alphaRatio(), 1, 1e-6f);
    }
    // A fully painted part reading `completion`.
    static void SetReading(PaintedPart& part, float completion) { part.textureCoveragePercent = 100 / completion; }

    MemoryLogSink log;
    Scene scene;
    GameInterface ui;
    Node& root = scene.CreateNode("colouring");
    Ref<Camera> camera;
    Ref<Node> touchSurface;
    Ref<CameraMover> mover;
    Ref<Node> startCam;
    Ref<SculptureModel> model;
    std::vector<Ref<PaintedPart>> parts;
    TestHost host;
    Ref<PhaseDriver> driver;
    Ref<SprayingGameplay> spraying;
    Ref<Spray> spray;
    Ref<PaintingGameplay> painting;
    Ref<Brush> brush;
};

}  // namespace chiselry::colourtest

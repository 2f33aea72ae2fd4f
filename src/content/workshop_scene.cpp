#include "content/workshop_scene.h"

#include <string>
#include <utility>

#include "auction/animated_person.h"
#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "colouring/brush.h"
#include "colouring/painting_gameplay.h"
#include "colouring/spray.h"
#include "colouring/spraying_gameplay.h"
#include "content/auction_hall.h"
#include "content/chip_template.h"
#include "content/chisel_prop.h"
#include "content/colouring_tools.h"
#include "content/model_loader.h"
#include "content/offcut_burst.h"
#include "content/scene_props.h"
#include "content/sound_banks.h"
#include "content/sound_switches_builder.h"
#include "content/wire_engine.h"
#include "content/workshop_room.h"
#include "game/game_engine.h"
#include "level/gameplay_type.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/paint/line_painter.h"
#include "platform/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"
#include "progress/player_values.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "level/camera_mover.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/build_sound_engine.h"

namespace chiselry {
namespace {

// The view glides from the doorway to where the whole of the chisel's reach is on a tall phone screen,
// the block a little below the middle.
constexpr Vec3 kStartCam{0, 7.5f, -15.5f};
constexpr Vec3 kStartCamEuler{15, 0, 0};
constexpr Vec3 kSculptingCam{0, 4.9f, -10.3f};
constexpr Vec3 kSculptingCamEuler{7, 0, 0};
// The chisel waits up right until it goes to the first section's rest.
constexpr Vec3 kChiselStart{1.8f, 5.2f, kChiselDepth};
constexpr Vec3 kChiselSculpt{0, 2.65f, kChiselDepth};

// The photo: square, a little above the piece's middle and in front of it, close enough for the figure
// to fill most of the picture.
constexpr Vec3 kPhotoCam{0, 3.4f, -3.9f};
constexpr Vec3 kPhotoTarget{0, 2.6f, 0};
constexpr float kPhotoFov = 45;

// A large pane the pointer's rays hit, its near face at the chisel's depth, so the chisel travels twice
// the finger's way on screen. It is there for rays alone: bodies pass through it, or chips flung at the
// viewer would stop in mid-air against a wall nobody sees.
constexpr int kTouchLayer = 8;
constexpr Vec3 kTouchSize{40, 30, 0.1f};
constexpr float kTouchCentreY = 3.75f;

// The colouring tools rest off to the right, beyond the view, at about the chisel's depth; the can comes
// in a little nearer the viewer than the chisel works, so it never touches the piece.
constexpr Vec3 kCanAway{7, 3.5f, kChiselDepth - 1.2f};
constexpr Vec3 kCanInView{1.6f, 3.2f, kChiselDepth - 1.2f};
constexpr Vec3 kBrushAway{7, 3, kChiselDepth - 0.4f};
constexpr Vec3 kBrushInView{0, 2.5f, kChiselDepth - 0.4f};

constexpr Vec3 kHallPlace{40, 0, 0};
constexpr Color kRoomShadow{0.24f, 0.17f, 0.12f, 1};  // behind everything; seen only past the walls

Camera& AddCamera(Node& node) {
    auto& camera = node.Add<Camera>();
    camera.clearColor = kRoomShadow;
    return camera;
}

// Confetti bursts up over the finished piece and drifts down around it, staying under the top of the view.
ParticleSystem& Confetti(Node& workshop) {
    return AddConfettiBurst(workshop, "Confetti", {0, 5.6f, -0.8f}, 4.5f, {1.0f, 0.45f, 0.60f, 1});
}

Node& TouchSurface(Scene& scene, Node& workshop) {
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kTouchLayer) scene.physics().IgnoreLayerCollision(kTouchLayer, layer);
    Node& surface = AddPlace(workshop, "TouchSurface", {0, kTouchCentreY, kChiselDepth + 0.5f * kTouchSize.z});
    surface.layer = kTouchLayer;
    surface.Add<BoxCollider>().size = kTouchSize;
    return surface;
}

// The models the engine can play through: each needs every phase up to its last art phase.
void TakePlayable(const std::vector<ModelTemplateRef>& models, GameEngine& engine, std::vector<std::string>& errors) {
    for (const ModelTemplateRef& model : models) {
        bool playable = true;
        for (int t = 0; t <= static_cast<int>(model->settings.lastArtGameplay); ++t)
            if (!engine.gameplays[static_cast<size_t>(t)]) {
                errors.push_back("model '" + model->name() + "' ends with " + ToString(model->settings.lastArtGameplay) +
                                 ", but the workshop has no " + ToString(static_cast<GameplayType>(t)) + " phase: left out");
                playable = false;
                break;
            }
        if (playable) engine.modelTemplates.push_back(model);
    }
}

}  // namespace

bool Workshop::playable() const { return engine && !engine->modelTemplates.empty(); }

Workshop BuildWorkshop(Scene& scene, const WorkshopOptions& options) {
    Workshop w;
    Node& root = scene.CreateNode("Game");
    root.SetActive(false);
    w.root = &root;

    AddPlayerValues(root.AddChild("PlayerValues"));
    SoundEngine& sound = BuildSoundEngine(root, StandardSoundBanks(options.assetsDir));
    w.ui = BuildGameInterface(scene, &root);
    BuildSoundSwitches(*w.ui.root->Find("Counters"), sound);
    auto& engine = root.AddChild("GameEngine").Add<GameEngine>();
    w.engine = &engine;

    Node& view = AddPlace(root, "ViewCamera", kStartCam, kStartCamEuler);
    auto& mover = view.Add<CameraMover>();
    w.viewCamera = &AddCamera(view);
    Node& photo = root.AddChild("PhotoCamera");
    photo.SetPosition(kPhotoCam);
    photo.LookAt(kPhotoTarget);
    photo.SetActive(false);
    w.photoCamera = &AddCamera(photo);
    w.photoCamera->fieldOfView = kPhotoFov;
    w.photoCamera->depth = 1;  // never the view, should it be on

    Node& workshop = root.AddChild("Workshop");
    w.workshopScene = &workshop;
    ParticleSystem& confetti = Confetti(workshop);
    w.offcut = &BuildWorkshopRoom(workshop, confetti);
    w.touchSurface = &TouchSurface(scene, workshop);
    LetChipsPassThroughEachOther(scene.physics());

    Node& viewpoints = root.AddChild("Viewpoints");
    Node& sculptingNode = root.AddChild("Sculpting");
    sculptingNode.SetActive(false);
    auto& sculpting = sculptingNode.Add<SculptingGameplay>();
    w.sculpting = &sculpting;
    sculpting.gameplayType = GameplayType::Sculpting;
    sculpting.newModelPos = &AddPlace(sculptingNode, "NewModelPos", Vec3(0));
    sculpting.workshopScene = &workshop;
    sculpting.startCamPos = &AddPlace(viewpoints, "StartCamPos", kStartCam, kStartCamEuler);
    sculpting.sculptingCamPos = &AddPlace(viewpoints, "SculptingCamPos", kSculptingCam, kSculptingCamEuler);
    sculpting.chiselStartPos = &AddPlace(viewpoints, "ChiselStartPos", kChiselStart, Vec3(0));
    sculpting.chiselSculptPos = &AddPlace(viewpoints, "ChiselSculptPos", kChiselSculpt, Vec3(0));
    sculpting.viewCamera = w.viewCamera;
    sculpting.cameraMover = &mover;
    Chisel& chisel = BuildChisel(sculptingNode);
    chisel.node().SetPosition(kChiselStart);
    sculpting.chisel = &chisel;
    w.chisel = &chisel;

    Node& sprayingNode = root.AddChild("Spraying");
    sprayingNode.SetActive(false);
    auto& spraying = sprayingNode.Add<SprayingGameplay>();
    w.spraying = &spraying;
    spraying.newModelPos = &AddPlace(sprayingNode, "NewModelPos", Vec3(0));
    spraying.viewCamera = w.viewCamera;
    // The tools hang outside the phase nodes, so they can glide away after their phase is over.
    Node& tools = root.AddChild("ColouringTools");
    Spray& spray = BuildSprayCan(tools);
    spray.outOfScreenPos = &AddPlace(viewpoints, "SprayAway", kCanAway);
    spray.defOnScreenPos = &AddPlace(viewpoints, "SprayInView", kCanInView);
    spray.node().SetPosition(kCanAway);
    spraying.spray = &spray;
    spraying.particles = spray.particles;
    w.spray = &spray;

    Node& paintingNode = root.AddChild("Painting");
    paintingNode.SetActive(false);
    auto& painting = paintingNode.Add<PaintingGameplay>();
    w.painting = &painting;
    painting.newModelPos = &AddPlace(paintingNode, "NewModelPos", Vec3(0));
    painting.viewCamera = w.viewCamera;
    painting.cameraMover = &mover;
    painting.startCamPos = sculpting.startCamPos;
    Node& secondPoint = tools.AddChild("SecondPoint");
    Brush& brush = BuildBrush(tools, secondPoint);
    brush.outOfScreenPos = &AddPlace(viewpoints, "BrushAway", kBrushAway);
    brush.defOnScreenPos = &AddPlace(viewpoints, "BrushInView", kBrushInView);
    brush.node().SetPosition(kBrushAway);
    painting.brush = &brush;
    painting.painter = brush.node().Get<LinePainter>();
    painting.secondPoint = &secondPoint;
    w.brush = &brush;
    w.secondPoint = &secondPoint;

    Node& auctionNode = AddPlace(root, "Auction", kHallPlace);
    auctionNode.SetActive(false);
    auto& auction = auctionNode.Add<AuctionGameplay>();
    w.auction = &auction;
    const AuctionHall hall = BuildAuctionHall(auctionNode);
    auction.gameplayType = GameplayType::Auction;
    auction.newModelPos = hall.newModelPos;
    auction.cameraMover = &mover;
    auction.screen = w.ui.auctionScreen;
    auction.initialCamPos = hall.initialCamPos;
    auction.auctionCamPos = hall.auctionCamPos;
    auction.workshopScene = &workshop;
    w.bidders = hall.bidders;
    const std::vector<Ref<PriceBubble>>& bubbles = w.ui.auctionScreen->bubbles;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        bubbles[i]->person = hall.bidders[i % hall.bidders.size()];
        bubbles[i]->auction = &auction;
    }

    engine.gui = w.ui.gui;
    engine.currentModelIndex = options.currentModelIndex;
    engine.gameplays[static_cast<size_t>(GameplayType::Sculpting)] = &sculpting;
    engine.gameplays[static_cast<size_t>(GameplayType::Spraying)] = &spraying;
    engine.gameplays[static_cast<size_t>(GameplayType::Painting)] = &painting;
    engine.gameplays[static_cast<size_t>(GameplayType::Auction)] = &auction;
    engine.photoCamera = w.photoCamera;
    engine.cameraMover = &mover;
    engine.viewCamera = w.viewCamera;
    engine.confetti = &confetti;
    engine.auctionConfetti = hall.confetti;
    engine.coinParticles = hall.coins;
    WireEngineToInterface(engine, w.ui);

    if (options.models.empty()) {
        ModelTemplateList loaded = LoadAllModelTemplates(options.assetsDir);
        w.errors = std::move(loaded.errors);
        TakePlayable(loaded.models, engine, w.errors);
    } else {
        TakePlayable(options.models, engine, w.errors);
    }
    for (const std::string& error : w.errors) Log::Error(error);
    if (!w.playable()) {
        Log::Error("No model to play: the workshop stays closed");
        return w;
    }
    root.SetActive(true);
    return w;
}

}  // namespace chiselry

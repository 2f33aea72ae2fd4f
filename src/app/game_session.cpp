#include "app/game_session.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "app/data_dir.h"
#include "app/gl_renderer.h"
#include "app/sdl_audio_device.h"
#include "auction/auction_screen.h"
#include "content/model_loader.h"
#include "level/custom_gameplay.h"
#include "game/game_engine.h"
#include "platform/audio.h"
#include "platform/camera.h"  // gl_renderer.h holds a Ref<Camera>, which needs the whole class
#include "platform/image.h"
#include "platform/log.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "progress/player_values.h"
#include "screens/gui_controller.h"
#include "level/sculpture_model.h"
#include "sculpting/single_element.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr double kStuckSeconds = 60;   // of game time without progress: the bot is stuck
constexpr double kReportSeconds = 10;  // between progress lines while nothing else is said
// Counting the elements walks the whole piece: often enough to see progress, not every frame.
constexpr uint64_t kCountElementsEvery = 15;
constexpr double kPaymentWait = 2.5;   // a sale is paid 2 s after it; a run of N levels ends with the pay

uintmax_t FileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

uint64_t FreshSeed() { return (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}(); }

Game::Game(const GameSettings& settings) : settings_(settings), album_(settings.dataDir / "photos") {}

Game::~Game() {
    if (store_) store_->Save();
}

std::unique_ptr<Game> Game::Create(const GameSettings& settings, GlRenderer* renderer, std::string& error) {
    // A refused piece is left out and the others play; its reason is said once, here, or in the error
    // when no piece is left.
    ModelTemplateList models = LoadAllModelTemplates(settings.assetsDir);
    if (models.models.empty()) {
        error = (settings.assetsDir / "models").string() + (models.errors.empty() ? ": holds no model" : ": no piece can be played:");
        for (const std::string& e : models.errors) error += "\n  " + e;
        return nullptr;
    }
    for (const std::string& e : models.errors) Log::Error(e + ": the piece is left out");

    std::unique_ptr<Game> game(new Game(settings));
    if (const std::string problem = PrepareDataDir(settings.dataDir); !problem.empty()) {
        Log::Error(problem);
        game->store_ = std::make_unique<MemoryPreferenceStore>();
    } else {
        game->store_ = OpenPreferenceStore({settings.dataDir / "prefs.db", {}});
    }
    game->analytics_ = std::make_unique<JsonLinesAnalytics>(settings.dataDir / JsonLinesAnalytics::kFileName);
    game->analyticsBytesAtStart_ = FileSize(game->analyticsPath());
    // The mixer plays in real time, so a run that does not wait for the wall clock keeps to the timing
    // device, which follows game time.
    if (!settings.headless) game->audio_ = OpenAudioDevice(&game->scene_.clock().time);
    game->mixer_ = dynamic_cast<SdlMixerAudioDevice*>(game->audio_.get());

    Scene& scene = game->scene_;
    scene.SetAudioDevice(game->audio_.get());
    scene.SetPreferences(game->store_.get());
    scene.SetAnalytics(game->analytics_.get());
    game->renderer_.renderer = renderer;
    if (renderer) scene.SetRenderer(&game->renderer_);
    scene.screen() = {settings.screen.x, settings.screen.y};
    game->seed_ = settings.seed ? *settings.seed : FreshSeed();
    scene.random().Seed(game->seed_);

    game->workshop_ = BuildWorkshop(scene, WorkshopOptions{.assetsDir = settings.assetsDir, .models = std::move(models.models)});
    // The workshop has logged what it left out.
    const Workshop& workshop = game->workshop_;
    if (!workshop.playable()) {
        error = "No model can be played in this workshop (see the reasons above)";
        return nullptr;
    }
    if (renderer) {
        renderer->lighting.direction = workshop.lightDirection;
        renderer->SetViewCamera(workshop.viewCamera.get());
    }
    // Before the first frame, where the engine starts the music.
    if (SoundEngine* sound = game->workshop_.root->GetInChildren<SoundEngine>(true)) {
        sound->playingMusic = settings.music;
        sound->playingSound = settings.sound;
    }
    if (settings.autoplay) game->bot_.emplace(scene, game->workshop_);
    if (workshop.ui.root) game->fit_.emplace(*workshop.ui.root);
    game->storedLevel_ = scene.services().Get<PlayerValues>().GetValue(ValueType::Level);
    game->coinsBefore_ = scene.services().Get<PlayerValues>().GetValue(ValueType::Coins);
    return game;
}

void Game::DrawCurrentFrame() {
    if (renderer_.renderer && !renderer_.drewLast) {
        renderer_.drawNext = true;
        renderer_.RenderFrame(scene_);
    }
}

void Game::ThinnedRenderer::RenderFrame(Scene& scene) {
    drewLast = drawNext;
    if (drawNext) renderer->RenderFrame(scene);
}

void Game::ThinnedRenderer::RenderCamera(Camera& camera, Texture& target) { renderer->RenderCamera(camera, target); }

void Game::SetAway(bool away) {
    if (!mixer_) return;
    if (away)
        mixer_->Hold();
    else
        mixer_->Release();
}

std::filesystem::path Game::analyticsPath() const { return settings_.dataDir / JsonLinesAnalytics::kFileName; }

bool Game::wroteAnalytics() const { return FileSize(analyticsPath()) > analyticsBytesAtStart_; }

bool Game::Step(float dt) {
    if (end_ != End::Running) return false;
    if (fit_) fit_->Update();
    if (bot_) bot_->BeforeFrame();
    renderer_.drawNext = settings_.drawEvery > 0 && frames_ % static_cast<uint64_t>(settings_.drawEvery) == 0;
    scene_.RunFrame(dt);
    ++frames_;
    afterFrame();
    return end_ == End::Running;
}

void Game::afterFrame() {
    const GameEngine* engine = workshop_.engine.get();
    const PlayerValues* vals = scene_.services().Find<PlayerValues>();
    if (!engine || !vals) return;
    const double now = scene_.clock().time;

    if (const Image* photo = workshop_.ui.photo.get())
        album_.Watch(*photo, engine->currentModelIndex + 1, engine->CurrentModelTemplate().settings.modelName);

    // A sale stores the next level and the price at once; the counter shows the price 2 s later.
    if (const int level = vals->GetValue(ValueType::Level); level != storedLevel_) {
        storedLevel_ = level;
        ++sales_;
        coinsAtSale_ = vals->GetValue(ValueType::Coins);
        lastSale_ = now;
        // The engine has moved on to the next level's number; the piece on the stand is still the sold one.
        sold_ = engine->SculptedModel();
        soldLevel_ = level;  // the stored index of the next level is the sold level's number
        std::printf("Sold level %d (%s) for %d coins\n", soldLevel_, soldName().c_str(), coinsAtSale_ - coinsBefore_);
        store_->Save();  // durable, and the verified copy takes the sale
        if (bot_ && settings_.levels > 0 && sales_ >= settings_.levels) bot_->StopBeforeNextLevel();
    }
    coinsBefore_ = vals->GetValue(ValueType::Coins);
    if (settings_.levels > 0 && sales_ >= settings_.levels &&
        (vals->GetValue(ValueType::Coins) != coinsAtSale_ || now - lastSale_ >= kPaymentWait))
        end_ = End::LevelsPlayed;
    if (settings_.frames > 0 && frames_ >= static_cast<uint64_t>(settings_.frames)) end_ = End::FramesRun;
    watchProgress();
}

void Game::watchProgress() {
    const double now = scene_.clock().time;
    const GameEngine& engine = *workshop_.engine;
    const AuctionScreen* auction = workshop_.ui.auctionScreen.get();
    Progress p;
    p.phase = static_cast<int>(engine.CurrentGameplay().gameplayType);
    p.elementsLeft = frames_ % kCountElementsEvery == 0 ? elementsLeft() : progress_.elementsLeft;
    p.sales = sales_;
    p.photos = album_.saved().size();
    p.bubbles = auction ? static_cast<int>(auction->currentBubbles().size()) : 0;
    p.auctionButton = Autoplay::Tappable(workshop_.ui.auctionButton);
    p.nextLevelButton = Autoplay::Tappable(workshop_.ui.nextLevelButton);
    p.nextButton = Autoplay::Tappable(workshop_.ui.nextButton);

    const bool phaseChanged = p.phase != progress_.phase;
    if (p != progress_) {
        progress_ = p;
        progressSince_ = now;
    }
    if (phaseChanged || now - lastReport_ >= kReportSeconds) {
        lastReport_ = now;
        std::printf("%s\n", Status().c_str());
        std::fflush(stdout);
    }
    if (bot_ && end_ == End::Running && now - progressSince_ >= kStuckSeconds) {
        std::fprintf(stderr, "chiselry: the bot made no progress for %.0f s of game time at %s\n  bot: %s\n",
                     kStuckSeconds, Status().c_str(), bot_->Describe().c_str());
        end_ = End::Stuck;
    }
}

int Game::elementsLeft() {
    const Ref<SculptureModel> model = workshop_.engine->SculptedModel();
    if (!model) return 0;
    elements_.clear();
    model->node().GetAllInChildren(elements_);
    return static_cast<int>(elements_.size());
}

std::string Game::soldName() const { return sold_ ? sold_->settings.modelName : std::string("no model"); }

std::string Game::Status() {
    const GameEngine& engine = *workshop_.engine;
    const Ref<SculptureModel> model = engine.SculptedModel();
    char text[200];
    if (model && sold_ && model.get() == sold_.get()) {
        // Until the next level starts, the stand holds the sold piece and the engine already counts the next.
        std::snprintf(text, sizeof text, "t=%.1fs level %d (%s) sold, %s", scene_.clock().time, soldLevel_,
                      model->settings.modelName.c_str(), ToString(engine.CurrentGameplay().gameplayType));
        return text;
    }
    std::snprintf(text, sizeof text, "t=%.1fs level %d (%s), %s, %d elements left", scene_.clock().time,
                  engine.currentModelIndex + 1, model ? model->settings.modelName.c_str() : "no model",
                  ToString(engine.CurrentGameplay().gameplayType), elementsLeft());
    return text;
}

}  // namespace chiselry

/*
 * Runs play as a loop over levels. Start() ties the phases to the engine and makes sculpting
 * current; from then on Update() feeds the current phase, which reports back through
 * OnPlayerCanFinish() and OnCurrentGameplayDone(). A finished phase leads to the next type or,
 * after the last art phase, to the presentation routine, then ShowAuction(), OnAuctionSold() and
 * PlayNextLevel(), which closes the loop. Labels and reports read currentModelIndex, currentStep_
 * and currentGameplay_ as they stand, so a report has to go out before the switch or the level
 * change that follows it.
 */
#include "game/game_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "level/camera_mover.h"
#include "level/custom_gameplay.h"
#include "level/sculpture_model.h"
#include "platform/analytics.h"
#include "platform/assert.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "progress/player_values.h"
#include "progress/value_text.h"
#include "screens/gui_controller.h"
#include "screens/league.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr float kFadeSeconds = 0.2f;
constexpr float kPhotoDelaySeconds = 2.5f;  // from the model done to its pose for the photo
constexpr float kPhotoPoseSeconds = 0.5f;   // the pose's turn, before the shot
constexpr int kPhotoDepthBits = 24;
constexpr float kLikesPaidSeconds = 2;       // from the result screen to the likes total
constexpr float kCoinsShownSeconds = 2;      // from the sale to the coins counter
constexpr float kCoinLoopSeconds = 3;
constexpr float kCoinParticlesSeconds = 5;

}  // namespace

void GameEngine::Awake() { scene().clock().targetFrameRate = 60; }

void GameEngine::Start() {
    // The host is set before the first switch, so a phase can already reach the engine while it is
    // being activated.
    for (const Ref<CustomGameplay>& phase : gameplays)
        if (phase) phase->SetHost(*this);
    // A stored level below zero can only be a damaged store; play from the first level rather than
    // index the templates with it.
    if (currentModelIndex == -1) currentModelIndex = std::max(0, values().GetValue(ValueType::Level));
    SwitchGameplay(GameplayType::Sculpting, true);
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayMusic(MusicType::Default);
    // Needs the sculpting phase to hold its model, so it comes after the switch above.
    // SnapScreenshot() later scales this offset, which keeps the camera's viewing direction from
    // the scene's setup.
    screenCamDelta_ = photoCamera->node().position() - CurrentGameplay().model->node().position();
    gui->UpdateTotalLikes(values().GetValue(ValueType::Likes));
    gui->UpdateCoins(values().GetValue(ValueType::Coins));
    gui->UpdateDiamonds(values().GetValue(ValueType::Diamonds));
    SetCameraFieldOfView();
    currentStep_ = 1;
}

void GameEngine::Update() {
    CurrentGameplay().HandleInput();
    // Looked up again: the phase may have switched phases meanwhile.
    CustomGameplay& current = CurrentGameplay();
    if (current.hasCompletionBar) gui->SetProgress(current.GetCompletionFactor());
}

// ---------------------------------------------------------------- phases

void GameEngine::SwitchGameplay(GameplayType type, bool immediate) {
    if (!immediate) {
        gui->ShowFade();
        StartRoutine(SwitchAfterFade(type));
        return;
    }
    // Counts the phases played in this level, not the enum value: sculpting resets it to 1 below,
    // so a level that goes from sculpting through spraying straight to the auction numbers them 1,
    // 2 and 3. It must be settled before LevelStarted(), whose label contains it.
    ++currentStep_;
    CurrentGameplay().Deactivate();  // also when it is `type` itself, as at start of play
    currentGameplay_ = type;
    CustomGameplay& next = Gameplay(type);
    next.Activate();
    // Empties the bar before it may be shown below, so the new phase does not open with the old
    // one's fill.
    gui->SetProgress(0);
    gui->ShowHint(type);
    if (type == GameplayType::Sculpting) {
        gui->ShowInGameScreen(CurrentModelTemplate().settings.lastArtGameplay, currentModelIndex + 1);
        currentStep_ = 1;
    }
    const int32_t coins = values().GetValue(ValueType::Coins);
    Log::Info("Reporting lev started " + std::to_string(currentStep_) + " " + ToString(type));
    if (Analytics* analytics = scene().analytics()) analytics->LevelStarted(LevelLabel(), coins);
    if (next.hasCompletionBar) gui->ShowProgressBar();
}

Routine GameEngine::SwitchAfterFade(GameplayType type) {
    co_await WaitSeconds(kFadeSeconds);
    SwitchGameplay(type, true);
}

void GameEngine::OnPlayerCanFinish([[maybe_unused]] const Ref<SculptureModel>& model, [[maybe_unused]] CustomGameplay& phase) {
    gui->ShowNextButton();
    nextOffered_ = true;
}

void GameEngine::OnNextTapped() {
    if (nextOffered_) ConfirmDone();
}

void GameEngine::OnCurrentGameplayDone(const Ref<SculptureModel>& model, CustomGameplay& phase) {
    // Reported first, while currentGameplay_ and currentStep_ still describe the phase that has
    // ended; the switch below changes both.
    ReportLevelComplete("Reporting lev completed in done ");
    if (phase.gameplayType == model->settings.lastArtGameplay) {
        // The finished phase stays current until the auction starts.
        StartRoutine(PresentFinishedModel(model));
        gui->HidePhaseIndicator();
        return;
    }
    gui->HighlightNextTool();
    // The next phase is simply the next enum value, so the order of GameplayType is the order of
    // play. Adding or moving a type changes the course of a level.
    SwitchGameplay(static_cast<GameplayType>(static_cast<int>(currentGameplay_) + 1), true);
}

void GameEngine::ConfirmDone() {
    gui->HideNextButton();
    // The offer is withdrawn before the phase is called, so an offer the phase makes during these
    // calls stays standing instead of being wiped out.
    nextOffered_ = false;
    CustomGameplay& current = CurrentGameplay();
    current.ConfirmCurrentStep();
    if (current.HasMoreSteps())
        current.PlayNextStep();
    else
        current.OnFinished(current.model);
}

void GameEngine::ReportLevelComplete(const std::string& logLine) {
    const int32_t coins = values().GetValue(ValueType::Coins);
    Log::Info(logLine + LevelLabel() + " " + ToString(currentGameplay_));
    if (Analytics* analytics = scene().analytics()) analytics->LevelComplete(LevelLabel(), coins);
}

// ---------------------------------------------------------------- the finished piece

Routine GameEngine::PresentFinishedModel(Ref<SculptureModel> model) {
    modelDone_ = true;
    model->StartSpinning();
    // This draw only sets how long the likes stream; the result screen draws the likes it shows.
    const float streamLikes = static_cast<float>(std::max(0, model->DrawLikes()));
    // Maps the likes to 0..1 by their square root: 2500 likes give 50 / 100 = 0.5, and 10000 or
    // more give 1. The floor at zero above keeps a negative number out of the root.
    gui->ShowLikes(std::clamp(std::sqrt(streamLikes) / 100.0f, 0.0f, 1.0f));
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayUIClip(UIClipType::Fanfare);
    if (confetti) confetti->Play();

    co_await WaitSeconds(kPhotoDelaySeconds);
    if (!model) co_return;  // the next level has replaced it
    model->SetForPhoto();
    co_await WaitSeconds(kPhotoPoseSeconds);
    if (!model) co_return;
    SnapScreenshot();
    co_await NextFrame();
    if (!model) co_return;
    // Drawn once and kept, so the result screen, the stored total and likesGained_ agree on the
    // same number; another draw could differ.
    const int likes = model->DrawLikes();
    gui->ShowResult(likes, model->settings.modelName);
    co_await WaitSeconds(kLikesPaidSeconds);
    values().IncreaseValue(ValueType::Likes, likes);
    likesGained_ = likes;
    gui->UpdateTotalLikes(values().GetValue(ValueType::Likes));
}

void GameEngine::SnapScreenshot() {
    Node& cameraNode = photoCamera->node();
    cameraNode.SetActive(true);
    const SculptureModel& piece = *CurrentGameplay().model;
    // The factor stretches the offset taken at start of play: 1 keeps that distance from the
    // piece, 2 doubles it. LookAt() then aims at the piece's centre, which need not be its node's
    // position.
    cameraNode.SetPosition(piece.node().position() + screenCamDelta_ * piece.settings.cameraScreenshotDistanceFactor);
    cameraNode.LookAt(piece.GetCenterPos(), kUp);
    // The renderer draws into a render target of the photo's size and reads the pixels back into this
    // texture, so the texture itself is the photo: it never depends on the screen's size.
    auto photo = std::make_shared<Texture>(photoWidth_, photoHeight_);
    photo->depthBits = kPhotoDepthBits;
    photoCamera->RenderToTexture(photo);
    photoCamera->targetTexture = nullptr;
    SpriteRef picture = Sprite::Whole(std::move(photo), "photo");
    picture->pivot = {0, 0};
    // The previous photo's texture goes with its last reference.
    gui->ShowPhoto(std::move(picture));
    cameraNode.SetActive(false);
}

// ---------------------------------------------------------------- the sale

void GameEngine::ShowAuction() {
    if (!modelDone_) return;
    modelDone_ = false;
    Log::Info("Show auction " + FloatToText(scene().time()));
    SwitchGameplay(GameplayType::Auction, false);
    gui->ShowAuctionScreen();
    // The switch above is still waiting for the fade, so the auction is not the current phase yet.
    // The screen is therefore found by phase type, and the price comes from the sculpting phase's
    // model.
    Auction().screen->InitPrice(SculptedModel()->settings.auctionPrice);
    if (auto* sound = scene().services().Find<SoundEngine>()) {
        sound->PlayUIClip(UIClipType::Click);
        sound->PlayEffectLooped(GameplayLooped::CrowdAuction);  // through the whole auction
    }
}

void GameEngine::OnAuctionSold(int price) {
    AuctionGameplay& auction = Auction();
    CHISELRY_ASSERT(&auction == &CurrentGameplay(), "GameEngine: a sale while the auction is not the current phase");
    auction.StopProgress();
    auction.screen->HideAuctionOffers();
    gui->ShowSale(price, auction.model->settings.modelName);
    Log::Info("Sold for: " + std::to_string(price));
    SoundEngine* sound = scene().services().Find<SoundEngine>();
    if (sound) {
        sound->PlayUIClip(UIClipType::Fanfare);
        sound->StopClip(ClipType::GameplayLooped);  // the crowd falls silent
        sound->PlayAddons(AddonsEffect::Applause);
    }
    if (coinParticles) coinParticles->Play();
    if (auctionConfetti) auctionConfetti->Play();
    // Starts only after the crowd has been stopped: StopClip() is given just the GameplayLooped
    // type, which covers this loop too, as its use in CelebrateSale() shows.
    if (sound) sound->PlayEffectLooped(GameplayLooped::Coin);
    StartRoutine(CelebrateSale());

    // The event reports the coins before this sale.
    ReportLevelComplete("Reporting lev completed ");
    // Raised after the report, whose label reads it: with index 2 and step 4 the report says
    // "3-4", not "4-4". The index is not wrapped here; CurrentModelTemplate() does that on lookup.
    ++currentModelIndex;
    values().SetValue(ValueType::Level, currentModelIndex, false);
    // Paid at once, so quitting before the counter rises loses nothing.
    values().IncreaseTotalCoins(price);
}

// The waits aim at moments counted from the sale rather than from each other, so a late frame does
// not push back the later steps. The routine is started before the price is paid, but it reads the
// coins only after its first wait, when the total includes the price.
Routine GameEngine::CelebrateSale() {
    const double sold = scene().time();
    co_await WaitUntilTime(sold + kCoinsShownSeconds);
    gui->UpdateCoins(values().GetValue(ValueType::Coins));
    co_await WaitUntilTime(sold + kCoinLoopSeconds);
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->StopClip(ClipType::GameplayLooped);
    co_await WaitUntilTime(sold + kCoinParticlesSeconds);
    if (coinParticles) coinParticles->Stop();
}

void GameEngine::PlayNextLevel() {
    if (currentGameplay_ != GameplayType::Auction) return;
    // The sale has already raised the index, so this shows the new level. The switch below makes
    // sculpting current, and that is what turns a second tap away.
    gui->SetLevelDisplay(currentModelIndex + 1);
    SwitchGameplay(GameplayType::Sculpting, true);
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayUIClip(UIClipType::Click);
}

void GameEngine::ShowLeague() {
    const int32_t likes = values().GetValue(ValueType::Likes);
    // Wide arithmetic: stored values may sit at the ends of the range.
    const int64_t before = std::clamp<int64_t>(int64_t{likes} - likesGained_, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    // With 1200 likes stored and 300 of them from the last piece, the row climbs from 900 to 1200.
    gui->ShowLeague(MakeLeague(values().GetValue(ValueType::Level), LikesPerLevel()), static_cast<int32_t>(before), likes);
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayUIClip(UIClipType::Click);
}

float GameEngine::LikesPerLevel() const {
    // A draw gives from one to two times the model's base likes.
    float sum = 0;
    // The factor 1.5 is the middle of that range: base likes of 100 and 300 count as 150 and 450,
    // an average of 300 per level.
    for (const ModelTemplateRef& model : modelTemplates)
        if (model) sum += 1.5f * static_cast<float>(model->settings.baseLikes);
    return modelTemplates.empty() ? 0 : sum / static_cast<float>(modelTemplates.size());
}

// ---------------------------------------------------------------- camera

void GameEngine::MoveCameraToStartPos() {
    // The start position belongs to the sculpting phase, so it is fetched from there whichever
    // phase is current.
    auto* sculpting = dynamic_cast<SculptingGameplay*>(&Gameplay(GameplayType::Sculpting));
    CHISELRY_ASSERT(sculpting != nullptr, "GameEngine: gameplays[0] must be the sculpting phase");
    cameraMover->MoveTo(*sculpting->startCamPos, 1, 0, Ease::Linear);
}

void GameEngine::SetCameraFieldOfView() {
    const Screen& screen = scene().screen();
    const float proportion = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    // A height to width ratio of 4:3 gives exactly 60, and taller screens get more, damped by the
    // exponent: 1080 by 1920 gives a ratio of 1.78 and a field of view of about 67.3. The casts
    // above keep the ratio from being cut to a whole number.
    viewCamera->fieldOfView = 60.0f * std::pow(proportion / 1.3333334f, 0.4f);
}

// ---------------------------------------------------------------- lookups

std::string GameEngine::LevelLabel() const {
    return std::to_string(currentModelIndex + 1) + "-" + std::to_string(currentStep_);
}

CustomGameplay& GameEngine::CurrentGameplay() const { return Gameplay(currentGameplay_); }

Ref<SculptureModel> GameEngine::SculptedModel() const { return Gameplay(GameplayType::Sculpting).model; }

const ModelTemplate& GameEngine::CurrentModelTemplate() const {
    CHISELRY_ASSERT(!modelTemplates.empty(), "GameEngine: no model templates in modelTemplates");
    CHISELRY_ASSERT(currentModelIndex >= 0, "GameEngine: no level chosen before start of play");
    // Levels beyond the last template start over: with 5 templates, index 7 takes entry 2. The
    // check above matters because a negative index would turn into a huge unsigned one in the
    // cast.
    const ModelTemplateRef& chosen = modelTemplates[static_cast<size_t>(currentModelIndex) % modelTemplates.size()];
    CHISELRY_ASSERT(chosen != nullptr, "GameEngine: an empty entry in modelTemplates");
    return *chosen;
}

CustomGameplay& GameEngine::Gameplay(GameplayType type) const {
    const auto index = static_cast<size_t>(type);
    // The range is tested before the element is read, so an out-of-range type never indexes the
    // array in this condition.
    CHISELRY_ASSERT(index < gameplays.size() && gameplays[index], "GameEngine: no phase of this type");
    return *gameplays[index];
}

AuctionGameplay& GameEngine::Auction() const {
    auto* auction = dynamic_cast<AuctionGameplay*>(&Gameplay(GameplayType::Auction));
    CHISELRY_ASSERT(auction != nullptr, "GameEngine: gameplays[3] must be the auction phase");
    return *auction;
}

PlayerValues& GameEngine::values() const { return scene().services().Get<PlayerValues>(); }

}  // namespace chiselry

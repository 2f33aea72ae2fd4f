#include "game/game_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "auction/auction_gameplay.h"
#include "game/custom_gameplay.h"
#include "platform/analytics.h"
#include "platform/assert.h"
#include "platform/camera.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "progress/player_vals.h"
#include "progress/value_text.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "sculpting/moved_camera.h"
#include "sculpting/sculp_model.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr float kPhotoDelaySeconds = 2.5f;  // from the model done to its pose for the photo
constexpr float kPhotoPoseSeconds = 0.5f;   // the pose's turn, before the shot
constexpr int kPhotoDepthBits = 24;
constexpr float kLikesPaidSeconds = 2;       // from the result screen to the likes total
constexpr float kCoinsPaidSeconds = 2;       // from the sale to the coins
constexpr float kCoinLoopSeconds = 3;
constexpr float kCoinParticlesSeconds = 5;

}  // namespace

void GameEngine::Awake() {
    instance = this;
    scene().clock().targetFrameRate = 60;
}

void GameEngine::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameEngine::Start() {
    // A stored level below zero can only be a damaged store; play from the first level rather than
    // index the templates with it.
    if (currentModelIndex == -1) currentModelIndex = std::max(0, PlayerVals::instance->getValue(ValueType::LEVEL));
    SwitchGameplay(GameplayType::SCULPTING, true);
    SoundEngine::instance->playMusic(MusicType::DEFAULT);
    screenCamDelta = renderCam->node().position() - GetCurrentGameplay().sculp->node().position();
    guiController->UpdateTotalLikes(PlayerVals::instance->getValue(ValueType::LIKES));
    guiController->UpdateCoins(PlayerVals::instance->getValue(ValueType::COINS));
    guiController->UpdateDiamonds(PlayerVals::instance->getValue(ValueType::DIAMONDS));
    setCamFov();
    currentStep = 1;
}

void GameEngine::SwitchGameplay(GameplayType type, bool immediate) {
    if (!immediate) {
        guiController->ShowFade();
        StartRoutine(ScheduledSwitchGameplay(0.2f, type));
        return;
    }
    ++currentStep;
    GetCurrentGameplay().Deactivate();  // also when it is `type` itself, as at start of play
    currentGameplay = type;
    CustomGameplay& next = gameplay(type);
    next.Activate();
    guiController->SetCompleteFactor(0);
    guiController->hintsCanvas->ShowGameplayHint(type);
    if (type == GameplayType::SCULPTING) {
        guiController->ShowInGameScreen(static_cast<int>(GetCurrentModelPrefab().lastArtGameplay), currentModelIndex + 1);
        currentStep = 1;
    }
    const int32_t coins = PlayerVals::instance->getValue(ValueType::COINS);
    Log::Info("Reporting lev started " + std::to_string(currentStep) + " " + ToString(type));
    if (Analytics* analytics = scene().analytics()) analytics->LevelStarted(getLevelString(), coins);
    if (next.hasCompletitionBar) guiController->inGameScreen->progressScreen->show();
}

Routine GameEngine::ScheduledSwitchGameplay(float t, GameplayType ty) {
    co_await WaitSeconds(t);
    SwitchGameplay(ty, true);
}

void GameEngine::OnPlayerCanFinish([[maybe_unused]] const Ref<SculpModel>& mod, [[maybe_unused]] CustomGameplay& gameplay) {
    guiController->inGameScreen->nextScreen->show();
}

void GameEngine::OnCurrentGameplayDone(const Ref<SculpModel>& sc, CustomGameplay& gameplay) {
    const int32_t coins = PlayerVals::instance->getValue(ValueType::COINS);
    Log::Info("Reporting lev completed in done " + getLevelString() + " " + ToString(currentGameplay));
    if (Analytics* analytics = scene().analytics()) analytics->LevelComplete(getLevelString(), coins);
    if (gameplay.gameplayType == sc->lastArtGameplay) {
        // The finished phase stays current until the auction starts.
        ShowModelDone(sc);
        guiController->inGameScreen->HideInGameScreen();
        return;
    }
    guiController->inGameScreen->toolsBar->HighlightNextTool();
    SwitchGameplay(static_cast<GameplayType>(static_cast<int>(currentGameplay) + 1), true);
}

void GameEngine::ConfirmDone() {
    guiController->inGameScreen->nextScreen->hide();
    CustomGameplay& current = GetCurrentGameplay();
    current.ConfirmCurrentStep();
    if (current.HasMoreSteps())
        current.PlayNextStep();
    else
        current.OnFinished(current.sculp);
}

void GameEngine::HandleInput() {
    GetCurrentGameplay().HandleInput();
    // Looked up again: the phase may have switched phases meanwhile.
    CustomGameplay& current = GetCurrentGameplay();
    if (current.hasCompletitionBar) guiController->SetCompleteFactor(current.GetCompletitionFactor());
}

void GameEngine::ShowModelDone(const Ref<SculpModel>& sc) {
    modelDone = true;
    sc->SetRotating();
    // This draw only sets how long the likes stream; the result screen draws the likes it shows.
    const float likes = static_cast<float>(std::max(0, sc->getLikes()));
    guiController->ShowLikes(std::clamp(std::sqrt(likes) / 100.0f, 0.0f, 1.0f));
    StartRoutine(ScheduledMakePhoto(kPhotoDelaySeconds, sc));
    if (SoundEngine* sound = SoundEngine::getInstance()) sound->playUIClip(UIClipType::FANFARE);
    if (confetti) confetti->Play();
}

Routine GameEngine::ScheduledMakePhoto(float t, Ref<SculpModel> sc) {
    co_await WaitSeconds(t);
    StartRoutine(ScheduledScreenShot(kPhotoPoseSeconds, sc));
}

Routine GameEngine::ScheduledScreenShot(float time, Ref<SculpModel> sculp) {
    if (!sculp) co_return;  // the next level has replaced it
    sculp->SetForPhoto();
    co_await WaitSeconds(time);
    if (!sculp) co_return;
    SnapScreenshot();
    StartRoutine(ScheduledShowPhoto(0, sculp));
}

void GameEngine::SnapScreenshot() {
    Node& camNode = renderCam->node();
    camNode.SetActive(true);
    const SculpModel& m = *GetCurrentGameplay().sculp;
    camNode.SetPosition(m.node().position() + screenCamDelta * m.cameraScreenshotDistanceFactor);
    camNode.LookAt(m.GetCenterPos(), kUp);
    // The renderer draws into a render target of the photo's size and reads the pixels back into this
    // texture, so the texture itself is the photo: it never depends on the screen's size.
    auto photo = std::make_shared<Texture>(photoWidth, photoHeight);
    photo->depthBits = kPhotoDepthBits;
    renderCam->RenderToTexture(photo);
    renderCam->targetTexture = nullptr;
    SpriteRef picture = Sprite::Whole(std::move(photo), "photo");
    picture->pivot = {0, 0};
    // The previous photo's texture goes with its last reference.
    guiController->photoImage->sprite = std::move(picture);
    camNode.SetActive(false);
}

Routine GameEngine::ScheduledShowPhoto(float time, Ref<SculpModel> sculp) {
    co_await WaitSeconds(time);
    if (!sculp) co_return;
    const int likes = sculp->getLikes();
    guiController->ShowWin(likes, sculp->modelName);
    StartRoutine(scheduledIncreaseLikes(likes, kLikesPaidSeconds));
}

Routine GameEngine::scheduledIncreaseLikes(int l, float time) {
    co_await WaitSeconds(time);
    PlayerVals::instance->increaseValue(ValueType::LIKES, l);
    guiController->UpdateTotalLikes(PlayerVals::instance->getValue(ValueType::LIKES));
}

void GameEngine::ShowAuction() {
    if (!modelDone) return;
    modelDone = false;
    Log::Info("Show auction " + FloatToText(scene().time()));
    SwitchGameplay(GameplayType::AUCTION, false);
    guiController->ShowAuctionScreen(GetSculptedModel()->auctionPrice);
    if (SoundEngine* sound = SoundEngine::getInstance()) {
        sound->playUIClip(UIClipType::CLICK);
        sound->playEffectLooped(GameplayLooped::CROWD_AUCTION);  // through the whole auction
    }
}

void GameEngine::OnAuctionSold(int val) {
    auto* auction = dynamic_cast<AuctionGameplay*>(&GetCurrentGameplay());
    CHISELRY_ASSERT(auction != nullptr, "GameEngine: a sale while the auction is not the current phase");
    auction->StopProgress();
    guiController->HideAuctionOffers(val, auction->sculp->modelName);
    Log::Info("Sold for: " + std::to_string(val));
    SoundEngine* sound = SoundEngine::getInstance();
    if (sound) {
        sound->playUIClip(UIClipType::FANFARE);
        sound->stopClip(ClipType::GAMEPLAY_LOOPED);  // the crowd falls silent
        sound->playAddons(AddonsEffect::APPLAUSE);
    }
    if (coinsParts) coinsParts->Play();
    if (confettiAuction) confettiAuction->Play();
    if (sound) sound->playEffectLooped(GameplayLooped::COIN);
    StartRoutine(scheduledStopLooped(kCoinLoopSeconds));
    StartRoutine(scheduledStopCoins(kCoinParticlesSeconds));
    StartRoutine(scheduledIncreaseCoins(kCoinsPaidSeconds, val));

    // The event reports the coins before this sale is paid.
    const int32_t coins = PlayerVals::instance->getValue(ValueType::COINS);
    Log::Info("Reporting lev completed " + getLevelString() + " " + ToString(currentGameplay));
    if (Analytics* analytics = scene().analytics()) analytics->LevelComplete(getLevelString(), coins);
    ++currentModelIndex;
    PlayerVals::instance->setValue(ValueType::LEVEL, currentModelIndex, false);
}

Routine GameEngine::scheduledIncreaseCoins(float t, int val) {
    co_await WaitSeconds(t);
    PlayerVals::instance->increaseTotalCoins(val);
    guiController->UpdateCoins(PlayerVals::instance->getValue(ValueType::COINS));
}

Routine GameEngine::scheduledStopLooped(float t) {
    co_await WaitSeconds(t);
    if (SoundEngine* sound = SoundEngine::getInstance()) sound->stopClip(ClipType::GAMEPLAY_LOOPED);
}

Routine GameEngine::scheduledStopCoins(float time) {
    co_await WaitSeconds(time);
    if (coinsParts) coinsParts->Stop();
}

void GameEngine::PlayNextLevel() {
    if (currentGameplay != GameplayType::AUCTION) return;
    guiController->inGameScreen->SetLevelDisplay(currentModelIndex + 1);
    SwitchGameplay(GameplayType::SCULPTING, true);
    SoundEngine::instance->playUIClip(UIClipType::CLICK);
}

void GameEngine::HideTutorials() { guiController->hintsCanvas->HideGameplayHint(); }

void GameEngine::MoveCameraToStartPos() {
    auto* sculpting = dynamic_cast<SculptingGameplay*>(&gameplay(GameplayType::SCULPTING));
    CHISELRY_ASSERT(sculpting != nullptr, "GameEngine: gameplays[0] must be the sculpting phase");
    movedCamera->moveTo(*sculpting->startCamPos, 1, 0, Ease::Linear);
}

void GameEngine::setCamFov() {
    const Screen& screen = scene().screen();
    const float proportion = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    cam->fieldOfView = 60.0f * std::pow(proportion / 1.3333334f, 0.4f);
}

std::string GameEngine::getLevelString() const {
    return std::to_string(currentModelIndex + 1) + "-" + std::to_string(currentStep);
}

CustomGameplay& GameEngine::GetCurrentGameplay() const { return gameplay(currentGameplay); }

Ref<SculpModel> GameEngine::GetSculptedModel() const { return gameplay(GameplayType::SCULPTING).sculp; }

const ModelTemplate& GameEngine::GetCurrentModelPrefab() const {
    CHISELRY_ASSERT(!modelPrefabs.empty(), "GameEngine: no model templates in modelPrefabs");
    CHISELRY_ASSERT(currentModelIndex >= 0, "GameEngine: no level chosen before start of play");
    const ModelTemplateRef& pref = modelPrefabs[static_cast<size_t>(currentModelIndex) % modelPrefabs.size()];
    CHISELRY_ASSERT(pref != nullptr, "GameEngine: an empty entry in modelPrefabs");
    return *pref;
}

CustomGameplay& GameEngine::gameplay(GameplayType type) const {
    const auto index = static_cast<size_t>(type);
    CHISELRY_ASSERT(index < gameplays.size(), "GameEngine: no phase after the auction");
    return *gameplays[index];
}

}  // namespace chiselry

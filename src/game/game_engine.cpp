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
#include "progress/player_values.h"
#include "progress/value_text.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "sculpting/camera_mover.h"
#include "sculpting/sculpture_model.h"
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
    if (currentModelIndex == -1) currentModelIndex = std::max(0, PlayerValues::instance->GetValue(ValueType::Level));
    SwitchGameplay(GameplayType::Sculpting, true);
    SoundEngine::instance->PlayMusic(MusicType::Default);
    screenCamDelta = renderCam->node().position() - GetCurrentGameplay().sculp->node().position();
    guiController->UpdateTotalLikes(PlayerValues::instance->GetValue(ValueType::Likes));
    guiController->UpdateCoins(PlayerValues::instance->GetValue(ValueType::Coins));
    guiController->UpdateDiamonds(PlayerValues::instance->GetValue(ValueType::Diamonds));
    SetCamFov();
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
    if (type == GameplayType::Sculpting) {
        guiController->ShowInGameScreen(static_cast<int>(CurrentModelTemplate().lastArtGameplay), currentModelIndex + 1);
        currentStep = 1;
    }
    const int32_t coins = PlayerValues::instance->GetValue(ValueType::Coins);
    Log::Info("Reporting lev started " + std::to_string(currentStep) + " " + ToString(type));
    if (Analytics* analytics = scene().analytics()) analytics->LevelStarted(GetLevelString(), coins);
    if (next.hasCompletionBar) guiController->inGameScreen->progressScreen->Show();
}

Routine GameEngine::ScheduledSwitchGameplay(float t, GameplayType ty) {
    co_await WaitSeconds(t);
    SwitchGameplay(ty, true);
}

void GameEngine::OnPlayerCanFinish([[maybe_unused]] const Ref<SculptureModel>& mod, [[maybe_unused]] CustomGameplay& gameplay) {
    guiController->inGameScreen->nextScreen->Show();
}

void GameEngine::OnCurrentGameplayDone(const Ref<SculptureModel>& sc, CustomGameplay& gameplay) {
    const int32_t coins = PlayerValues::instance->GetValue(ValueType::Coins);
    Log::Info("Reporting lev completed in done " + GetLevelString() + " " + ToString(currentGameplay));
    if (Analytics* analytics = scene().analytics()) analytics->LevelComplete(GetLevelString(), coins);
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
    guiController->inGameScreen->nextScreen->Hide();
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
    if (current.hasCompletionBar) guiController->SetCompleteFactor(current.GetCompletionFactor());
}

void GameEngine::ShowModelDone(const Ref<SculptureModel>& sc) {
    modelDone = true;
    sc->SetRotating();
    // This draw only sets how long the likes stream; the result screen draws the likes it shows.
    const float likes = static_cast<float>(std::max(0, sc->GetLikes()));
    guiController->ShowLikes(std::clamp(std::sqrt(likes) / 100.0f, 0.0f, 1.0f));
    StartRoutine(ScheduledMakePhoto(kPhotoDelaySeconds, sc));
    if (SoundEngine* sound = SoundEngine::GetInstance()) sound->PlayUIClip(UIClipType::Fanfare);
    if (confetti) confetti->Play();
}

Routine GameEngine::ScheduledMakePhoto(float t, Ref<SculptureModel> sc) {
    co_await WaitSeconds(t);
    StartRoutine(ScheduledScreenShot(kPhotoPoseSeconds, sc));
}

Routine GameEngine::ScheduledScreenShot(float time, Ref<SculptureModel> sculp) {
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
    const SculptureModel& m = *GetCurrentGameplay().sculp;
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

Routine GameEngine::ScheduledShowPhoto(float time, Ref<SculptureModel> sculp) {
    co_await WaitSeconds(time);
    if (!sculp) co_return;
    const int likes = sculp->GetLikes();
    guiController->ShowWin(likes, sculp->modelName);
    StartRoutine(ScheduledIncreaseLikes(likes, kLikesPaidSeconds));
}

Routine GameEngine::ScheduledIncreaseLikes(int l, float time) {
    co_await WaitSeconds(time);
    PlayerValues::instance->IncreaseValue(ValueType::Likes, l);
    guiController->UpdateTotalLikes(PlayerValues::instance->GetValue(ValueType::Likes));
}

void GameEngine::ShowAuction() {
    if (!modelDone) return;
    modelDone = false;
    Log::Info("Show auction " + FloatToText(scene().time()));
    SwitchGameplay(GameplayType::Auction, false);
    guiController->ShowAuctionScreen(GetSculptedModel()->auctionPrice);
    if (SoundEngine* sound = SoundEngine::GetInstance()) {
        sound->PlayUIClip(UIClipType::Click);
        sound->PlayEffectLooped(GameplayLooped::CrowdAuction);  // through the whole auction
    }
}

void GameEngine::OnAuctionSold(int val) {
    auto* auction = dynamic_cast<AuctionGameplay*>(&GetCurrentGameplay());
    CHISELRY_ASSERT(auction != nullptr, "GameEngine: a sale while the auction is not the current phase");
    auction->StopProgress();
    guiController->HideAuctionOffers(val, auction->sculp->modelName);
    Log::Info("Sold for: " + std::to_string(val));
    SoundEngine* sound = SoundEngine::GetInstance();
    if (sound) {
        sound->PlayUIClip(UIClipType::Fanfare);
        sound->StopClip(ClipType::GameplayLooped);  // the crowd falls silent
        sound->PlayAddons(AddonsEffect::Applause);
    }
    if (coinsParts) coinsParts->Play();
    if (confettiAuction) confettiAuction->Play();
    if (sound) sound->PlayEffectLooped(GameplayLooped::Coin);
    StartRoutine(ScheduledStopLooped(kCoinLoopSeconds));
    StartRoutine(ScheduledStopCoins(kCoinParticlesSeconds));
    StartRoutine(ScheduledIncreaseCoins(kCoinsPaidSeconds, val));

    // The event reports the coins before this sale is paid.
    const int32_t coins = PlayerValues::instance->GetValue(ValueType::Coins);
    Log::Info("Reporting lev completed " + GetLevelString() + " " + ToString(currentGameplay));
    if (Analytics* analytics = scene().analytics()) analytics->LevelComplete(GetLevelString(), coins);
    ++currentModelIndex;
    PlayerValues::instance->SetValue(ValueType::Level, currentModelIndex, false);
}

Routine GameEngine::ScheduledIncreaseCoins(float t, int val) {
    co_await WaitSeconds(t);
    PlayerValues::instance->IncreaseTotalCoins(val);
    guiController->UpdateCoins(PlayerValues::instance->GetValue(ValueType::Coins));
}

Routine GameEngine::ScheduledStopLooped(float t) {
    co_await WaitSeconds(t);
    if (SoundEngine* sound = SoundEngine::GetInstance()) sound->StopClip(ClipType::GameplayLooped);
}

Routine GameEngine::ScheduledStopCoins(float time) {
    co_await WaitSeconds(time);
    if (coinsParts) coinsParts->Stop();
}

void GameEngine::PlayNextLevel() {
    if (currentGameplay != GameplayType::Auction) return;
    guiController->inGameScreen->SetLevelDisplay(currentModelIndex + 1);
    SwitchGameplay(GameplayType::Sculpting, true);
    SoundEngine::instance->PlayUIClip(UIClipType::Click);
}

void GameEngine::HideTutorials() { guiController->hintsCanvas->HideGameplayHint(); }

void GameEngine::MoveCameraToStartPos() {
    auto* sculpting = dynamic_cast<SculptingGameplay*>(&gameplay(GameplayType::Sculpting));
    CHISELRY_ASSERT(sculpting != nullptr, "GameEngine: gameplays[0] must be the sculpting phase");
    movedCamera->MoveTo(*sculpting->startCamPos, 1, 0, Ease::Linear);
}

void GameEngine::SetCamFov() {
    const Screen& screen = scene().screen();
    const float proportion = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    cam->fieldOfView = 60.0f * std::pow(proportion / 1.3333334f, 0.4f);
}

std::string GameEngine::GetLevelString() const {
    return std::to_string(currentModelIndex + 1) + "-" + std::to_string(currentStep);
}

CustomGameplay& GameEngine::GetCurrentGameplay() const { return gameplay(currentGameplay); }

Ref<SculptureModel> GameEngine::GetSculptedModel() const { return gameplay(GameplayType::Sculpting).sculp; }

const ModelTemplate& GameEngine::CurrentModelTemplate() const {
    CHISELRY_ASSERT(!modelTemplates.empty(), "GameEngine: no model templates in modelTemplates");
    CHISELRY_ASSERT(currentModelIndex >= 0, "GameEngine: no level chosen before start of play");
    const ModelTemplateRef& pref = modelTemplates[static_cast<size_t>(currentModelIndex) % modelTemplates.size()];
    CHISELRY_ASSERT(pref != nullptr, "GameEngine: an empty entry in modelTemplates");
    return *pref;
}

CustomGameplay& GameEngine::gameplay(GameplayType type) const {
    const auto index = static_cast<size_t>(type);
    CHISELRY_ASSERT(index < gameplays.size(), "GameEngine: no phase after the auction");
    return *gameplays[index];
}

}  // namespace chiselry

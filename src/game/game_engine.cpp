#include "game/game_engine.h"

#include <algorithm>
#include <cmath>

#include "game/custom_gameplay.h"
#include "platform/analytics.h"
#include "platform/assert.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "progress/player_vals.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "sculpting/moved_camera.h"
#include "sculpting/sculp_model.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/sound_engine.h"

namespace chiselry {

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
        // The finished phase stays current; the celebration of the model (ShowModelDone) belongs here.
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

// To come: stop the countdown, withdraw the other offers, celebrate the sale and pay the price.
void GameEngine::OnAuctionSold([[maybe_unused]] int val) {}

void GameEngine::PlayNextLevel() {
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

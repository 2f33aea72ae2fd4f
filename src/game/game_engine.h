#pragma once
// GameEngine directs a level: it picks the level's model, keeps one of the four phases current, hands it
// the pointer every frame and fills the completion bar from it, moves on when a phase finishes, and
// reports every phase start and end to the log and to analytics with the level label ("3-2": third level,
// second phase). One lives in the scene, reached through `instance`.
//
// After the model's last art phase it celebrates the piece, photographs it and opens the result screen
// with its likes; from there the interface starts the auction, and the sale pays the price and stores the
// next level.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/gameplay_type.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "sculpting/model_template.h"

namespace chiselry {

class Camera;
class CustomGameplay;
class GUIController;
class CameraMover;
class ParticleSystem;
class SculptureModel;

class GameEngine final : public Component {
public:
    Ref<GUIController> guiController;
    std::vector<ModelTemplateRef> modelTemplates;  // level i plays entry i mod count
    // The level being played, from 0; -1 takes the stored level at start of play, 0 or more forces one.
    int32_t currentModelIndex = -1;
    std::array<Ref<CustomGameplay>, 4> gameplays;  // indexed by GameplayType; element 0 is the sculpting phase
    Ref<Camera> renderCam;  // takes the photo of the finished model
    Ref<CameraMover> movedCamera;
    Ref<Camera> cam;  // the view camera
    // Effects of the finished model and of the sale; a scene may leave any of them out.
    Ref<ParticleSystem> coinsParts;
    Ref<ParticleSystem> confetti;
    Ref<ParticleSystem> confettiAuction;

    static inline Ref<GameEngine> instance;

    // Makes `type` current; not immediate: the fade shows now and the switch follows 0.2 s later, the old
    // phase keeping the pointer meanwhile.
    void SwitchGameplay(GameplayType type, bool immediate);
    [[nodiscard]] Routine ScheduledSwitchGameplay(float t, GameplayType ty);
    // Shows the confirmation control.
    void OnPlayerCanFinish(const Ref<SculptureModel>& mod, CustomGameplay& gameplay);
    // A phase's work on `sc` is finished: the next art phase starts, or the model is done.
    void OnCurrentGameplayDone(const Ref<SculptureModel>& sc, CustomGameplay& gameplay);
    // Confirms the current step of the current phase (the confirmation control, or the phase itself).
    void ConfirmDone();
    // The per-frame step.
    void HandleInput();
    // The model's last art phase is over: it spins, likes stream, fanfare and confetti; the photo is taken
    // 3 s later and the result screen opens on the frame after it.
    void ShowModelDone(const Ref<SculptureModel>& sc);
    [[nodiscard]] Routine ScheduledMakePhoto(float t, Ref<SculptureModel> sc);
    [[nodiscard]] Routine ScheduledScreenShot(float time, Ref<SculptureModel> sculp);
    // Photographs the current phase's model with renderCam and puts the picture into the interface.
    void SnapScreenshot();
    [[nodiscard]] Routine ScheduledShowPhoto(float time, Ref<SculptureModel> sculp);
    [[nodiscard]] Routine ScheduledIncreaseLikes(int l, float time);
    // From the result screen of a finished model: the auction screen opens now, the phase after the fade.
    // Only the first call after the model is done counts, so a second tap starts no second auction.
    void ShowAuction();
    // The piece is sold for `val` coins; once per auction, while the auction is the current phase. The next
    // level index is stored at once, the price paid 2 s later.
    void OnAuctionSold(int val);
    [[nodiscard]] Routine ScheduledIncreaseCoins(float t, int val);
    [[nodiscard]] Routine ScheduledStopLooped(float t);
    [[nodiscard]] Routine ScheduledStopCoins(float time);
    // From the result screen of a sold piece; does nothing unless the auction is the current phase, so a
    // second tap does not start the level again.
    void PlayNextLevel();
    void HideTutorials();
    void MoveCameraToStartPos();
    void SetCamFov();

    [[nodiscard]] std::string GetLevelString() const;
    [[nodiscard]] CustomGameplay& GetCurrentGameplay() const;
    // The level's model, whatever phase holds it now.
    [[nodiscard]] Ref<SculptureModel> GetSculptedModel() const;
    [[nodiscard]] const ModelTemplate& CurrentModelTemplate() const;

protected:
    GameplayType currentGameplay = GameplayType::Sculpting;
    int32_t photoWidth = 800;  // pixels
    int32_t photoHeight = 800;
    Vec3 screenCamDelta{0, 0, 0};  // photo camera's offset from the model, taken at start of play
    int32_t currentStep = 0;       // the current phase's number within the level, from 1
    bool modelDone = false;        // the model is done and its auction not started yet

    void Awake() override;
    void Start() override;
    void Update() override { HandleInput(); }
    void OnDestroy() override;

private:
    [[nodiscard]] CustomGameplay& gameplay(GameplayType type) const;
};

}  // namespace chiselry

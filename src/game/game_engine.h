#pragma once
// GameEngine directs a level: it picks the level's model, keeps one of the four phases current, hands it
// the pointer every frame and fills the completion bar from it, moves on when a phase finishes, and
// reports every phase start and end to the log and to analytics with the level label ("3-2": third level,
// second phase). It is its phases' GameplayHost.
//
// After the model's last art phase it presents the piece (spin, likes, fanfare, photo, result screen) in
// one routine; from there the interface starts the auction, and the sale pays the price and stores the
// next level.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level/gameplay_host.h"
#include "level/gameplay_type.h"
#include "level/model_template.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class AuctionGameplay;
class Camera;
class CameraMover;
class CustomGameplay;
class GUIController;
class ParticleSystem;
class PlayerValues;
class SculptureModel;

class GameEngine final : public Component, public GameplayHost {
public:
    Ref<GUIController> gui;
    std::vector<ModelTemplateRef> modelTemplates;  // level i plays entry i mod count
    // The level being played, from 0; -1 takes the stored level at start of play, 0 or more forces one.
    int32_t currentModelIndex = -1;
    std::array<Ref<CustomGameplay>, 4> gameplays;  // indexed by GameplayType; element 0 is the sculpting phase
    Ref<Camera> photoCamera;  // takes the photo of the finished model
    Ref<CameraMover> cameraMover;
    Ref<Camera> viewCamera;
    // Effects of the finished model and of the sale; a scene may leave any of them out.
    Ref<ParticleSystem> coinParticles;
    Ref<ParticleSystem> confetti;
    Ref<ParticleSystem> auctionConfetti;

    // Makes `type` current; not immediate: the fade shows now and the switch follows 0.2 s later, the old
    // phase keeping the pointer meanwhile.
    void SwitchGameplay(GameplayType type, bool immediate);
    // Confirms the current step of the current phase (the next control, or the phase itself).
    void ConfirmDone() override;
    // The next control was tapped: confirms only while the control is offered. A tap that lands as the
    // control goes (the phase confirmed itself meanwhile) would otherwise confirm the following phase's
    // first step.
    void OnNextTapped();
    // From the result screen of a finished model: the auction screen opens now, the phase after the fade.
    // Only the first call after the model is done counts, so a second tap starts no second auction.
    void ShowAuction();
    // From the result screen of a sold piece; does nothing unless the auction is the current phase, so a
    // second tap does not start the level again.
    void PlayNextLevel();
    // From the result screen of a sold piece: the league of the levels played, the player's row at the
    // stored likes, climbing from where it stood before the sold piece's likes.
    void ShowLeague();
    void MoveCameraToStartPos();
    void SetCameraFieldOfView();
    // Photographs the current phase's model with the photo camera and puts the picture into the interface.
    void SnapScreenshot();

    // --- GameplayHost
    void OnPlayerCanFinish(const Ref<SculptureModel>& model, CustomGameplay& phase) override;
    void OnCurrentGameplayDone(const Ref<SculptureModel>& model, CustomGameplay& phase) override;
    // The piece is sold for `price` coins; once per auction, while the auction is the current phase. The
    // next level index and the new coin total are stored at once; the counter shows the coins 2 s later.
    void OnAuctionSold(int price) override;
    [[nodiscard]] const ModelTemplate& CurrentModelTemplate() const override;
    [[nodiscard]] Ref<SculptureModel> SculptedModel() const override;

    [[nodiscard]] std::string LevelLabel() const;
    [[nodiscard]] CustomGameplay& CurrentGameplay() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    [[nodiscard]] CustomGameplay& Gameplay(GameplayType type) const;
    [[nodiscard]] AuctionGameplay& Auction() const;
    [[nodiscard]] PlayerValues& values() const;
    [[nodiscard]] Routine SwitchAfterFade(GameplayType type);
    // The model's last art phase is over: it spins, likes stream, fanfare and confetti; 2.5 s later it
    // turns for the photo, 0.5 s later the photo is taken, the result screen opens on the next frame and
    // its likes are added to the total 2 s after that.
    [[nodiscard]] Routine PresentFinishedModel(Ref<SculptureModel> model);
    // The coins counter rises 2 s after the sale, the coin loop stops at 3 s, the coin shower at 5 s.
    [[nodiscard]] Routine CelebrateSale();
    void ReportLevelComplete(const std::string& logLine);
    // What a level's piece earns on average, over the models the levels go through.
    [[nodiscard]] float LikesPerLevel() const;

    GameplayType currentGameplay_ = GameplayType::Sculpting;
    int32_t photoWidth_ = 800;  // pixels
    int32_t photoHeight_ = 800;
    Vec3 screenCamDelta_{0, 0, 0};  // photo camera's offset from the model, taken at start of play
    int32_t currentStep_ = 0;       // the current phase's number within the level, from 1
    bool modelDone_ = false;        // the model is done and its auction not started yet
    bool nextOffered_ = false;      // the next control is shown and not yet answered
    int32_t likesGained_ = 0;       // the likes the last finished piece added to the total
};

}  // namespace chiselry

/*
 * Passes requests from the game to the screens handed over in SetScreens, which must come before
 * the other calls because most of them use the references untested. Awake registers the controller
 * as a scene service, and Start records the aimer's scale. Most calls go straight to one screen.
 * Those with a delay start a routine that waits, then tests its screen reference again, since the
 * screen may have gone in the meantime.
 */
#include "screens/gui_controller.h"

#include <string>
#include <utility>

#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/league.h"
#include "screens/likes_producer.h"
#include "screens/rank_screen.h"
#include "screens/win_screen.h"
#include "ui/ui_canvas.h"

namespace chiselry {
namespace {

constexpr float kFadeHoldSeconds = 0.2f;
constexpr float kSoldResultSeconds = 1;
constexpr float kAimerScaleSeconds = 0.3f;
constexpr float kLikesBaseSeconds = 1.5f;
constexpr float kLikesPerFactorSeconds = 2;
constexpr Vec3 kLikesPunch{0.1f, 0.1f, 0.1f};
constexpr float kLikesPunchSeconds = 2;
constexpr int kLikesPunchVibrato = 5;
constexpr float kLikesPunchElasticity = 1;

}  // namespace

void GUIController::Awake() {
    scene().services().Provide<GUIController>(*this);
}

// Read once, before HideAimer can shrink the node; ShowAimer needs this value to bring the aimer
// back to its authored size.
void GUIController::Start() { normalScale_ = screens_.aimer->node().localScale(); }

// ---------------------------------------------------------------- counters

void GUIController::UpdateCoins(int coins) { screens_.coins->text = std::to_string(coins); }

void GUIController::UpdateDiamonds(int diamonds) { screens_.diamonds->text = std::to_string(diamonds); }

void GUIController::UpdateTotalLikes(int likes) {
    screens_.likes->text = std::to_string(likes);
    // A punch shakes around the scale it starts from; one started mid-punch would leave the label enlarged.
    likesPunch_.Kill(true);
    // The tween is kept so that the next update can finish it before starting another.
    likesPunch_ = scene().tweens().PunchScale(screens_.likes->node(), kLikesPunch, kLikesPunchSeconds, kLikesPunchVibrato,
                                              kLikesPunchElasticity);
}

void GUIController::InitForLevel(int level, int coins) {
    screens_.levelLab->text = "LEVEL " + std::to_string(level);
    UpdateCoins(coins);
}

// ---------------------------------------------------------------- play

void GUIController::ShowInGameScreen(GameplayType lastArtGameplay, int level) {
    InGameScreen& inGame = *screens_.inGame;
    inGame.Show();
    // The bar may still hold the fill of the previous level, so it is emptied here.
    SetProgress(0);
    inGame.SetGameplayIndicator(lastArtGameplay);
    inGame.SetLevelDisplay(level);
}

void GUIController::SetLevelDisplay(int level) { screens_.inGame->SetLevelDisplay(level); }

void GUIController::ShowProgressBar() { screens_.inGame->ShowBar(); }

void GUIController::SetProgress(float fraction) { screens_.inGame->SetCompletion(fraction); }

void GUIController::ShowNextButton() { screens_.inGame->ShowNextButton(); }

void GUIController::HideNextButton() { screens_.inGame->HideNextButton(); }

void GUIController::HighlightNextTool() { screens_.inGame->HighlightNextTool(); }

// Despite its name, the method called here closes only the tool bar and the indicator panel.
void GUIController::HidePhaseIndicator() { screens_.inGame->HideInGameScreen(); }

void GUIController::ShowHint(GameplayType type) { screens_.hints->ShowGameplayHint(type); }

void GUIController::HideHint() { screens_.hints->HideGameplayHint(); }

void GUIController::ShowFade() {
    screens_.fade->Show();
    // The routine runs on by itself, so ShowFade returns at once while the fade is still up.
    StartRoutine(HideFadeLater());
}

Routine GUIController::HideFadeLater() {
    co_await WaitSeconds(kFadeHoldSeconds);
    if (screens_.fade) screens_.fade->Hide();
}

// Scales the node to nothing instead of hiding it, so PositionAimer can go on moving it and
// ShowAimer only has to scale it back.
void GUIController::HideAimer() { scene().tweens().Scale(screens_.aimer->node(), Vec3(0), kAimerScaleSeconds); }

void GUIController::ShowAimer() { scene().tweens().Scale(screens_.aimer->node(), normalScale_, kAimerScaleSeconds); }

void GUIController::PositionAimer(Vec2 pos) {
    // Anchored positions count from the centre, so half the size is taken off. On a 1080 by 1920
    // canvas, (0.5, 0.75) gives x = 540 - 540 = 0 and y = 1440 - 960 = 480.
    const Vec2 size = screens_.canvasRect->size;
    screens_.aimer->SetPosition({size.x * pos.x - size.x * 0.5f, size.y * pos.y - size.y * 0.5f});
}

// ---------------------------------------------------------------- the finished piece and its sale

void GUIController::ShowLikes(float factor) {
    screens_.likesProducer->SetProducing(true);
    // Each call stops the stream at its own time; a later call does not push an earlier stop back.
    StartRoutine(StopLikesLater(kLikesPerFactorSeconds * factor + kLikesBaseSeconds));
}

Routine GUIController::StopLikesLater(float seconds) {
    co_await WaitSeconds(seconds);
    if (screens_.likesProducer) screens_.likesProducer->SetProducing(false);
}

void GUIController::ShowPhoto(SpriteRef photo) { screens_.photoImage->sprite = std::move(photo); }

const SpriteRef& GUIController::photo() const { return screens_.photoImage->sprite; }

// Takes down the hint as well, which also stops its finger, so neither stays up with the result.
void GUIController::ShowResult(int likes, std::string name) {
    screens_.result->ShowCreated(likes, std::move(name));
    HideHint();
}

void GUIController::ShowAuctionScreen() { screens_.auction->Show(); }

void GUIController::ShowSale(int price, std::string name) {
    // The hint goes at once; only the result waits for the routine.
    HideHint();
    StartRoutine(ShowSaleResult(price, std::move(name)));
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle by the time the wait ends.
Routine GUIController::ShowSaleResult(int price, std::string name) {
    co_await WaitSeconds(kSoldResultSeconds);
    if (screens_.result) screens_.result->ShowSold(price, std::move(name));
}

void GUIController::ShowLeague(const League& league, int likesBefore, int likes) {
    RankScreen& screen = *screens_.league;
    // The table slides the player's row from where its last fill put it.
    screen.Init(Standings(league, likesBefore), league.name);
    // This second fill sets the final standings. Without the first one, the row would start from
    // wherever an earlier showing had left it.
    screen.Init(Standings(league, likes), league.name);
    screen.Show();
}

void GUIController::HideLeague() { screens_.league->Hide(); }

void GUIController::HideWindows() {
    // Only the result and the hint are closed here; the league has its own HideLeague.
    screens_.result->Hide();
    HideHint();
}

}  // namespace chiselry

#include "screens/gui_controller.h"

#include <string>
#include <utility>

#include "auction/auction_screen.h"
#include "auction/likes_producer.h"
#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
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

void GUIController::Start() { normalScale = aimer->node().localScale(); }

void GUIController::SetPhoto(SpriteRef sp) { photoImage->sprite = std::move(sp); }

void GUIController::SetCompleteFactor(float f) { inGameScreen->fillBar->fillAmount = f; }

void GUIController::ShowInGameScreen(int lastArtGameplay, int currentLevel) {
    inGameScreen->Show();
    SetCompleteFactor(0);
    inGameScreen->SetGameplayIndicator(lastArtGameplay);
    inGameScreen->SetLevelDisplay(currentLevel);
}

void GUIController::ShowFade() {
    fadeScreen->Show();
    StartRoutine(ScheduledHide(fadeScreen, kFadeHoldSeconds));
}

Routine GUIController::ScheduledHide(Ref<UICanvas> scr, float t) {
    co_await WaitSeconds(t);
    if (scr) scr->Hide();
}

void GUIController::ShowAuctionScreen(int basePrice) {
    auctionScreen->Show();
    auctionScreen->InitPrice(basePrice);
}

Routine GUIController::ScheduledInitPrice(float t, int bp) {
    co_await WaitSeconds(t);
    if (auctionScreen) auctionScreen->InitPrice(bp);
}

void GUIController::HideAuctionOffers(int price, std::string modName) {
    auctionScreen->HideAuctionOffers();
    hintsCanvas->HideGameplayHint();
    StartRoutine(ScheduledShowWin(price, std::move(modName), kSoldResultSeconds));
}

Routine GUIController::ScheduledShowWin(int price, std::string modName, float time) {
    co_await WaitSeconds(time);
    if (winScreen) winScreen->Show(price, std::move(modName), true);
}

void GUIController::ShowLikes(float fact) {
    likesProducer->SetProducing(true);
    // Each call stops the stream at its own time; a later call does not push an earlier stop back.
    StartRoutine(ScheduledStopLikes(kLikesPerFactorSeconds * fact + kLikesBaseSeconds));
}

Routine GUIController::ScheduledStopLikes(float time) {
    co_await WaitSeconds(time);
    if (likesProducer) likesProducer->SetProducing(false);
}

void GUIController::UpdateCoins(int c) { coins->text = std::to_string(c); }

void GUIController::InitForLevel(int lev, int smiles) {
    levelLab->text = "LEVEL " + std::to_string(lev);
    UpdateCoins(smiles);
}

void GUIController::ShowWin(int likes, std::string name) {
    winScreen->Show(likes, std::move(name), false);
    hintsCanvas->HideGameplayHint();
}

void GUIController::UpdateDiamonds(int diams) { diamonds->text = std::to_string(diams); }

void GUIController::UpdateTotalLikes(int likes) {
    likesSide->text = std::to_string(likes);
    // A punch shakes around the scale it starts from; one started mid-punch would leave the label enlarged.
    likesPunch.Kill(true);
    likesPunch = scene().tweens().PunchScale(likesSide->node(), kLikesPunch, kLikesPunchSeconds, kLikesPunchVibrato,
                                             kLikesPunchElasticity);
}

void GUIController::HideWindows() {
    winScreen->Hide();
    hintsCanvas->HideGameplayHint();
}

bool GUIController::LoadAimer() { return aimer->LoadAimer(); }

void GUIController::HideAimer() { scene().tweens().Scale(aimer->node(), Vec3(0), kAimerScaleSeconds); }

void GUIController::ShowAimer() { scene().tweens().Scale(aimer->node(), normalScale, kAimerScaleSeconds); }

void GUIController::PositionAimer(Vec2 pos) {
    const Vec2 size = canvasRect->size;
    aimer->SetPosition({size.x * pos.x - size.x * 0.5f, size.y * pos.y - size.y * 0.5f});
}

}  // namespace chiselry

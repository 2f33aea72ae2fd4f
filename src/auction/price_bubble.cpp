#include "auction/price_bubble.h"

#include <algorithm>
#include <string>

#include "auction/animated_person.h"
#include "game/game_engine.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "progress/value_text.h"

namespace chiselry {
namespace {

constexpr float kPopSeconds = 0.3f;
constexpr float kWaveLead = 0.5f;  // the figure waves this long before its bubble pops up
constexpr Vec3 kSoldPunch{0.5f, 0.5f, 0.5f};
constexpr float kSoldPunchSeconds = 0.5f;
constexpr int kSoldPunchVibrato = 5;
constexpr float kSoldPunchElasticity = 1;
constexpr float kSoldShowsSeconds = 1;
constexpr float kShrinkSeconds = 0.3f;

}  // namespace

void PriceBubble::Show(float time, int coins, int diff) {
    node().SetActive(true);
    tapped = false;
    pr = coins + static_cast<int>(scene().random().Value() * static_cast<float>(diff));
    price->text = std::to_string(pr);
    node().SetLocalScale(Vec3(0));
    tw = scene().tweens().Scale(node(), Vec3(1), kPopSeconds).SetDelay(time);
    visible = true;
    StartRoutine(PlayWave(std::max(time - kWaveLead, 0.0f)));
}

void PriceBubble::HandleTapped() {
    if (!visible || tapped || !node().activeInHierarchy()) return;
    tapped = true;
    Log::Info("Bubble tapped! " + FloatToText(scene().time()));
    scene().tweens().PunchScale(node(), kSoldPunch, kSoldPunchSeconds, kSoldPunchVibrato, kSoldPunchElasticity);
    GameEngine::instance->OnAuctionSold(pr);
    StartRoutine(ScheduledHide(kSoldShowsSeconds));
}

void PriceBubble::Hide() {
    if (tapped) return;
    tw.Kill();
    tw = {};
    scene().tweens().Scale(node(), Vec3(0), kShrinkSeconds);
    visible = false;
}

Routine PriceBubble::ScheduledHide(float time) {
    co_await WaitSeconds(time);
    scene().tweens().Scale(node(), Vec3(0), kShrinkSeconds);
    visible = false;
}

Routine PriceBubble::PlayWave(float time) {
    if (time > 0) co_await WaitSeconds(time);  // no wait at all: a bubble due in half a second or less waves now
    if (person) person->PlayWave();
}

}  // namespace chiselry

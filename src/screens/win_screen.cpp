/*
 * Fills the result screen for its two occasions and runs the like count. ShowCreated starts an
 * integer tween that reads currentLikes_ and writes through SetLikes, so each step updates the
 * number, pops an icon and may play a sound. ShowSold swaps the visible part and sets its texts.
 */
#include "screens/win_screen.h"

#include "platform/scene.h"
#include "sound/sound_engine.h"

namespace chiselry {

namespace {
constexpr float kCountDelay = 1;
constexpr float kCountDuration = 2;
constexpr float kPopScale = 1.1f;
constexpr float kPopTime = 0.2f;
constexpr float kSoundGap = 0.2f;
constexpr int kCountingClip = 2;
}  // namespace

void WinScreen::ShowCreated(int likeCount, std::string name) {
    doneObject->SetActive(true);
    auctionObject->SetActive(false);
    objectName->text = name + " CREATED!";
    destLikes_ = likeCount;
    likes->text = "0";
    currentLikes_ = 0;
    // An earlier count is stopped first, or two tweens would write currentLikes_ in turn.
    countTween_.Kill();
    countTween_ = scene()
                     .tweens()
                     .Int([this] { return currentLikes_; }, [this](int shown) { SetLikes(shown); }, likeCount, kCountDuration, this)
                     .SetEase(Ease::OutQuad)
                     .SetDelay(kCountDelay);
    Show();
}

void WinScreen::ShowSold(int price, std::string name) {
    doneObject->SetActive(false);
    auctionObject->SetActive(true);
    objectName->text = name + " SOLD!";
    coins->text = "INCOME: " + std::to_string(price);
    Show();
}

void WinScreen::SetLikes(int shown) {
    currentLikes_ = shown;
    likes->text = std::to_string(shown);
    if (!likeObjs.empty())
        if (Punched* icon = likeObjs[static_cast<size_t>(scene().random().Index(static_cast<int>(likeObjs.size())))].get())
            icon->Punch(kPopScale, kPopTime);
    const float now = scene().time();
    // After a sound at 1.0 s, a step at 1.1 s stays silent and one at 1.25 s plays.
    if (now - lastPlayTime_ > kSoundGap) {
        lastPlayTime_ = now;
        if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayClip(ClipType::Addons, kCountingClip);
    }
}

}  // namespace chiselry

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

void WinScreen::Show(int lik, std::string name, bool auction) {
    doneObject->SetActive(!auction);
    auctionObject->SetActive(auction);
    if (auction) {
        objectName->text = name + " SOLD!";
        coins->text = "INCOME: " + std::to_string(lik);
    } else {
        objectName->text = name + " CREATED!";
        destLikes = lik;
        likes->text = "0";
        currentLikes = 0;
        countTween.Kill();
        countTween = scene()
                         .tweens()
                         .Int([this] { return currentLikes; }, [this](int l) { SetLikes(l); }, lik, kCountDuration, this)
                         .SetEase(Ease::OutQuad)
                         .SetDelay(kCountDelay);
    }
    Show();
}

void WinScreen::SetLikes(int l) {
    currentLikes = l;
    likes->text = std::to_string(l);
    if (!likeObjs.empty())
        if (Punched* icon = likeObjs[static_cast<size_t>(scene().random().Index(static_cast<int>(likeObjs.size())))].get())
            icon->Punch(kPopScale, kPopTime);
    const float now = scene().time();
    if (now - lastPlayTime > kSoundGap) {
        lastPlayTime = now;
        if (SoundEngine* sound = SoundEngine::GetInstance()) sound->PlayClip(ClipType::Addons, kCountingClip);
    }
}

}  // namespace chiselry

#pragma once
// The interface controller: the master canvas of the game's interface and the one object through which
// the engine and the phases reach it. Its operations are thin forwards, some after a wait; the waits are
// routines of the controller itself.

#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/texture.h"
#include "platform/tween.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

class Aimer;
class AuctionScreen;
class HintsCanvas;
class Image;
class InGameScreen;
class LikesProducer;
class RectTransform;
class Text;
class UICanvas;
class WinScreen;

class GUIController : public UIMasterCanvas {
public:
    Ref<HintsCanvas> hintsCanvas;
    Ref<InGameScreen> inGameScreen;
    Ref<WinScreen> winScreen;
    Ref<Text> levelLab;
    Ref<Text> coins;
    Ref<Text> diamonds;
    Ref<Text> likesSide;
    Ref<Aimer> aimer;
    Ref<RectTransform> canvasRect;  // the whole interface; its size turns screen fractions into positions
    Ref<LikesProducer> likesProducer;
    Ref<Image> photoImage;
    Ref<UICanvas> fadeScreen;
    Ref<AuctionScreen> auctionScreen;

    void SetPhoto(SpriteRef sp);
    void SetCompleteFactor(float f);
    void ShowInGameScreen(int lastArtGameplay, int currentLevel);
    void ShowFade();
    [[nodiscard]] Routine ScheduledHide(Ref<UICanvas> scr, float t);
    // The auction screen, and its bidding from basePrice.
    void ShowAuctionScreen(int basePrice);
    [[nodiscard]] Routine ScheduledInitPrice(float t, int bp);
    // The piece is sold: the other offers go, and the result screen shows the sale a second later.
    void HideAuctionOffers(int price, std::string modName);
    [[nodiscard]] Routine ScheduledShowWin(int price, std::string modName, float time);
    // Likes stream for 2 * fact + 1.5 seconds.
    void ShowLikes(float fact);
    [[nodiscard]] Routine ScheduledStopLikes(float time);
    void UpdateCoins(int c);
    void InitForLevel(int lev, int smiles);
    void ShowWin(int likes, std::string name);
    void UpdateDiamonds(int diams);
    void UpdateTotalLikes(int likes);
    void HideWindows();
    [[nodiscard]] bool LoadAimer();
    void HideAimer();
    void ShowAimer();
    // pos in viewport fractions, (0, 0) bottom-left, (1, 1) top-right.
    void PositionAimer(Vec2 pos);

    [[nodiscard]] Vec3 NormalScale() const { return normalScale; }

protected:
    void Start() override;

    Vec3 normalScale{1, 1, 1};  // the aimer's authored scale

private:
    Tween likesPunch;  // settled before the next punch, so the label comes back to its own scale
};

}  // namespace chiselry

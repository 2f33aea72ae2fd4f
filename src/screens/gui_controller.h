#pragma once
// The interface controller: the master canvas of the game's interface and the one object through which
// the engine and the phases reach it. It offers what they mean — show the progress bar, set progress,
// show the next button, light the next tool, show the photo, a result or a hint — and keeps the screens
// to itself. The interface builder hands it its screens once.

#include <string>

#include "level/gameplay_type.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/texture.h"
#include "platform/tween.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

class Aimer;
class HintsCanvas;
class Image;
class InGameScreen;
class LikesProducer;
class RankScreen;
struct League;
class RectTransform;
class Text;
class UICanvas;
class WinScreen;

class GUIController : public UIMasterCanvas {
public:
    struct Screens {
        Ref<HintsCanvas> hints;
        Ref<InGameScreen> inGame;
        Ref<WinScreen> result;
        Ref<RankScreen> league;
        Ref<UICanvas> auction;
        Ref<UICanvas> fade;
        Ref<Text> levelLab;
        Ref<Text> coins;
        Ref<Text> diamonds;
        Ref<Text> likes;
        Ref<Aimer> aimer;
        Ref<RectTransform> canvasRect;  // the whole interface; its size turns screen fractions into positions
        Ref<LikesProducer> likesProducer;
        Ref<Image> photoImage;
    };
    void SetScreens(Screens screens) { screens_ = std::move(screens); }

    // --- counters
    void UpdateCoins(int coins);
    void UpdateDiamonds(int diamonds);
    // The total, with a punch of its label.
    void UpdateTotalLikes(int likes);
    void InitForLevel(int level, int coins);

    // --- play
    // The in-game screen of a level: the completion bar empty, the tool bar for a model whose last art
    // phase is `lastArtGameplay`, the level number.
    void ShowInGameScreen(GameplayType lastArtGameplay, int level);
    void SetLevelDisplay(int level);
    void ShowProgressBar();
    void SetProgress(float fraction);
    void ShowNextButton();
    void HideNextButton();
    void HighlightNextTool();
    // The phase indicator closes; the rest of the in-game screen stays.
    void HidePhaseIndicator();
    void ShowHint(GameplayType type);
    void HideHint();
    // The fade shows and hides itself 0.2 s later.
    void ShowFade();
    void HideAimer();
    void ShowAimer();
    // pos in viewport fractions, (0, 0) bottom-left, (1, 1) top-right.
    void PositionAimer(Vec2 pos);

    // --- the finished piece and its sale
    // Likes stream for 2 * factor + 1.5 seconds.
    void ShowLikes(float factor);
    void ShowPhoto(SpriteRef photo);
    [[nodiscard]] const SpriteRef& photo() const;
    // The result screen of a created model with its likes.
    void ShowResult(int likes, std::string name);
    void ShowAuctionScreen();
    // The piece is sold: the hint goes, and the result screen shows the sale a second later.
    void ShowSale(int price, std::string name);
    void HideWindows();
    // The league over the result screen, the player's row at `likes`. The table first stands as it did at
    // `likesBefore` (before the sold piece's likes), so the row slides past the rivals those likes overtook.
    void ShowLeague(const League& league, int likesBefore, int likes);
    // Back to the result screen beneath.
    void HideLeague();

    [[nodiscard]] Vec3 NormalScale() const { return normalScale_; }

protected:
    void Awake() override;
    void Start() override;

private:
    [[nodiscard]] Routine ShowSaleResult(int price, std::string name);
    [[nodiscard]] Routine HideFadeLater();
    [[nodiscard]] Routine StopLikesLater(float seconds);

    Screens screens_;
    Vec3 normalScale_{1, 1, 1};  // the aimer's authored scale
    Tween likesPunch_;  // settled before the next punch, so the label comes back to its own scale
};

}  // namespace chiselry

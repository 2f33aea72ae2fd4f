#pragma once
// Builds the game's whole interface in code: one root with the interface's reference frame and the GUI
// controller (the master canvas), and every screen beneath it (one builder each), handed to the controller.

#include "platform/ref.h"

namespace chiselry {

class AuctionScreen;
class GUIController;
class HintsCanvas;
class Image;
class InGameScreen;
class LikesProducer;
class RankScreen;
class Node;
class Scene;
class Text;
class UIButton;
class UICanvas;
class WinScreen;
class Aimer;

// The pieces the game wires up and looks at. The buttons' onClick lists are left empty for the caller; only
// the league's close button, which acts on the interface alone, comes wired.
struct GameInterface {
    Ref<Node> root;
    Ref<GUIController> gui;
    Ref<InGameScreen> inGame;
    Ref<UIButton> nextButton;       // in-game next button: confirms the current step
    Ref<HintsCanvas> hints;
    Ref<Aimer> aimer;
    Ref<Text> coins, diamonds, likes;
    Ref<LikesProducer> likesStream;
    Ref<WinScreen> winScreen;
    Ref<Image> photo;
    Ref<UIButton> auctionButton;    // result screen, created form: starts the auction
    Ref<UIButton> nextLevelButton;  // result screen, sale form: plays the next level
    Ref<UIButton> leagueButton;     // result screen, sale form: opens the league
    Ref<RankScreen> league;
    Ref<UIButton> leagueCloseButton;
    Ref<AuctionScreen> auctionScreen;
    Ref<UICanvas> fade;
};

// A new root node (under `parent`, or a scene root), laid out for the scene's current screen. The tree is
// built inactive and activated once complete, so the controller registers every canvas before any wakes.
[[nodiscard]] GameInterface BuildGameInterface(Scene& scene, Node* parent = nullptr);

}  // namespace chiselry

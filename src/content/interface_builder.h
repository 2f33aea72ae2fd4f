#pragma once
// Builds the game's whole interface in code: one root with the interface's reference frame and the GUI
// controller (the master canvas), and every screen beneath it, wired to the controller's fields.

#include "platform/ref.h"

namespace chiselry {

class GUIController;
class Node;
class Scene;
class UIButton;
class WinScreen;

// The pieces the game wires up. The buttons' onClick lists are left empty for the caller to bind.
struct GameInterface {
    Ref<Node> root;
    Ref<GUIController> gui;
    Ref<UIButton> nextButton;       // in-game next button: confirms the current step
    Ref<WinScreen> winScreen;
    Ref<UIButton> auctionButton;    // result screen, created form: starts the auction
    Ref<UIButton> nextLevelButton;  // result screen, sale form: plays the next level
};

// A new root node (under `parent`, or a scene root), laid out for the scene's current screen. The tree is
// built inactive and activated once complete, so the controller registers every canvas before any wakes.
[[nodiscard]] GameInterface BuildGameInterface(Scene& scene, Node* parent = nullptr);

}  // namespace chiselry

/*
 * Builds the in-game screen, the panels around it and the aimer. The screen gets a canvas of its
 * own, and each panel is a further canvas under the same root, whose reference is stored in the
 * screen so that it can reach the panels without being their parent. BuildAimer stands apart and
 * adds a plain node with two pictures.
 */
#include "content/in_game_screen_builder.h"

#include <string>
#include <vector>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"
#include "screens/aimer.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

constexpr Color kToolIcon{0.85f, 0.78f, 0.68f, 1};
constexpr Color kToolMark{1.0f, 0.85f, 0.25f, 1};
constexpr Color kAimerRing{1, 1, 1, 0.9f};
constexpr Color kAimerLoad{0.45f, 0.85f, 0.35f, 0.9f};
// Distances from the top and bottom edges, so taller screens keep the panels at the edges.
constexpr float kLevelFromTop = 250;
constexpr Vec2 kLevelPanelSize{420, 100};
constexpr float kIndicatorFromTop = 380;
constexpr Vec2 kToolIconSize{110, 110};
constexpr float kToolIconSpacing = 150;
constexpr Vec2 kToolMarkSize{130, 16};
constexpr float kBarFromTop = 500;
constexpr float kNextFromBottom = 260;
constexpr Vec2 kNextButtonSize{440, 150};
constexpr Vec2 kAimerSize{130, 130};

}  // namespace

// The panels are the screen's siblings, not its children: a panel's element animations belong to the
// panel, and would stop half-way if hiding the screen deactivated them first.
InGameParts BuildInGameScreen(Node& root, Vec2 size) {
    auto& screen = AddCanvas<InGameScreen>(root, "InGame", ShowCanvasMode::SingleSync, size);

    // Returns the sliding body, not the canvas around it; callers reach the canvas through the
    // body's parent. The slide sits on the body, while showing is the canvas's business. For these
    // top panels `y` is negative and `hiddenY` positive, so they leave upwards.
    auto panel = [&](const std::string& name, float y, Vec2 panelSize, Vec2 anchor, float hiddenY) -> Node& {
        auto& canvas = AddCanvas(root, name, ShowCanvasMode::Additive, size);
        Node& body = AddRect(canvas.node(), "Panel", {0, y}, panelSize, anchor);
        Slides(body.Add<UIElement>(), {0, hiddenY}, kPanelSlideSeconds);
        return body;
    };

    // Rests 250 below the top edge and hides at an offset of 260 + 250 = 510 upwards.
    Node& level = panel("LevelPanel", -kLevelFromTop, kLevelPanelSize, kTop, kPanelSlideOffset + kLevelFromTop);
    AddImage(level, kPanel);
    screen.levelText = &AddLabel(level, "Text", "LEVEL 1", {0, 0}, kLevelPanelSize, kFontLarge);
    screen.levelPanel = level.parent()->Get<UICanvas>();

    // Sculpting, spraying, painting: the icon of each phase with the mark that lights under it.
    const Vec2 indicatorSize{3 * kToolIconSpacing, kToolIconSize.y + 2 * kToolMarkSize.y};
    // Wide enough for three icon slots, 3 * 150 = 450, so the two-tool row fits in the same panel.
    Node& indicator =
        panel("Indicator", -kIndicatorFromTop, indicatorSize, kTop, kPanelSlideOffset + kIndicatorFromTop);
    auto& bar = indicator.Add<ToolsBar>();
    // Builds one row and appends its marks to the bar's list from left to right, so a mark's index
    // is its icon's index.
    auto variant = [&](const std::string& name, int icons, std::vector<Ref<Node>>& marks) -> Node& {
        Node& row = AddRect(indicator, name, {0, 0}, indicatorSize);
        for (int i = 0; i < icons; ++i) {
            // Centres the row on x = 0: two icons land at -75 and 75, three at -150, 0 and 150.
            const float x = (static_cast<float>(i) - static_cast<float>(icons - 1) * 0.5f) * kToolIconSpacing;
            Node& icon = AddRect(row, "Tool" + std::to_string(i), {x, kToolMarkSize.y}, kToolIconSize);
            AddImage(icon, kToolIcon);
            Node& mark = AddRect(row, "Mark" + std::to_string(i), {x, -kToolIconSize.y * 0.5f}, kToolMarkSize);
            AddImage(mark, kToolMark);
            marks.emplace_back(&mark);
        }
        // Both rows occupy the same place, so each starts inactive and neither shows until it is
        // activated.
        row.SetActive(false);
        return row;
    };
    bar.twoToolsBar = &variant("TwoTools", 2, bar.listTwoTools);
    bar.threeToolsBar = &variant("ThreeTools", 3, bar.listThreeTools);
    screen.toolsBar = &bar;
    screen.gameplayIndicator = indicator.parent()->Get<UICanvas>();

    Node& progress = panel("ProgressPanel", -kBarFromTop, kBarSize, kTop, kPanelSlideOffset + kBarFromTop);
    AddImage(progress, kBarBack);
    // Being 12 units smaller each way, 748 x 44 within 760 x 56, the fill leaves a 6-unit rim of
    // the backing visible.
    Image& fill = AddImage(AddRect(progress, "Fill", {0, 0}, kBarSize - Vec2(12)), kBarFill);
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    screen.fillBar = &fill;
    screen.progressScreen = progress.parent()->Get<UICanvas>();

    auto& nextCanvas = AddCanvas(root, "NextPanel", ShowCanvasMode::Additive, size);
    // Unlike the panels above, the button has no body around it: it is itself the UIElement that
    // slides, directly under its canvas.
    UIButton& next = AddButton(nextCanvas.node(), "Next", "NEXT", {0, kNextFromBottom}, kNextButtonSize, kBottom);
    Slides(next, {0, -(kPanelSlideOffset + kNextFromBottom)}, kPanelSlideSeconds);
    screen.nextScreen = &nextCanvas;
    return {&screen, &next};
}

Aimer& BuildAimer(Node& root) {
    Node& node = AddRect(root, "Aimer", {0, 0}, kAimerSize);
    AddPicture(node, SharedUiSprites().aimer, kAimerRing);
    auto& aimer = node.Add<Aimer>();
    // A child of the ring with the same size, so the load picture lies exactly over it. It starts
    // at zero fill and the aimer keeps the reference to change it.
    Image& load = AddPicture(AddRect(node, "Load", {0, 0}, kAimerSize), SharedUiSprites().aimerLoad, kAimerLoad);
    load.fillMethod = Image::FillMethod::Radial360;
    load.fillAmount = 0;
    aimer.loadedIm = &load;
    return aimer;
}

}  // namespace chiselry

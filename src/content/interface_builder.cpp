#include "content/interface_builder.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "auction/auction_screen.h"
#include "auction/like_object.h"
#include "auction/likes_producer.h"
#include "auction/price_bubble.h"
#include "game/gameplay_type.h"
#include "content/ui_sprites.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/finger.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/progress_bar.h"
#include "screens/punched.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_canvas.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

// ---------------------------------------------------------------- look

constexpr Vec2 kReferenceSize{1080, 1920};

constexpr Color kText{1, 1, 1, 1};
constexpr Color kTextDark{0.16f, 0.12f, 0.09f, 1};
constexpr Color kPanel{0.14f, 0.11f, 0.09f, 0.72f};
constexpr Color kCoin{1.0f, 0.80f, 0.20f, 1};
constexpr Color kCoinOnPanel{0.70f, 0.45f, 0.02f, 1};  // the coin colour, dark enough to read on the pale result panel
constexpr Color kDiamond{0.35f, 0.85f, 1.0f, 1};
constexpr Color kLike{1.0f, 0.32f, 0.42f, 1};
constexpr Color kBarBack{0.10f, 0.08f, 0.07f, 0.85f};
constexpr Color kBarFill{0.45f, 0.85f, 0.35f, 1};
constexpr Color kButton{0.98f, 0.62f, 0.18f, 1};
constexpr Color kToolIcon{0.85f, 0.78f, 0.68f, 1};
constexpr Color kToolMark{1.0f, 0.85f, 0.25f, 1};
constexpr Color kAimerRing{1, 1, 1, 0.9f};
constexpr Color kAimerLoad{0.45f, 0.85f, 0.35f, 0.9f};
constexpr Color kFinger{1, 1, 1, 0.95f};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kResultPanel{0.97f, 0.93f, 0.86f, 1};
constexpr Color kPhotoFrame{0.30f, 0.22f, 0.16f, 1};
constexpr Color kFade{0, 0, 0, 1};
constexpr Color kBubble{1, 1, 1, 0.95f};

constexpr float kFontSmall = 40;
constexpr float kFont = 52;
constexpr float kFontLarge = 72;
constexpr float kFontTitle = 84;

// Distances from the top and bottom edges, so taller screens keep the HUD at the edges.
constexpr float kCountersFromTop = 90;
constexpr float kCounterSpacing = 320;
constexpr Vec2 kCounterSize{280, 90};
constexpr Vec2 kCounterIconSize{70, 70};
constexpr float kLevelLabFromTop = 165;
constexpr Vec2 kLevelLabSize{400, 50};
constexpr float kLevelFromTop = 250;
constexpr Vec2 kLevelPanelSize{420, 100};
constexpr float kIndicatorFromTop = 380;
constexpr Vec2 kToolIconSize{110, 110};
constexpr float kToolIconSpacing = 150;
constexpr Vec2 kToolMarkSize{130, 16};
constexpr float kBarFromTop = 500;
constexpr Vec2 kBarSize{760, 56};
constexpr float kNextFromBottom = 260;
constexpr Vec2 kNextButtonSize{440, 150};
constexpr float kHintFromBottom = 110;  // under the next button, clear of the piece
constexpr Vec2 kHintSize{900, 130};
constexpr Vec2 kAimerSize{130, 130};
constexpr Vec2 kFingerSize{120, 150};
constexpr std::array<Vec2, 3> kFingerPath{{{-260, -380}, {0, -300}, {260, -380}}};  // from the screen's centre
constexpr Vec2 kLikeIconSize{90, 90};
constexpr float kLikesStartAbove = 60;  // icons start just above the top edge and go below the bottom one
constexpr float kLikesStartHalfWidth = 420;
constexpr Vec2 kResultPanelSize{900, 1320};
constexpr float kResultNameY = 555;  // from the panel's centre, like the rest of the result screen
constexpr float kResultNameHeight = 190;  // two lines: a long name pushes "CREATED!" onto the second
constexpr float kResultLineHeight = 110;
constexpr float kPhotoY = 170;
constexpr Vec2 kPhotoSize{560, 560};
constexpr float kPhotoFrameWidth = 12;
constexpr float kResultLikeIconsY = -190;
constexpr float kResultLikeIconSpacing = 320;
constexpr float kResultLikesY = -300;
constexpr float kResultIncomeY = -320;
constexpr float kResultButtonY = -520;
constexpr Vec2 kResultButtonSize{520, 150};
constexpr Vec2 kMarkerSize{10, 10};  // path and line markers, never drawn
constexpr float kAuctionPanelFromTop = 420;  // under the level panel
constexpr Vec2 kAuctionTitleSize{600, 80};
constexpr Vec2 kBubbleSize{230, 120};
// Over the bidders' places in the hall as the auction camera sees it, from the screen's centre: a back
// row and a front row of four.
constexpr std::array<Vec2, 8> kBubblePlaces{{{-390, 320}, {-130, 320}, {130, 320}, {390, 320},
                                             {-390, 40}, {-130, 40}, {130, 40}, {390, 40}}};

// In and out animations.
constexpr float kPanelSlideSeconds = 0.3f;
constexpr float kPanelSlideOffset = 260;  // top panels slide up out of view, bottom ones down
constexpr float kHintSlideSeconds = 0.25f;
constexpr float kResultScaleSeconds = 0.35f;
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.3f;

constexpr std::array<const char*, 4> kHintTexts{
    "HOLD AND DRAG TO CARVE THE BLOCK",  // SCULPTING
    "HOLD TO SPRAY, DRAG TO STEER",      // SPRAYING
    "DRAG OVER THE DETAILS TO PAINT",    // PAINTING
    "TAP AN OFFER TO SELL",              // AUCTION
};

// ---------------------------------------------------------------- pieces

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};

Node& AddRect(Node& parent, std::string name, Vec2 pos, Vec2 size, Vec2 anchor = kCentre) {
    Node& node = parent.AddChild(std::move(name));
    auto& rect = node.Add<RectTransform>();
    rect.anchor = anchor;
    rect.anchoredPosition = pos;
    rect.size = size;
    return node;
}

Image& AddImage(Node& node, Color colour, bool raycastTarget = false) {
    auto& image = node.Add<Image>();
    image.color = colour;
    image.raycastTarget = raycastTarget;
    return image;
}

Image& AddPicture(Node& node, const SpriteRef& sprite, Color tint = kText) {
    Image& image = AddImage(node, tint);
    image.sprite = sprite;
    image.preserveAspect = true;
    return image;
}

Text& AddLabel(Node& parent, std::string name, std::string text, Vec2 pos, Vec2 size, float fontSize,
               Color colour = kText, Text::Align align = Text::Align::Centre) {
    auto& label = AddRect(parent, std::move(name), pos, size).Add<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = colour;
    label.align = align;
    label.bold = true;
    return label;
}

// A canvas over the whole interface.
template <class C = UICanvas>
C& AddCanvas(Node& parent, const std::string& name, ShowCanvasMode mode, Vec2 size) {
    auto& canvas = AddRect(parent, name, {0, 0}, size).Add<C>();
    canvas.SetCanvasName(name);
    canvas.showMode = mode;
    return canvas;
}

UIElement& Slides(UIElement& element, Vec2 hiddenOffset, float seconds) {
    element.enableAnimationsIn = element.enableAnimationsOut = true;
    for (AnimationsSet* set : {&element.animationsIn, &element.animationsOut}) {
        set->slide.enabled = true;
        set->slide.duration = seconds;
        set->slide.hiddenElementOffset = hiddenOffset;
    }
    element.animationsIn.slide.easing = Ease::OutBack;
    return element;
}

UIButton& AddButton(Node& parent, std::string name, std::string label, Vec2 pos, Vec2 size, Vec2 anchor = kCentre) {
    Node& node = AddRect(parent, std::move(name), pos, size, anchor);
    AddImage(node, kButton, true);
    node.Add<Button>();
    auto& button = node.Add<UIButton>();
    button.onClickAnimation = UIButton::OnClickAnimationType::Scale;
    AddLabel(node, "Label", std::move(label), {0, 0}, size, kFontLarge, kTextDark);
    return button;
}

// ---------------------------------------------------------------- screens

struct Counters {
    Ref<Text> coins, diamonds, likes, level;
};

Counters BuildCounters(Node& root, Vec2 size) {
    auto& canvas = AddCanvas(root, "Counters", ShowCanvasMode::AlwaysVisible, size);
    canvas.deactivateOnStart = false;  // always on screen, no animation
    auto counter = [&](const std::string& name, float x, const SpriteRef& icon, Color colour) -> Text& {
        Node& box = AddRect(canvas.node(), name, {x, -kCountersFromTop}, kCounterSize, kTop);
        AddImage(box, kPanel);
        AddPicture(AddRect(box, "Icon", {-kCounterSize.x * 0.5f + 50, 0}, kCounterIconSize), icon, colour);
        return AddLabel(box, "Count", "0", {40, 0}, {kCounterSize.x - 100, kCounterSize.y}, kFont, kText,
                        Text::Align::Right);
    };
    Counters c;
    const UiSprites& sprites = SharedUiSprites();
    c.coins = &counter("Coins", -kCounterSpacing, sprites.coin, kCoin);
    c.diamonds = &counter("Diamonds", 0, sprites.diamond, kDiamond);
    c.likes = &counter("Likes", kCounterSpacing, sprites.heart, kLike);
    // Filled only when the scene binds InitForLevel; the in-game level panel is the one the game updates.
    Node& level = AddRect(canvas.node(), "Level", {0, -kLevelLabFromTop}, kLevelLabSize, kTop);
    c.level = &AddLabel(level, "Text", "", {0, 0}, kLevelLabSize, kFontSmall);
    return c;
}

// The in-game screen and its panels. The panels are its siblings, not its children: a panel's element
// animations belong to the panel, and would stop half-way if hiding the screen deactivated them first.
Ref<UIButton> BuildInGame(Node& root, Vec2 size, GUIController& gui) {
    auto& screen = AddCanvas<InGameScreen>(root, "InGame", ShowCanvasMode::SingleSync, size);
    gui.inGameScreen = &screen;

    auto panel = [&](const std::string& name, float y, Vec2 panelSize, Vec2 anchor, float hiddenY) -> Node& {
        auto& canvas = AddCanvas(root, name, ShowCanvasMode::Additive, size);
        Node& body = AddRect(canvas.node(), "Panel", {0, y}, panelSize, anchor);
        Slides(body.Add<UIElement>(), {0, hiddenY}, kPanelSlideSeconds);
        return body;
    };

    Node& level = panel("LevelPanel", -kLevelFromTop, kLevelPanelSize, kTop, kPanelSlideOffset + kLevelFromTop);
    AddImage(level, kPanel);
    screen.levelText = &AddLabel(level, "Text", "LEVEL 1", {0, 0}, kLevelPanelSize, kFontLarge);
    screen.levelPanel = level.parent()->Get<UICanvas>();

    // Sculpting, spraying, painting: the icon of each phase with the mark that lights under it.
    const Vec2 indicatorSize{3 * kToolIconSpacing, kToolIconSize.y + 2 * kToolMarkSize.y};
    Node& indicator =
        panel("Indicator", -kIndicatorFromTop, indicatorSize, kTop, kPanelSlideOffset + kIndicatorFromTop);
    auto& bar = indicator.Add<ToolsBar>();
    auto variant = [&](const std::string& name, int icons, std::vector<Ref<Node>>& marks) -> Node& {
        Node& row = AddRect(indicator, name, {0, 0}, indicatorSize);
        for (int i = 0; i < icons; ++i) {
            const float x = (static_cast<float>(i) - static_cast<float>(icons - 1) * 0.5f) * kToolIconSpacing;
            Node& icon = AddRect(row, "Tool" + std::to_string(i), {x, kToolMarkSize.y}, kToolIconSize);
            AddImage(icon, kToolIcon);
            Node& mark = AddRect(row, "Mark" + std::to_string(i), {x, -kToolIconSize.y * 0.5f}, kToolMarkSize);
            AddImage(mark, kToolMark);
            marks.emplace_back(&mark);
        }
        row.SetActive(false);
        return row;
    };
    bar.twoToolsBar = &variant("TwoTools", 2, bar.listTwoTools);
    bar.threeToolsBar = &variant("ThreeTools", 3, bar.listThreeTools);
    screen.toolsBar = &bar;
    screen.gameplayIndicator = indicator.parent()->Get<UICanvas>();

    Node& progress = panel("ProgressPanel", -kBarFromTop, kBarSize, kTop, kPanelSlideOffset + kBarFromTop);
    AddImage(progress, kBarBack);
    Image& fill = AddImage(AddRect(progress, "Fill", {0, 0}, kBarSize - Vec2(12)), kBarFill);
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    screen.fillBar = &fill;
    screen.progressScreen = progress.parent()->Get<UICanvas>();

    auto& nextCanvas = AddCanvas(root, "NextPanel", ShowCanvasMode::Additive, size);
    UIButton& next = AddButton(nextCanvas.node(), "Next", "NEXT", {0, kNextFromBottom}, kNextButtonSize, kBottom);
    Slides(next, {0, -(kPanelSlideOffset + kNextFromBottom)}, kPanelSlideSeconds);
    screen.nextScreen = &nextCanvas;
    return &next;
}

Aimer& BuildAimer(Node& root) {
    Node& node = AddRect(root, "Aimer", {0, 0}, kAimerSize);
    AddPicture(node, SharedUiSprites().aimer, kAimerRing);
    auto& aimer = node.Add<Aimer>();
    Image& load = AddPicture(AddRect(node, "Load", {0, 0}, kAimerSize), SharedUiSprites().aimerLoad, kAimerLoad);
    load.fillMethod = Image::FillMethod::Radial360;
    load.fillAmount = 0;
    aimer.loadedIm = &load;
    return aimer;
}

// One hint per phase, and the finger that shows the drag of the three art phases.
HintsCanvas& BuildHints(Node& root, Vec2 size) {
    auto& hints = AddCanvas<HintsCanvas>(root, "Hints", ShowCanvasMode::AlwaysVisible, size);
    hints.deactivateOnStart = false;  // only a holder: its hints come and go

    for (size_t i = 0; i < kHintTexts.size(); ++i) {
        const auto type = static_cast<GameplayType>(i);
        auto& hint = AddCanvas(hints.node(), std::string("Hint ") + ToString(type), ShowCanvasMode::Additive, size);
        Node& panel = AddRect(hint.node(), "Panel", {0, kHintFromBottom}, kHintSize, kBottom);
        Slides(panel.Add<UIElement>(), {0, -(kPanelSlideOffset + kHintFromBottom)}, kHintSlideSeconds);
        AddImage(panel, kPanel);
        AddLabel(panel, "Text", kHintTexts[i], {0, 0}, kHintSize, kFont);
        hints.gameplayHints.emplace_back(&hint);
    }

    // Over the hints; it comes and goes with the hints of the art phases.
    auto& finger = AddCanvas<Finger>(hints.node(), "Finger", ShowCanvasMode::Additive, size);
    for (size_t i = 0; i < kFingerPath.size(); ++i)
        finger.pathPoses.emplace_back(&AddRect(finger.node(), "Path" + std::to_string(i), kFingerPath[i], kMarkerSize));
    Node& picture = AddRect(finger.node(), "Picture", kFingerPath[0], kFingerSize);
    picture.SetLocalPosition(Vec3(kFingerPath[0], 0));
    AddPicture(picture, SharedUiSprites().finger, kFinger);
    finger.finger = &picture;
    hints.finger = &finger;
    for (GameplayType art : {GameplayType::Sculpting, GameplayType::Spraying, GameplayType::Painting})
        hints.gameplayHints[static_cast<size_t>(art)]->relatedScreens.emplace_back(&finger);
    return hints;
}

LikesProducer& BuildLikes(Node& root, Vec2 size) {
    Node& node = AddRect(root, "LikesStream", {0, 0}, size);
    auto& producer = node.Add<LikesProducer>();
    const float top = size.y * 0.5f + kLikesStartAbove;
    producer.leftPos = AddRect(node, "Left", {-kLikesStartHalfWidth, top}, kMarkerSize).Get<RectTransform>();
    producer.rightPos = AddRect(node, "Right", {kLikesStartHalfWidth, top}, kMarkerSize).Get<RectTransform>();
    producer.botPos = AddRect(node, "Bottom", {0, -top}, kMarkerSize).Get<RectTransform>();
    producer.flowed.push_back(std::make_shared<const Template>("LikeIcon", [](Node& icon) {
        icon.Add<RectTransform>().size = kLikeIconSize;
        AddPicture(icon, SharedUiSprites().heart, kLike);
        icon.Add<LikeObject>();
    }));
    return producer;
}

struct Result {
    Ref<WinScreen> screen;
    Ref<UIButton> auction, nextLevel;
};

// The result screen in its two forms around the photo of the piece.
Result BuildResult(Node& root, Vec2 size, GUIController& gui) {
    auto& win = AddCanvas<WinScreen>(root, "Result", ShowCanvasMode::SingleSync, size);
    AddImage(AddRect(win.node(), "Dim", {0, 0}, size), kDim);
    Node& panel = AddRect(win.node(), "Panel", {0, 0}, kResultPanelSize);
    AddImage(panel, kResultPanel);
    auto& pop = panel.Add<UIElement>();
    pop.enableAnimationsIn = pop.enableAnimationsOut = true;
    for (AnimationsSet* set : {&pop.animationsIn, &pop.animationsOut}) {
        set->scale.enabled = true;
        set->scale.duration = kResultScaleSeconds;
    }
    pop.animationsIn.scale.easing = Ease::OutBack;

    const Vec2 line{kResultPanelSize.x - 60, kResultLineHeight};
    win.objectName = &AddLabel(panel, "Name", "", {0, kResultNameY}, {line.x, kResultNameHeight}, kFontTitle, kTextDark);
    Node& frame = AddRect(panel, "PhotoFrame", {0, kPhotoY}, kPhotoSize + Vec2(2 * kPhotoFrameWidth));
    AddImage(frame, kPhotoFrame);
    Image& photo = AddImage(AddRect(frame, "Photo", {0, 0}, kPhotoSize), Color{1, 1, 1, 1});
    photo.preserveAspect = true;
    gui.photoImage = &photo;

    Node& done = AddRect(panel, "Created", {0, 0}, kResultPanelSize);
    for (int i = 0; i < 3; ++i) {
        Node& icon = AddRect(done, "Like" + std::to_string(i),
                             {kResultLikeIconSpacing * static_cast<float>(i - 1), kResultLikeIconsY}, kLikeIconSize);
        AddPicture(icon, SharedUiSprites().heart, kLike);
        win.likeObjs.emplace_back(&icon.Add<Punched>());
    }
    win.likes = &AddLabel(done, "Likes", "0", {0, kResultLikesY}, line, kFontTitle, kLike);
    UIButton& auction = AddButton(done, "Auction", "SELL IT", {0, kResultButtonY}, kResultButtonSize);
    win.doneObject = &done;

    Node& sold = AddRect(panel, "Sold", {0, 0}, kResultPanelSize);
    win.coins = &AddLabel(sold, "Income", "", {0, kResultIncomeY}, line, kFontLarge, kCoinOnPanel);
    UIButton& next = AddButton(sold, "NextLevel", "NEXT LEVEL", {0, kResultButtonY}, kResultButtonSize);
    win.auctionObject = &sold;
    sold.SetActive(false);  // Show() picks the form

    gui.winScreen = &win;
    return {&win, &auction, &next};
}

// The bidding: the time bar up top, and a bubble over each bidder's place; a tap on a bubble takes its bid.
AuctionScreen& BuildAuction(Node& root, Vec2 size) {
    auto& screen = AddCanvas<AuctionScreen>(root, "Auction", ShowCanvasMode::SingleSync, size);
    const Vec2 panelSize{kBarSize.x, kBarSize.y + kAuctionTitleSize.y};
    Node& panel = AddRect(screen.node(), "TimePanel", {0, -kAuctionPanelFromTop}, panelSize, kTop);
    Slides(panel.Add<UIElement>(), {0, kPanelSlideOffset + kAuctionPanelFromTop}, kPanelSlideSeconds);
    AddLabel(panel, "Title", "AUCTION", {0, kBarSize.y * 0.5f}, kAuctionTitleSize, kFontLarge);
    Node& bar = AddRect(panel, "Bar", {0, -kAuctionTitleSize.y * 0.5f}, kBarSize);
    AddImage(bar, kBarBack);
    Image& fill = AddImage(AddRect(bar, "Fill", {0, 0}, kBarSize - Vec2(12)), kBarFill);
    fill.fillMethod = Image::FillMethod::Horizontal;
    auto& progress = bar.Add<ProgressBar>();
    progress.progressImg = &fill;
    screen.auctionProgress = &progress;

    for (size_t i = 0; i < kBubblePlaces.size(); ++i) {
        Node& node = AddRect(screen.node(), "Bubble" + std::to_string(i), kBubblePlaces[i], kBubbleSize);
        AddImage(node, kBubble, true);
        auto& bubble = node.Add<PriceBubble>();
        bubble.price = &AddLabel(node, "Price", "0", {0, 0}, kBubbleSize, kFontLarge, kTextDark);
        node.Add<Button>().AddListener([b = Ref<PriceBubble>(&bubble)] {
            if (b) b->HandleTapped();
        });
        screen.bubbles.emplace_back(&bubble);
    }
    return screen;
}

UICanvas& BuildFade(Node& root, Vec2 size) {
    auto& fade = AddCanvas(root, "Fade", ShowCanvasMode::Additive, size);
    Node& cover = AddRect(fade.node(), "Cover", {0, 0}, size);
    AddImage(cover, kFade, true);
    auto& element = cover.Add<UIElement>();
    element.enableAnimationsIn = element.enableAnimationsOut = true;
    element.animationsIn.fade.enabled = true;
    element.animationsIn.fade.duration = kFadeInSeconds;
    element.animationsOut.fade.enabled = true;
    element.animationsOut.fade.duration = kFadeOutSeconds;
    return fade;
}

}  // namespace

GameInterface BuildGameInterface(Scene& scene, Node* parent) {
    Node& root = scene.CreateNode("Interface", parent);
    root.SetActive(false);
    auto& uiRoot = root.Add<UIRoot>();
    uiRoot.referenceSize = kReferenceSize;
    const Vec2 size = uiRoot.size();
    auto& canvasRect = root.Add<RectTransform>();
    canvasRect.size = size;
    auto& gui = root.Add<GUIController>();
    gui.canvasRect = &canvasRect;

    // Back to front.
    GameInterface parts;
    parts.root = &root;
    parts.gui = &gui;
    parts.nextButton = BuildInGame(root, size, gui);
    const Counters counters = BuildCounters(root, size);
    gui.coins = counters.coins;
    gui.diamonds = counters.diamonds;
    gui.likesSide = counters.likes;
    gui.levelLab = counters.level;
    gui.aimer = &BuildAimer(root);
    gui.hintsCanvas = &BuildHints(root, size);
    gui.likesProducer = &BuildLikes(root, size);
    const Result result = BuildResult(root, size, gui);
    parts.winScreen = result.screen;
    parts.auctionButton = result.auction;
    parts.nextLevelButton = result.nextLevel;
    // The bidders' figures are in the hall; whoever builds it gives each bubble its `person`.
    gui.auctionScreen = &BuildAuction(root, size);
    gui.fadeScreen = &BuildFade(root, size);

    root.SetActive(true);
    return parts;
}

}  // namespace chiselry

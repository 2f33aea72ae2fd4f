#include "content/result_screen_builder.h"

#include <memory>
#include <string>

#include "content/ui_sprites.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/text.h"
#include "screens/punched.h"
#include "screens/rank_row.h"
#include "screens/rank_screen.h"
#include "screens/rank_table.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_element.h"

namespace chiselry {

namespace {
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kPanel{0.16f, 0.13f, 0.2f, 0.95f};
constexpr Color kLike{0.95f, 0.25f, 0.4f, 1};
constexpr Color kButton{0.2f, 0.75f, 0.35f, 1};
constexpr Color kGold{1, 0.8f, 0.2f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Vec2 kCover{1400, 2600};  // larger than any screen shape the reference area stretches to

Node& Rect(Node& parent, const char* name, Vec2 at, Vec2 size) {
    Node& n = parent.AddChild(name);
    RectTransform& rect = n.Add<RectTransform>();
    rect.anchoredPosition = at;
    rect.size = size;
    return n;
}

Image& Box(Node& parent, const char* name, Vec2 at, Vec2 size, Color color) {
    Image& image = Rect(parent, name, at, size).Add<Image>();
    image.color = color;
    return image;
}

Text& Label(Node& parent, const char* name, Vec2 at, Vec2 size, float fontSize, std::string text,
            Text::Align align = Text::Align::Centre) {
    Text& label = Rect(parent, name, at, size).Add<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.align = align;
    label.bold = true;
    return label;
}

// The panel grows in from nothing and shrinks away.
void PopInAndOut(UIElement& element) {
    element.enableAnimationsIn = element.enableAnimationsOut = true;
    element.animationsIn.scale.enabled = true;
    element.animationsIn.scale.duration = 0.35f;
    element.animationsIn.scale.easing = Ease::OutBack;
    element.animationsOut.scale.enabled = true;
    element.animationsOut.scale.duration = 0.25f;
    element.animationsOut.scale.easing = Ease::InQuad;
}

UIButton& MakeButton(Node& parent, const char* name, Vec2 at, const char* caption) {
    Node& n = Rect(parent, name, at, {620, 170});
    n.Add<Image>().color = kButton;
    n.Add<Button>();
    UIButton& button = n.Add<UIButton>();
    button.onClickAnimation = UIButton::OnClickAnimationType::Scale;
    button.onClickAnimationScale.duration = 0.2f;
    Label(n, "Caption", {0, 0}, {600, 150}, 64, caption);
    return button;
}

template <class Screen>
Screen& MakeCanvas(Node& parent, const char* name) {
    Node& n = Rect(parent, name, {0, 0}, {1080, 1920});
    Screen& screen = n.Add<Screen>();
    screen.SetCanvasName(name);
    screen.showMode = ShowCanvasMode::SingleSync;
    Box(n, "Shade", {0, 0}, kCover, kShade);
    return screen;
}
}  // namespace

ResultScreenParts BuildResultScreen(Node& parent) {
    WinScreen& win = MakeCanvas<WinScreen>(parent, "WinScreen");
    Node& panel = Rect(win.node(), "Panel", {0, 100}, {940, 1200});
    panel.Add<Image>().color = kPanel;
    PopInAndOut(panel.Add<UIElement>());

    win.objectName = &Label(panel, "Name", {0, 470}, {880, 140}, 76, "");

    Node& done = Rect(panel, "Done", {0, 0}, {940, 1200});
    win.doneObject = &done;
    for (int i = 0; i < 3; ++i) {
        Image& icon = Box(done, ("Like" + std::to_string(i)).c_str(), {-260.0f + 260.0f * static_cast<float>(i), 170}, {150, 150}, kLike);
        icon.sprite = SharedUiSprites().heart;
        icon.preserveAspect = true;
        win.likeObjs.emplace_back(&icon.node().Add<Punched>());
    }
    win.likes = &Label(done, "Likes", {0, -40}, {800, 180}, 130, "0");
    win.likes->color = kGold;
    UIButton& auction = MakeButton(done, "AuctionButton", {0, -420}, "SELL AT AUCTION");

    Node& sold = Rect(panel, "Auction", {0, 0}, {940, 1200});
    win.auctionObject = &sold;
    win.coins = &Label(sold, "Income", {0, 60}, {880, 160}, 96, "INCOME: 0");
    win.coins->color = kGold;
    UIButton& next = MakeButton(sold, "NextLevelButton", {0, -420}, "NEXT LEVEL");
    sold.SetActive(false);

    return {&win, &auction, &next};
}

TemplateRef RankRowTemplate() {
    return std::make_shared<const Template>("RankRow", [](Node& root) {
        root.Add<RectTransform>().size = {750, 95};
        RankRow& row = root.Add<RankRow>();
        row.normalBack = &Box(root, "NormalBack", {0, 0}, {750, 95}, {1, 1, 1, 0.15f}).node();
        row.youBack = &Box(root, "YouBack", {0, 0}, {750, 95}, {1, 0.8f, 0.2f, 0.45f}).node();
        row.normalNumb = &Box(root, "NormalNumb", {-320, 0}, {80, 80}, {0.4f, 0.4f, 0.5f, 1}).node();
        row.firstNumb = &Box(root, "FirstNumb", {-320, 0}, {86, 86}, kGold).node();
        row.normalColor = kWhite;
        row.youColor = kGold;
        row.place = &Label(root, "Place", {-320, 0}, {80, 80}, 44, "6");
        row.nameLab = &Label(root, "Name", {-60, 0}, {400, 80}, 44, "", Text::Align::Left);
        row.smiles = &Label(root, "Likes", {250, 0}, {200, 80}, 44, "0", Text::Align::Right);
    });
}

RankScreen& BuildRankScreen(Node& parent) {
    RankScreen& rank = MakeCanvas<RankScreen>(parent, "RankScreen");
    Node& panel = Rect(rank.node(), "Panel", {0, 0}, {960, 1100});
    panel.Add<Image>().color = kPanel;
    PopInAndOut(panel.Add<UIElement>());
    rank.leqName = &Label(panel, "League", {0, 450}, {900, 130}, 72, "");

    // Six slots 120 units apart, the first at the bottom; rows scaled 1.2 fill them.
    Node& table = Rect(panel, "Table", {0, -40}, {900, 760});
    RankTable& rankTable = table.Add<RankTable>();
    rankTable.rowPrefab = RankRowTemplate();
    rankTable.firstPos = Rect(table, "FirstPos", {0, -300}, {0, 0}).Get<RectTransform>();
    rankTable.nextPos = Rect(table, "NextPos", {0, -180}, {0, 0}).Get<RectTransform>();
    rank.rankTable = &rankTable;
    return rank;
}

}  // namespace chiselry

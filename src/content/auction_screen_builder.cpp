/*
 * Assembles the auction screen: a sliding time panel, eight tappable price bubbles and a hidden
 * notice, with the parts that change later stored in the AuctionScreen. The bubbles are added in
 * the order of their places, back row first and left to right, which is also the order of the
 * hall's bidders, so neither list can be reordered alone.
 */
#include "content/auction_screen_builder.h"

#include <array>
#include <string>

#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "content/interface_parts.h"
#include "platform/button.h"
#include "screens/progress_bar.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

constexpr Color kBubble{1, 1, 1, 0.95f};
constexpr Color kNotice{1.0f, 0.85f, 0.25f, 1};
constexpr float kAuctionPanelFromTop = 420;  // under the level panel
constexpr Vec2 kAuctionTitleSize{600, 80};
// Places are 260 apart across, so bubbles 230 wide leave gaps of 30.
constexpr Vec2 kBubbleSize{230, 120};
constexpr float kNoticeFromTop = 620;
constexpr Vec2 kNoticeSize{900, 90};
// Over the bidders' places in the hall as the auction camera sees it, from the screen's centre: a back
// row and a front row of four.
constexpr std::array<Vec2, 8> kBubblePlaces{{{-390, 320}, {-130, 320}, {130, 320}, {390, 320},
                                             {-390, 40}, {-130, 40}, {130, 40}, {390, 40}}};

}  // namespace

AuctionScreen& BuildAuctionScreen(Node& root, Vec2 size) {
    auto& screen = AddCanvas<AuctionScreen>(root, "Auction", ShowCanvasMode::SingleSync, size);
    const Vec2 panelSize{kBarSize.x, kBarSize.y + kAuctionTitleSize.y};
    Node& panel = AddRect(screen.node(), "TimePanel", {0, -kAuctionPanelFromTop}, panelSize, kTop);
    Slides(panel.Add<UIElement>(), {0, kPanelSlideOffset + kAuctionPanelFromTop}, kPanelSlideSeconds);
    // The title is raised by half the bar's height and the bar lowered by half the title's, so the
    // two fill the panel's height exactly, title on top.
    AddLabel(panel, "Title", "AUCTION", {0, kBarSize.y * 0.5f}, kAuctionTitleSize, kFontLarge);
    Node& bar = AddRect(panel, "Bar", {0, -kAuctionTitleSize.y * 0.5f}, kBarSize);
    AddImage(bar, kBarBack);
    // The fill is 12 smaller than its back each way, which leaves a rim of 6 all round.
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
        // The listener outlives this function, so it carries a Ref and tests it instead of using
        // the local reference.
        node.Add<Button>().AddListener([b = Ref<PriceBubble>(&bubble)] {
            if (b) b->HandleTapped();
        });
        screen.bubbles.emplace_back(&bubble);
    }

    Node& notice = AddRect(screen.node(), "TimeUp", {0, -kNoticeFromTop}, kNoticeSize, kTop);
    AddImage(notice, kPanel);
    screen.timeUpPanel = &notice;
    screen.timeUpText = &AddLabel(notice, "Text", "", {0, 0}, kNoticeSize, kFont, kNotice);
    notice.SetActive(false);
    return screen;
}

}  // namespace chiselry

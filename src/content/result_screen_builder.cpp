/*
 * Builds the result screen and returns handles to the screen, the photo and three buttons. The
 * name and photo sit directly on the panel and serve both forms, while everything particular to
 * one form hangs under its own node, Created or Sold, so a form is switched by activating a single
 * node. The screen component receives the labels, icons and form nodes it drives; the buttons get
 * no listeners here, which leaves their wiring to the caller.
 */
#include "content/result_screen_builder.h"

#include <string>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"
#include "screens/punched.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

constexpr Color kCoinOnPanel{0.70f, 0.45f, 0.02f, 1};  // the coin colour, dark enough to read on the pale panel
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kResultPanel{0.97f, 0.93f, 0.86f, 1};
constexpr Color kPhotoFrame{0.30f, 0.22f, 0.16f, 1};
// Half the height is 660, which bounds the offsets below: the name reaches up to 555 + 95 = 650,
// and the large buttons reach down to -520 - 75 = -595.
constexpr Vec2 kResultPanelSize{900, 1320};
// From the panel's centre.
constexpr float kResultNameY = 555;
constexpr float kResultNameHeight = 190;  // two lines: a long name pushes "CREATED!" onto the second
constexpr float kResultLineHeight = 110;
constexpr float kPhotoY = 170;
constexpr Vec2 kPhotoSize{560, 560};
constexpr float kPhotoFrameWidth = 12;
constexpr float kResultLikeIconsY = -190;
constexpr float kResultLikeIconSpacing = 320;
constexpr float kResultLikesY = -300;
// Shares the space of the likes, which is fine because the two belong to different forms and are
// not meant to show together.
constexpr float kResultIncomeY = -230;
constexpr float kResultLeagueY = -360;
constexpr Vec2 kResultLeagueSize{420, 100};
constexpr float kResultButtonY = -520;
constexpr Vec2 kResultButtonSize{520, 150};
constexpr float kResultScaleSeconds = 0.35f;

}  // namespace

ResultParts BuildResultScreen(Node& root, Vec2 size) {
    auto& win = AddCanvas<WinScreen>(root, "Result", ShowCanvasMode::SingleSync, size);
    AddImage(AddRect(win.node(), "Dim", {0, 0}, size), kDim);
    Node& panel = AddRect(win.node(), "Panel", {0, 0}, kResultPanelSize);
    AddImage(panel, kResultPanel);
    auto& pop = panel.Add<UIElement>();
    pop.enableAnimationsIn = pop.enableAnimationsOut = true;
    // Both directions scale for the same time; only the entrance gets the easing that overshoots
    // and settles back.
    for (AnimationsSet* set : {&pop.animationsIn, &pop.animationsOut}) {
        set->scale.enabled = true;
        set->scale.duration = kResultScaleSeconds;
    }
    pop.animationsIn.scale.easing = Ease::OutBack;

    // Leaves a margin of 30 on each side: 900 - 60 = 840.
    const Vec2 line{kResultPanelSize.x - 60, kResultLineHeight};
    win.objectName = &AddLabel(panel, "Name", "", {0, kResultNameY}, {line.x, kResultNameHeight}, kFontTitle, kTextDark);
    // 560 + 2 * 12 = 584 on each side, so the centred photo leaves a border of 12 all round.
    Node& frame = AddRect(panel, "PhotoFrame", {0, kPhotoY}, kPhotoSize + Vec2(2 * kPhotoFrameWidth));
    AddImage(frame, kPhotoFrame);
    Image& photo = AddImage(AddRect(frame, "Photo", {0, 0}, kPhotoSize), Color{1, 1, 1, 1});
    photo.preserveAspect = true;

    Node& done = AddRect(panel, "Created", {0, 0}, kResultPanelSize);
    // i - 1 centres the row, giving x = -320, 0 and 320; likeObjs is therefore filled from left to
    // right.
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
    UIButton& league = AddButton(sold, "League", "LEAGUE", {0, kResultLeagueY}, kResultLeagueSize);
    UIButton& next = AddButton(sold, "NextLevel", "NEXT LEVEL", {0, kResultButtonY}, kResultButtonSize);
    win.auctionObject = &sold;
    sold.SetActive(false);  // each showing picks the form

    return {&win, &photo, &auction, &next, &league};
}

}  // namespace chiselry

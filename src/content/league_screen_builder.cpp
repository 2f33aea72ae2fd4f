/*
 * Builds the league's node tree: a dimmed backdrop over the whole canvas and, above it, a panel
 * with the title, the rank table and the close button. BuildLeagueScreen wires the table to a row
 * template and two slot markers; BuildRow is the recipe behind that template and fills in the
 * pointers a RankRow works with. Names, places and likes start as empty texts, and the screen and
 * its button go back to the caller.
 */
#include "content/league_screen_builder.h"

#include <memory>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"
#include "platform/button.h"
#include "platform/template.h"
#include "screens/rank_row.h"
#include "screens/rank_screen.h"
#include "screens/rank_table.h"
#include "ui/ui_button.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kLeaguePanel{0.97f, 0.93f, 0.86f, 1};
constexpr Color kRowBack{0.88f, 0.80f, 0.68f, 1};
constexpr Color kPlayerRowBack{0.98f, 0.62f, 0.18f, 1};
constexpr Color kMedal{0.62f, 0.54f, 0.46f, 1};
constexpr Color kGoldMedal{1.0f, 0.80f, 0.20f, 1};
constexpr Vec2 kLeaguePanelSize{900, 1440};
constexpr float kLeagueScaleSeconds = 0.35f;
// From the panel's centre. The table scales its rows by 1.2, so a row takes 816 x 144 units.
constexpr float kTitleY = 610;
constexpr Vec2 kTitleSize{840, 120};
constexpr float kFirstSlotY = -400;  // sixth place; the slots go up from here
// A scaled row is 144 high, so neighbours are 21 units apart. Five steps up from -400 put the top
// slot at 425, below the title at 610.
constexpr float kSlotStep = 165;
constexpr float kCloseY = -610;
constexpr Vec2 kCloseSize{420, 130};
// A row, in its own units.
constexpr Vec2 kRowSize{680, 120};
constexpr float kPlaceX = -280;
constexpr Vec2 kMedalSize{100, 100};
constexpr float kNameX = -40;
constexpr Vec2 kNameSize{300, 100};
constexpr float kLikesX = 165;
constexpr Vec2 kLikesSize{180, 100};
constexpr float kHeartX = 300;
constexpr Vec2 kHeartSize{60, 60};

// Builds both looks of a row, normal and player, with both medals, and hands them to RankRow;
// nothing here hides either one. A new part that differs between the looks needs a pointer in
// RankRow too. The heart is the same in both, so no pointer to it is kept.
void BuildRow(Node& root) {
    root.Add<RectTransform>().size = kRowSize;
    RankRow& row = root.Add<RankRow>();
    row.normalBack = &root.AddChild("Back");
    row.normalBack->Add<RectTransform>().size = kRowSize;
    AddImage(*row.normalBack, kRowBack);
    row.youBack = &root.AddChild("PlayerBack");
    row.youBack->Add<RectTransform>().size = kRowSize;
    AddImage(*row.youBack, kPlayerRowBack);
    const UiSprites& sprites = SharedUiSprites();
    row.normalNumber = &AddRect(root, "Medal", {kPlaceX, 0}, kMedalSize);
    AddPicture(*row.normalNumber, sprites.coin, kMedal);
    row.firstNumber = &AddRect(root, "GoldMedal", {kPlaceX, 0}, kMedalSize);
    AddPicture(*row.firstNumber, sprites.coin, kGoldMedal);
    row.normalColor = kTextDark;
    row.youColor = kText;
    row.place = &AddLabel(root, "Place", "", {kPlaceX, 0}, kMedalSize, kFont, kTextDark);
    row.nameLabel = &AddLabel(root, "Name", "", {kNameX, 0}, kNameSize, kFont, kTextDark, Text::Align::Left);
    row.smiles = &AddLabel(root, "Likes", "", {kLikesX, 0}, kLikesSize, kFont, kTextDark, Text::Align::Right);
    AddPicture(AddRect(root, "Heart", {kHeartX, 0}, kHeartSize), sprites.heart, kLike);
}

}  // namespace

LeagueParts BuildLeagueScreen(Node& root, Vec2 size) {
    // Additive: the result screen stays beneath and is there again when the league closes.
    auto& league = AddCanvas<RankScreen>(root, "League", ShowCanvasMode::Additive, size);
    Node& dim = AddRect(league.node(), "Dim", {0, 0}, size);
    AddImage(dim, kDim, true);
    dim.Add<Button>();  // takes the taps meant for the screen beneath

    Node& panel = AddRect(league.node(), "Panel", {0, 0}, kLeaguePanelSize);
    AddImage(panel, kLeaguePanel);
    // The animation sits on the panel, so its children scale with it while the backdrop, a
    // sibling, keeps its full size.
    auto& pop = panel.Add<UIElement>();
    pop.enableAnimationsIn = pop.enableAnimationsOut = true;
    for (AnimationsSet* set : {&pop.animationsIn, &pop.animationsOut}) {
        set->scale.enabled = true;
        set->scale.duration = kLeagueScaleSeconds;
    }
    // Only the opening overshoots its final size and settles back; closing keeps its default
    // easing.
    pop.animationsIn.scale.easing = Ease::OutBack;
    league.leagueName = &AddLabel(panel, "Title", "", {0, kTitleY}, kTitleSize, kFontTitle, kTextDark);

    // The slots and the rows share the table's frame, the panel's.
    Node& table = AddRect(panel, "Table", {0, 0}, kLeaguePanelSize);
    auto& rank = table.Add<RankTable>();
    rank.rowTemplate = std::make_shared<const Template>("LeagueRow", BuildRow);
    rank.firstPos = AddRect(panel, "FirstSlot", {0, kFirstSlotY}, kMarkerSize).Get<RectTransform>();
    // The two markers lie at y -400 and -235, so they carry both the starting place and the step
    // of 165 between rows.
    rank.nextPos = AddRect(panel, "NextSlot", {0, kFirstSlotY + kSlotStep}, kMarkerSize).Get<RectTransform>();
    league.rankTable = &rank;

    UIButton& close = AddButton(panel, "Close", "CLOSE", {0, kCloseY}, kCloseSize);
    return {&league, &close};
}

}  // namespace chiselry

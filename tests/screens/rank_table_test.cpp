/*
 * Fills a league table through its screen and checks where each row stands, what it shows and how
 * it moves on a second fill. The fixture builds the screen, the table and two position markers,
 * and turns row positions back into slot numbers that tests can compare. The first fill must place
 * rows at once, while a refill may start them in the old order, wait, and then slide them into the
 * new one.
 */
#include "screens/rank_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "screens/rank_screen.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {
namespace {

using Slots = std::vector<int>;

constexpr Color kNormal{1, 1, 1, 1};
constexpr Color kYou{1, 0.5f, 0, 1};
// Slot 0 is the lowest, at y -300, and each further slot is 120 higher, so slot 5 stands at y 300.
// Entries run upwards in the same order, the last one on top.
constexpr Vec2 kFirst{0, -300};
constexpr Vec2 kStep{0, 120};

Template RowTemplate() {
    // Runs for the instance being built, so the row's references point at that instance's own
    // children.
    return Template("Row", [](Node& root) {
        root.Add<RectTransform>();
        RankRow& row = root.Add<RankRow>();
        row.normalBack = &root.AddChild("normalBack");
        row.youBack = &root.AddChild("youBack");
        row.normalNumber = &root.AddChild("normalNumber");
        row.firstNumber = &root.AddChild("firstNumber");
        row.normalColor = kNormal;
        row.youColor = kYou;
        row.place = &root.AddChild("place").Add<Text>();
        row.nameLabel = &root.AddChild("name").Add<Text>();
        row.smiles = &root.AddChild("smiles").Add<Text>();
    });
}

// Six entries, "YOU" at youAt (-1: none), the others A, B, C... in order.
std::vector<EnemyData> Entries(int youAt) {
    std::vector<EnemyData> entries;
    char other = 'A';
    // The letter advances only when it is used, so Entries(3) gives A, B, C, YOU, D, E with scores
    // from 100 to 600.
    for (int i = 0; i < 6; ++i) entries.emplace_back(i == youAt ? std::string("YOU") : std::string(1, other++), 100 * (i + 1));
    return entries;
}

class RankTableTest : public ::testing::Test {
protected:
    RankTableTest() {
        Node& ui = scene.CreateNode("ui");
        // The tree stays inactive until the references below are wired, so that start-up work done
        // on activation finds them set.
        ui.SetActive(false);
        ui.Add<UIRoot>();
        ui.Add<UIMasterCanvas>();
        Node& screen = ui.AddChild("Rank");
        screen.Add<RectTransform>();
        rank = &screen.Add<RankScreen>();
        rank->leagueName = &screen.AddChild("league").Add<Text>();
        Node& tableNode = screen.AddChild("table");
        tableNode.Add<RectTransform>();
        table = &tableNode.Add<RankTable>();
        rank->rankTable = table;
        table->rowTemplate = std::make_shared<const Template>(RowTemplate());
        table->firstPos = &Slot(screen, "firstPos", kFirst);
        // A position, not a step: slot 1 stands at (0, -180), and the distance between slots is
        // its difference from firstPos.
        table->nextPos = &Slot(screen, "nextPos", kFirst + kStep);
        ui.SetActive(true);
        rank->Show();
    }
    static RectTransform& Slot(Node& parent, const char* name, Vec2 at) {
        RectTransform& rect = parent.AddChild(name).Add<RectTransform>();
        rect.anchoredPosition = at;
        return rect;
    }
    [[nodiscard]] RankRow& row(size_t i) const { return *table->GetRows().at(i); }
    // The slot each row stands in, in entry order; -99 for a row between slots.
    [[nodiscard]] Slots slots() const {
        Slots out;
        for (const Ref<RankRow>& r : table->GetRows()) {
            const Vec2 p = r->Get<RectTransform>()->anchoredPosition;
            // A row at y 60 gives (60 + 300) / 120 = 3. Up to 0.01 of a slot, or 1.2 units, is
            // forgiven in y, but x must match exactly.
            const float s = (p.y - kFirst.y) / kStep.y;
            out.push_back(std::abs(s - std::round(s)) < 0.01f && p.x == kFirst.x ? static_cast<int>(std::round(s)) : -99);
        }
        return out;
    }
    void Seconds(float seconds) {
        // Rounds to whole frames, so 1.25 s is 75 frames and a float error can't cut one off.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) scene.RunFrame(1 / 60.0f);
    }

    // Declared before the scene and so destroyed after it, which keeps the sink alive while the
    // scene is torn down.
    MemoryLogSink log;
    Scene scene;
    RankScreen* rank = nullptr;
    RankTable* table = nullptr;
};

TEST_F(RankTableTest, FirstFillNumbersFromSixUpwardsAndMarksThePlayer) {
    rank->Init(Entries(3), "Wood League");
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(rank->leagueName->text, "Wood League");
    EXPECT_TRUE(log.Contains("Showing number: 6"));
    ASSERT_EQ(table->GetRows().size(), 6u);
    EXPECT_EQ(slots(), (Slots{0, 1, 2, 3, 4, 5}));
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        RankRow& r = row(i);
        const bool you = i == 3;
        const bool first = i == 5;
        EXPECT_EQ(r.place->text, std::to_string(6 - i));
        EXPECT_EQ(r.smiles->text, std::to_string(100 * (i + 1)));
        EXPECT_EQ(r.IsYou(), you);
        EXPECT_EQ(r.youBack->activeSelf(), you);
        EXPECT_EQ(r.normalBack->activeSelf(), !you);
        EXPECT_EQ(r.place->color, you ? kYou : kNormal);
        EXPECT_EQ(r.nameLabel->color, you ? kYou : kNormal);
        // The player's colour goes on the place and the name only; the score keeps the normal one.
        EXPECT_EQ(r.smiles->color, kNormal);
        EXPECT_EQ(r.firstNumber->activeSelf(), first);
        EXPECT_EQ(r.normalNumber->activeSelf(), !first);
        EXPECT_EQ(r.node().localScale(), Vec3(1.2f));
        EXPECT_EQ(r.node().parent(), &table->node());
    }
    EXPECT_EQ(row(3).nameLabel->text, "YOU");
    // Longer than the 1.75 s in which a refill has settled, so a slide started by mistake would
    // show up here.
    Seconds(2);
    EXPECT_EQ(slots(), (Slots{0, 1, 2, 3, 4, 5}));
}

struct Refill {
    const char* name;
    int youBefore;
    int youAfter;  // -1: no "YOU" entry
    Slots atOnce;  // before the slide
    bool slides;

    friend void PrintTo(const Refill& r, std::ostream* os) { *os << r.name; }
};

class RankTableRefillTest : public RankTableTest, public ::testing::WithParamInterface<Refill> {};

TEST_P(RankTableRefillTest, RowsStartInTheOldOrderAndSlideIntoTheNewOne) {
    const Refill& c = GetParam();
    rank->Init(Entries(c.youBefore), "League");
    scene.RunFrame(1 / 60.0f);
    rank->Init(Entries(c.youAfter), "League");
    // No frame has run since the second fill, so these are the starting slots, listed in the order
    // of the new entries.
    EXPECT_EQ(slots(), c.atOnce);
    EXPECT_EQ(scene.tweens().activeCount() > 0, c.slides);
    // The slide has to begin after this wait and be over within the half second that follows.
    Seconds(1.25f);
    EXPECT_EQ(slots(), c.atOnce);  // still waiting
    Seconds(0.5f);
    EXPECT_EQ(slots(), (Slots{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table->node().childCount(), 6);  // the old rows are gone
}

// In "Climbs" the old order A, B, C, YOU, D, E becomes A, B, C, D, E, YOU. D and E start in their
// old slots 4 and 5 and YOU in slot 3, which gives {0, 1, 2, 4, 5, 3}. When the player leaves, all
// six rows start one slot too high, the top one in slot 6.
INSTANTIATE_TEST_SUITE_P(Fills, RankTableRefillTest,
                         ::testing::Values(Refill{"Climbs", 3, 5, {0, 1, 2, 4, 5, 3}, true},
                                           Refill{"ClimbsFromTheBottom", 0, 2, {1, 2, 0, 3, 4, 5}, true},
                                           Refill{"StaysInItsSlot", 3, 3, {0, 1, 2, 3, 4, 5}, false},
                                           Refill{"Drops", 3, 1, {0, 1, 2, 3, 4, 5}, false},
                                           Refill{"LeavesTheTable", 3, -1, {1, 2, 3, 4, 5, 6}, true},
                                           Refill{"NeverInTheTable", -1, 5, {0, 1, 2, 3, 4, 5}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chiselry

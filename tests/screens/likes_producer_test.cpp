/*
 * Runs a stream of falling icons frame by frame and checks when icons appear, how they move and
 * when they go. One fixture wires a producer to three marker positions and two icon templates; its
 * tests switch production on or off, run frames and look at the LikeObjects below the producer's
 * node. A second fixture starts one icon directly with scripted random values, so its tilt and
 * scale can be compared at exact moments.
 */
#include "screens/likes_producer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "screens/like_object.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {
namespace {

TemplateRef LikeIcon(const std::string& name) {
    return std::make_shared<const Template>(name, [](Node& root) {
        root.Add<RectTransform>();
        root.Add<LikeObject>();
    });
}

// A producer whose start line runs from (-400, 900) to (400, 900), with the bottom line at `bottomY`.
class LikesProducerTest : public ::testing::Test {
protected:
    // The default bottom stays out of reach: the longest run is 200 frames of 0.1 s, and 20 s at
    // 800 units a second is 16000 units. iconCount() then equals the number of icons made.
    explicit LikesProducerTest(float bottomY = -100000) {
        Node& ui = scene.CreateNode("ui");
        ui.Add<UIRoot>();
        Node& area = ui.AddChild("likes");
        area.Add<RectTransform>();
        producer = &area.Add<LikesProducer>();
        producer->leftPos = &Slot(ui, "left", {-400, 900});
        producer->rightPos = &Slot(ui, "right", {400, 900});
        producer->botPos = &Slot(ui, "bottom", {0, bottomY});
        producer->flowed = {LikeIcon("Heart"), LikeIcon("Thumb")};
    }
    static RectTransform& Slot(Node& parent, const char* name, Vec2 at) {
        RectTransform& rect = parent.AddChild(name).Add<RectTransform>();
        rect.anchoredPosition = at;
        return rect;
    }
    [[nodiscard]] std::vector<LikeObject*> icons() const {
        std::vector<LikeObject*> out;
        producer->node().GetAllInChildren(out);
        return out;
    }
    [[nodiscard]] int iconCount() const { return static_cast<int>(icons().size()); }
    void Frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) scene.RunFrame(dt);
    }

    MemoryLogSink log;
    Scene scene;
    LikesProducer* producer = nullptr;
};

TEST_F(LikesProducerTest, SwitchedOnAfterABreakTheFirstIconComesNextFrame) {
    Frames(60);
    EXPECT_EQ(iconCount(), 0);
    producer->SetProducing(true);
    Frames(1);
    EXPECT_EQ(iconCount(), 1);
}

struct Rhythm {
    float dt;
    int frames;
    int icons;
};

class LikesRhythmTest : public LikesProducerTest, public ::testing::WithParamInterface<Rhythm> {};

TEST_P(LikesRhythmTest, IconsFollowTheShortestPauseAndAtMostOnePerFrame) {
    // With no spread in the pause the count can be exact: 30 frames of 0.02 s give icons in frames
    // 1, 4, 7 and on to 28, which is ten.
    producer->timeoutDiff = 0;
    producer->SetProducing(true);
    Frames(GetParam().frames, GetParam().dt);
    EXPECT_EQ(iconCount(), GetParam().icons);
}

// 0.02 s frames: an icon in frames 1, 4, 7... (0.06 s apart, the first frame past 0.05); frames longer than
// the pause: one each.
INSTANTIATE_TEST_SUITE_P(Frames, LikesRhythmTest, ::testing::Values(Rhythm{0.02f, 30, 10}, Rhythm{0.1f, 12, 12}, Rhythm{0.5f, 4, 4}));

TEST_F(LikesProducerTest, IconsStartOnTheLineAndFallStraightDown) {
    producer->SetProducing(true);
    Frames(30);
    std::vector<LikeObject*> made = icons();
    ASSERT_GE(made.size(), 5u);
    std::vector<Vec2> before;
    for (LikeObject* icon : made) {
        const Vec2 p = icon->Get<RectTransform>()->anchoredPosition;
        EXPECT_GE(p.x, -400);
        EXPECT_LE(p.x, 400);
        // Strictly below the line, so even an icon made in the last frame run must already have
        // taken its first step down.
        EXPECT_LT(p.y, 900);
        EXPECT_GE(icon->currSpeed, 500);
        EXPECT_LE(icon->currSpeed, 800);
        before.push_back(p);
    }
    producer->SetProducing(false);
    Frames(1);
    for (size_t i = 0; i < made.size(); ++i) {
        const Vec2 p = made[i]->Get<RectTransform>()->anchoredPosition;
        EXPECT_EQ(p.x, before[i].x);
        // One frame is 1/60 s, so an icon at 600 units a second drops 10 units.
        EXPECT_NEAR(p.y, before[i].y - made[i]->currSpeed / 60, 0.01f);
    }
}

TEST_F(LikesProducerTest, RoughlyHalfTheIconsSwing) {
    producer->SetProducing(true);
    Frames(200, 0.1f);
    int swinging = 0;
    for (LikeObject* icon : icons()) swinging += icon->swinging ? 1 : 0;
    // One icon per frame would make 200, so 100 are expected to swing; 30 either way is about four
    // standard deviations of an even draw.
    EXPECT_GT(swinging, 70);
    EXPECT_LT(swinging, 130);
}

class LikesFallingOffTest : public LikesProducerTest {
protected:
    LikesFallingOffTest() : LikesProducerTest(-900) {}
};

TEST_F(LikesFallingOffTest, SwitchedOffTheStreamStopsAndTheIconsGoBelowTheBottom) {
    producer->SetProducing(true);
    Frames(60);
    // After one second the oldest icon has fallen about 800 of the 1800 units at most, so none has
    // gone and this counts every icon made.
    const int made = iconCount();
    ASSERT_GT(made, 10);
    producer->SetProducing(false);
    Frames(1);
    EXPECT_LE(iconCount(), made);
    EXPECT_GT(iconCount(), 0);
    Frames(4 * 60);  // 1800 units at 500 a second at the slowest
    EXPECT_EQ(iconCount(), 0);
    // Checks the nodes themselves, since iconCount() would also read zero if only the LikeObject
    // components had been removed.
    EXPECT_EQ(producer->node().childCount(), 0);
    EXPECT_EQ(scene.tweens().activeCount(), 0);  // the swing and pulse chains ended with their icons
}

TEST_F(LikesProducerTest, ATemplateWithoutALikeObjectIsRefused) {
    producer->flowed = {std::make_shared<const Template>("Bare", [](Node& root) { root.Add<RectTransform>(); })};
    producer->SetProducing(true);
    Frames(3);
    // The producer has to switch itself off, as the test never calls SetProducing(false). The bare
    // instance must not stay behind under its node either.
    EXPECT_FALSE(producer->IsProducing());
    EXPECT_EQ(log.Count("Icon template Bare has no LikeObject; the stream stops"), 1);
    EXPECT_EQ(producer->node().childCount(), 0);
}

// One icon on its own, with the random source telling its speed (first value) and kind (second).
class LikeObjectTest : public ::testing::Test {
protected:
    LikeObject& Make(std::vector<float> random, Vec2 at = {0, 900}) {
        // Set before the icon exists, so that its draws take these values: {0, 0.2f} gives speed
        // 500 and a swing, {1, 0.7f} gives speed 800 and a pulse.
        scene.random().SetSequence(std::move(random));
        Node& ui = scene.CreateNode("ui");
        ui.Add<UIRoot>();
        bottom = &ui.AddChild("bottom").Add<RectTransform>();
        bottom->anchoredPosition = {0, -100000};
        Node& icon = LikeIcon("Heart")->Instantiate(scene, &ui);
        LikeObject& like = *icon.Get<LikeObject>();
        like.Init(at, bottom);
        return like;
    }
    // Runs up to `seconds` after the start.
    void RunTo(float seconds) {
        // Time counts from the first frame, not from the last call: RunTo(0.6f) after RunTo(0.2f)
        // adds 24 frames to the 12 already run. The small margin keeps float rounding from adding
        // one more.
        while (static_cast<float>(frames) / 60 < seconds - 1e-4f) {
            scene.RunFrame(1 / 60.0f);
            ++frames;
        }
    }
    // Turns the Euler angle into a signed one, so a reading of 340 degrees becomes -20.
    static float Tilt(const LikeObject& like) { return DeltaAngle(0, like.node().localEulerAngles().z); }

    Scene scene;
    Ref<RectTransform> bottom;
    int frames = 0;
};

TEST_F(LikeObjectTest, ASwingingIconTiltsToTwentyDegreesThenRocksBetweenBothSides) {
    LikeObject& like = Make({0, 0.2f});
    ASSERT_TRUE(like.swinging);
    EXPECT_EQ(like.currSpeed, 500);
    struct Point {
        float at;
        float tilt;
    };
    for (const Point& p : {Point{0.2f, 20}, Point{0.6f, -20}, Point{1.0f, 20}, Point{1.4f, -20}}) {
        RunTo(p.at);
        EXPECT_NEAR(Tilt(like), p.tilt, 2.0f) << "at " << p.at;
        EXPECT_EQ(like.node().localScale(), Vec3(1));
    }
}

TEST_F(LikeObjectTest, APulsingIconGrowsToItsLargestSizeThenAlternates) {
    LikeObject& like = Make({1, 0.7f});
    ASSERT_FALSE(like.swinging);
    EXPECT_EQ(like.currSpeed, 800);
    struct Point {
        float at;
        float scale;
    };
    // The first growth takes 0.4 s, and so does each step between 1.7 and 1.4 after it.
    for (const Point& p : {Point{0.4f, 1.7f}, Point{0.8f, 1.4f}, Point{1.2f, 1.7f}, Point{1.6f, 1.4f}}) {
        RunTo(p.at);
        EXPECT_NEAR(like.node().localScale().x, p.scale, 0.03f) << "at " << p.at;
        EXPECT_NEAR(Tilt(like), 0, 1e-3f);
    }
}

TEST_F(LikeObjectTest, AnIconStartedBelowTheBottomGoesOnItsFirstFrame) {
    // Held as a Ref, which reads null once the icon is destroyed; a plain pointer would dangle
    // after the frame.
    Ref<LikeObject> like = &Make({0, 0}, {0, -100001});
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(like, nullptr);
    EXPECT_EQ(scene.tweens().activeCount(), 0);
}

}  // namespace
}  // namespace chiselry

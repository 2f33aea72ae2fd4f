/*
 * Runs the likes stream under a UI root for one simulated second, checks where its icons are, then
 * stops it and checks that they vanish.
 */
#include "content/likes_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "auction/like_object.h"
#include "auction/likes_producer.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

TEST(LikesBuilderTest, StreamFallsFromAboveTheScreenAndIsGoneBelowIt) {
    Scene scene;
    Node& ui = scene.CreateNode("ui");
    ui.Add<UIRoot>();
    LikesProducer& producer = BuildLikesStream(ui);
    producer.SetProducing(true);
    for (int i = 0; i < 60; ++i) scene.RunFrame(1 / 60.0f);
    // Without this stop the stream would keep adding icons, and the list read after the next six
    // seconds could not be expected empty.
    producer.SetProducing(false);
    std::vector<LikeObject*> icons;
    producer.node().GetAllInChildren(icons);
    ASSERT_GT(icons.size(), 10u);
    for (LikeObject* icon : icons) {
        const Vec2 p = icon->Get<RectTransform>()->anchoredPosition;
        EXPECT_LT(std::abs(p.x), 540);
        EXPECT_GT(p.y, -960);  // one second of falling has not left the screen yet
    }
    for (int i = 0; i < 6 * 60; ++i) scene.RunFrame(1 / 60.0f);
    // Drops the first second's pointers, which would otherwise outlive their icons.
    icons.clear();
    producer.node().GetAllInChildren(icons);
    EXPECT_TRUE(icons.empty());
}

}  // namespace
}  // namespace chiselry

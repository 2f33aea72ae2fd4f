/*
 * Builds the likes stream: a node of the given size with a LikesProducer, three markers for where
 * icons start and end, and the one icon template it draws on.
 */
#include "content/likes_stream_builder.h"

#include <memory>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"
#include "platform/template.h"
#include "screens/like_object.h"
#include "screens/likes_producer.h"

namespace chiselry {
namespace {
constexpr float kLikesStartAbove = 60;  // icons start just above the top edge and go below the bottom one
constexpr float kLikesStartHalfWidth = 420;
}  // namespace

LikesProducer& BuildLikesStream(Node& root, Vec2 size) {
    Node& node = AddRect(root, "LikesStream", {0, 0}, size);
    auto& producer = node.Add<LikesProducer>();
    // Measured from the centre: a height of 1920 gives 960 + 60 = 1020, so the start line lies at
    // 1020 and the bottom line at -1020, both 60 outside the area.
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

}  // namespace chiselry

#include "content/likes_builder.h"

#include <memory>

#include "auction/like_object.h"
#include "auction/likes_producer.h"
#include "content/ui_sprites.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"

namespace chiselry {

namespace {
constexpr Vec2 kArea{1080, 1920};
constexpr float kIconSize = 110;
// The start line sits a little above the top edge and the bottom line a little below the bottom edge, so
// icons neither pop into view nor vanish in it.
constexpr float kEdgeMargin = kIconSize;

RectTransform& Marker(Node& parent, const char* name, Vec2 at) {
    RectTransform& rect = parent.AddChild(name).Add<RectTransform>();
    rect.anchoredPosition = at;
    rect.size = {0, 0};
    return rect;
}
}  // namespace

TemplateRef LikeIconTemplate(const char* name, Color color) {
    return std::make_shared<const Template>(name, [color](Node& root) {
        root.Add<RectTransform>().size = {kIconSize, kIconSize};
        Image& image = root.Add<Image>();
        image.color = color;
        image.sprite = SharedUiSprites().heart;
        image.preserveAspect = true;
        image.raycastTarget = false;  // the stream falls over buttons without blocking them
        root.Add<LikeObject>();
    });
}

LikesProducer& BuildLikesStream(Node& parent) {
    Node& area = parent.AddChild("LikesStream");
    area.Add<RectTransform>().size = kArea;
    LikesProducer& producer = area.Add<LikesProducer>();
    const float top = kArea.y * 0.5f + kEdgeMargin;
    const float side = kArea.x * 0.5f - kIconSize;
    producer.leftPos = &Marker(area, "Left", {-side, top});
    producer.rightPos = &Marker(area, "Right", {side, top});
    producer.botPos = &Marker(area, "Bottom", {0, -top});
    producer.flowed = {LikeIconTemplate("Heart", {0.95f, 0.25f, 0.4f, 1}), LikeIconTemplate("Thumb", {0.25f, 0.6f, 1, 1})};
    return producer;
}

}  // namespace chiselry

#include "content/counters_builder.h"

#include <string>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"

namespace chiselry {
namespace {

constexpr Color kCoin{1.0f, 0.80f, 0.20f, 1};
constexpr Color kDiamond{0.35f, 0.85f, 1.0f, 1};
// Distances from the top edge, so taller screens keep the counters at the edge.
constexpr float kCountersFromTop = 90;
constexpr float kCounterSpacing = 320;
constexpr Vec2 kCounterSize{280, 90};
constexpr Vec2 kCounterIconSize{70, 70};
constexpr float kLevelLabFromTop = 165;
constexpr Vec2 kLevelLabSize{400, 50};

}  // namespace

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

}  // namespace chiselry

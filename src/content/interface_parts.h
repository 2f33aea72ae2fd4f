#pragma once
// The look shared by every screen of the interface and the small pieces the screen builders make it
// from. The interface is laid out in a reference frame of 1080 x 1920 units, scaled to the window; each
// screen's own distances live in its builder.

#include <string>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/text.h"
#include "platform/texture.h"
#include "ui/ui_canvas.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

class UIButton;
class UIElement;

inline constexpr Vec2 kReferenceSize{1080, 1920};

inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kTextDark{0.16f, 0.12f, 0.09f, 1};
inline constexpr Color kPanel{0.14f, 0.11f, 0.09f, 0.72f};
inline constexpr Color kLike{1.0f, 0.32f, 0.42f, 1};
inline constexpr Color kBarBack{0.10f, 0.08f, 0.07f, 0.85f};
inline constexpr Color kBarFill{0.45f, 0.85f, 0.35f, 1};
inline constexpr Color kButton{0.98f, 0.62f, 0.18f, 1};

inline constexpr float kFontSmall = 40;
inline constexpr float kFont = 52;
inline constexpr float kFontLarge = 72;
inline constexpr float kFontTitle = 84;

inline constexpr Vec2 kBarSize{760, 56};       // the completion bar and the auction's time bar
inline constexpr Vec2 kLikeIconSize{90, 90};   // the likes stream's icons and the result screen's
inline constexpr Vec2 kMarkerSize{10, 10};     // path and line markers, never drawn
inline constexpr float kPanelSlideSeconds = 0.3f;
inline constexpr float kPanelSlideOffset = 260;  // top panels slide up out of view, bottom ones down

inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kBottom{0.5f, 0};

Node& AddRect(Node& parent, std::string name, Vec2 pos, Vec2 size, Vec2 anchor = kCentre);
Image& AddImage(Node& node, Color colour, bool raycastTarget = false);
Image& AddPicture(Node& node, const SpriteRef& sprite, Color tint = kText);
Text& AddLabel(Node& parent, std::string name, std::string text, Vec2 pos, Vec2 size, float fontSize,
               Color colour = kText, Text::Align align = Text::Align::Centre);
// The element slides in from `hiddenOffset` and back out to it.
UIElement& Slides(UIElement& element, Vec2 hiddenOffset, float seconds);
UIButton& AddButton(Node& parent, std::string name, std::string label, Vec2 pos, Vec2 size, Vec2 anchor = kCentre);

// A canvas over the whole interface.
template <class C = UICanvas>
C& AddCanvas(Node& parent, const std::string& name, ShowCanvasMode mode, Vec2 size) {
    auto& canvas = AddRect(parent, name, {0, 0}, size).Add<C>();
    canvas.SetCanvasName(name);
    canvas.showMode = mode;
    return canvas;
}

}  // namespace chiselry

/*
 * Small factories that the screen builders combine. AddRect makes a child node with its rectangle,
 * and the other Add functions attach an image, text or button to such a node; Slides sets up the
 * animation of an element that already exists.
 */
#include "content/interface_parts.h"

#include <utility>

#include "platform/button.h"
#include "ui/ui_button.h"
#include "ui/ui_element.h"

namespace chiselry {

Node& AddRect(Node& parent, std::string name, Vec2 pos, Vec2 size, Vec2 anchor) {
    Node& node = parent.AddChild(std::move(name));
    auto& rect = node.Add<RectTransform>();
    rect.anchor = anchor;
    rect.anchoredPosition = pos;
    rect.size = size;
    return node;
}

// Images ignore raycasts unless asked, so decoration does not catch presses meant for a button.
Image& AddImage(Node& node, Color colour, bool raycastTarget) {
    auto& image = node.Add<Image>();
    image.color = colour;
    image.raycastTarget = raycastTarget;
    return image;
}

Image& AddPicture(Node& node, const SpriteRef& sprite, Color tint) {
    Image& image = AddImage(node, tint);
    image.sprite = sprite;
    image.preserveAspect = true;
    return image;
}

// Always anchored to the parent's centre, so `pos` is an offset from there.
Text& AddLabel(Node& parent, std::string name, std::string text, Vec2 pos, Vec2 size, float fontSize, Color colour,
               Text::Align align) {
    auto& label = AddRect(parent, std::move(name), pos, size).Add<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = colour;
    label.align = align;
    label.bold = true;
    return label;
}

UIElement& Slides(UIElement& element, Vec2 hiddenOffset, float seconds) {
    element.enableAnimationsIn = element.enableAnimationsOut = true;
    for (AnimationsSet* set : {&element.animationsIn, &element.animationsOut}) {
        set->slide.enabled = true;
        set->slide.duration = seconds;
        set->slide.hiddenElementOffset = hiddenOffset;
    }
    // Set after the loop because it differs by direction: only the entrance overshoots and
    // settles, while the exit keeps its default easing.
    element.animationsIn.slide.easing = Ease::OutBack;
    return element;
}

UIButton& AddButton(Node& parent, std::string name, std::string label, Vec2 pos, Vec2 size, Vec2 anchor) {
    Node& node = AddRect(parent, std::move(name), pos, size, anchor);
    // The background must be a raycast target, as it is the surface that receives the press.
    AddImage(node, kButton, true);
    node.Add<Button>();
    auto& button = node.Add<UIButton>();
    button.onClickAnimation = UIButton::OnClickAnimationType::Scale;
    AddLabel(node, "Label", std::move(label), {0, 0}, size, kFontLarge, kTextDark);
    return button;
}

}  // namespace chiselry

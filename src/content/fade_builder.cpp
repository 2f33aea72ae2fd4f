/*
 * Builds an additive canvas with a single black image of the canvas's size, and gives that image a
 * UIElement that fades it in over 0.2 seconds and out over 0.3.
 */
#include "content/fade_builder.h"

#include "content/interface_parts.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {
constexpr Color kFade{0, 0, 0, 1};
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.3f;
}  // namespace

UICanvas& BuildFade(Node& root, Vec2 size) {
    auto& fade = AddCanvas(root, "Fade", ShowCanvasMode::Additive, size);
    Node& cover = AddRect(fade.node(), "Cover", {0, 0}, size);
    AddImage(cover, kFade, true);
    auto& element = cover.Add<UIElement>();
    // Set along with each fade's own enabled flag, which is a separate switch.
    element.enableAnimationsIn = element.enableAnimationsOut = true;
    element.animationsIn.fade.enabled = true;
    element.animationsIn.fade.duration = kFadeInSeconds;
    element.animationsOut.fade.enabled = true;
    element.animationsOut.fade.duration = kFadeOutSeconds;
    return fade;
}

}  // namespace chiselry

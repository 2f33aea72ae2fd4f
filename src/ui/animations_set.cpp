/*
 * Turns one set of slide, scale and fade settings into tweens on a rectangle's node, in either
 * direction. An enabled part adds its time to the total and hands the scene a delayed tween, after
 * writing a starting value where it needs one. Nothing here waits: the caller gets the seconds
 * back and does the waiting, as the element's in and out routines do.
 */
#include "ui/animations_set.h"

#include <vector>

#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/active_subtree.h"

namespace chiselry {

float AnimationsSet::Animate(RectTransform& rect, Vec2 initialAnchoredPosition, Vec3 initialScale, bool animateIn) const {
    Node& node = rect.node();
    Tweens& tweens = node.scene().tweens();
    // With slide and fade both at the default 0.5 seconds and no delay, this ends at 1.0 although
    // both tweens finish after 0.5.
    float total = 0;

    if (slide.enabled) {
        total += slide.duration + slide.delay;
        const Vec2 hidden = initialAnchoredPosition + slide.hiddenElementOffset;
        // Going out starts from wherever the element is, so an interrupted slide does not jump.
        if (animateIn) rect.anchoredPosition = hidden;
        tweens.AnchorPos(rect, animateIn ? initialAnchoredPosition : hidden, slide.duration)
            .SetEase(slide.easing)
            .SetDelay(slide.delay)
            .SetLate();
    }

    if (scale.enabled) {
        total += scale.duration + scale.delay;
        // Written at once, not when the delay ends, so the element holds its start scale through
        // the delay. Unlike the slide, going out also snaps first, back to the rest scale.
        node.SetLocalScale(animateIn ? scale.hiddenScale : initialScale);
        tweens.Scale(node, animateIn ? initialScale : scale.hiddenScale, scale.duration).SetEase(scale.easing).SetDelay(scale.delay);
    }

    if (fade.enabled) {
        total += fade.duration + fade.delay;
        std::vector<Image*> images;
        std::vector<Text*> texts;
        GetAllInActiveSubtree(node, images);
        GetAllInActiveSubtree(node, texts);
        // Texts come back with the images: fading them out but never in would leave labels invisible after
        // the next in-animation.
        const float to = animateIn ? fade.destAlpha : 0.0f;
        for (Image* image : images) {
            if (animateIn) image->color.a = 0;
            tweens.Fade(*image, to, fade.duration).SetEase(fade.easing).SetDelay(fade.delay);
        }
        for (Text* text : texts) {
            if (animateIn) text->color.a = 0;
            tweens.Fade(*text, to, fade.duration).SetEase(fade.easing).SetDelay(fade.delay);
        }
    }

    return total;
}

}  // namespace chiselry

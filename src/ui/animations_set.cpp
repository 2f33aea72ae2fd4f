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
    float total = 0;

    if (const AnimationInOutSlide& slide = BaseAnimationSlide; slide.Enabled) {
        total += slide.Duration + slide.Delay;
        const Vec2 hidden = initialAnchoredPosition + slide.HiddenElementOffset;
        // Going out starts from wherever the element is, so an interrupted slide does not jump.
        if (animateIn) rect.anchoredPosition = hidden;
        tweens.AnchorPos(rect, animateIn ? initialAnchoredPosition : hidden, slide.Duration)
            .SetEase(slide.Easing)
            .SetDelay(slide.Delay)
            .SetLate();
    }

    if (const AnimationInOutScale& scale = BaseAnimationScale; scale.Enabled) {
        total += scale.Duration + scale.Delay;
        node.SetLocalScale(animateIn ? scale.HiddenScale : initialScale);
        tweens.Scale(node, animateIn ? initialScale : scale.HiddenScale, scale.Duration).SetEase(scale.Easing).SetDelay(scale.Delay);
    }

    if (const AnimationInOutFade& fade = BaseAnimationFade; fade.Enabled) {
        total += fade.Duration + fade.Delay;
        std::vector<Image*> images;
        std::vector<Text*> texts;
        GetAllInActiveSubtree(node, images);
        GetAllInActiveSubtree(node, texts);
        // Texts come back with the images: fading them out but never in would leave labels invisible after
        // the next in-animation.
        const float to = animateIn ? fade.DestAlpha : 0.0f;
        for (Image* image : images) {
            if (animateIn) image->color.a = 0;
            tweens.Fade(*image, to, fade.Duration).SetEase(fade.Easing).SetDelay(fade.Delay);
        }
        for (Text* text : texts) {
            if (animateIn) text->color.a = 0;
            tweens.Fade(*text, to, fade.Duration).SetEase(fade.Easing).SetDelay(fade.Delay);
        }
    }

    return total;
}

}  // namespace chiselry

#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace chiselry {

// A picture (or a plain colour) filling its node's RectTransform.
class Image final : public Component {
public:
    enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
    Color color{1, 1, 1, 1};
    SpriteRef sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the picture shown, along fillMethod
    bool preserveAspect = false;
    bool raycastTarget = true;
};

}  // namespace chiselry

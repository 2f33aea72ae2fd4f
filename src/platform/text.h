#pragma once
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

// A text label drawn inside its node's RectTransform.
class Text final : public Component {
public:
    enum class Align : uint8_t { Left, Centre, Right };
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 48;  // interface units
    Align align = Align::Centre;
    bool bold = false;
};

}  // namespace chiselry

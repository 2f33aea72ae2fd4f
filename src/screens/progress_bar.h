#pragma once
// A plain fill bar.

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class Image;

class ProgressBar : public Component {
public:
    Ref<Image> progressImg;

    void SetValue(float fraction);
};

}  // namespace chiselry

#pragma once
// The stream of like icons that pours over the interface when a model is done. While producing_, it makes
// one icon after a short random pause at a random point of the start line; the icons fall by themselves
// (LikeObject) and go once they pass the bottom line.

#include <vector>

#include "platform/component.h"
#include "platform/rect_transform.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace chiselry {

class LikesProducer : public Component {
public:
    float baseTimeout = 0.05f;  // shortest pause between two icons, seconds
    float timeoutDiff = 0.03f;  // random extra pause, seconds

protected:
    bool producing_ = false;

public:
    Ref<RectTransform> leftPos;   // the start line runs from here...
    Ref<RectTransform> rightPos;  // ...to here
    Ref<RectTransform> botPos;    // icons go once below its height

protected:
    float lastProduce_ = 0;  // game time of the last icon
    float nextTimeout_ = 0;  // pause before the next icon

public:
    std::vector<TemplateRef> flowed;  // icon templates, each with a LikeObject; at least one

    void SetProducing(bool prods) { producing_ = prods; }
    [[nodiscard]] bool IsProducing() const { return producing_; }
    // Makes an icon when the pause since the last one is over.
    void HandleProducing();
    // Restarts the pause from now with a fresh random length.
    void SetNextTimeout();

protected:
    void Update() override;
};

}  // namespace chiselry

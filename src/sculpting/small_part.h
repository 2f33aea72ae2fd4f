#pragma once
// SmallPart: a chip of a burst element. It flies under physics for a life of baseTime to
// baseTime + diffTime seconds from its first frame, then stops, shrinks away and is gone; the end of
// carving makes every chip still flying do the same at once. A chip of a ChipPool goes back to its pool
// instead of being destroyed, and counts as gone all the same.

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class ChipPool;
class Template;

class SmallPart final : public Component {
public:
    float baseTime = 5;  // seconds of life at least
    float diffTime = 3;  // at most this much more, at random

    // Stops the chip where it is, shrinks it over 0.3 s and ends it 0.4 s from now; once only.
    void DestNow();

protected:
    float startTime_ = 0;  // clock time of its first frame

    void Start() override;
    void Update() override;

private:
    friend class ChipPool;
    void Begin();     // the first frame of a flight: its life is drawn
    void Relaunch();  // taken from the pool again: alive, its next frame is a first one

    float lifeSeconds_ = 0;
    bool alive_ = true;  // false once it is vanishing
    bool relaunched_ = false;
    float goneAt_ = 0;   // clock time its vanishing ends, for a pooled chip
    Ref<ChipPool> pool_;
    const Template* kind_ = nullptr;  // the pool's template of this chip
};

}  // namespace chiselry

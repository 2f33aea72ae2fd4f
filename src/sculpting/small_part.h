#pragma once
// SmallPart: a chip of a burst element. It flies under physics for a alive_ of baseTime to
// baseTime + diffTime seconds from its first frame, then stops, shrinks away and is destroyed; the end of
// carving makes every chip still flying do the same at once.

#include "platform/component.h"

namespace chiselry {

class SmallPart final : public Component {
public:
    float baseTime = 5;  // seconds of alive_ at least
    float diffTime = 3;  // at most this much more, at random

    // Stops the chip where it is, shrinks it over 0.3 s and destroys it 0.4 s from now; once only.
    void DestNow();

protected:
    float startTime_ = 0;  // clock time of its first frame

    void Start() override;
    void Update() override;

private:
    float lifeSeconds_ = 0;
    bool alive_ = true;  // false once it is vanishing
};

}  // namespace chiselry

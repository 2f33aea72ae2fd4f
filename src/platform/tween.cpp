// Placeholder until the tween manager lands.
#include "platform/tween.h"

namespace chiselry {
Tweens::Tweens() = default;
Tweens::~Tweens() = default;
void Tweens::Update(float, TweenPhase) {}
int Tweens::activeCount() const { return 0; }
}  // namespace chiselry

#pragma once
// The scene's tween manager. Tweens are values in a pool; a Tween is a generation-checked handle, so
// using or killing one that has finished is harmless. A tween whose target is destroyed dies quietly.
//
//   scene.tweens().Move(node, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//
// A tween takes its start value when it starts running, after its delay (counted from when it was made).
// The default ease is OutQuad. At its end the target gets exactly the end value, then the callback runs.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/easing.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace chiselry {

class Node;
class Image;
class Text;
class RectTransform;
class Component;
class Tweens;

enum class TweenPhase : uint8_t { Normal, Late };

class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops);  // plays in all; -1: without end. Each loop restarts from the start value.
    Tween& SetLate(bool late = true);  // advance in the late phase of the frame
    Tween& OnComplete(std::function<void()> callback);
    // The tween dies (without completing) when `owner` is destroyed or its node deactivated, as the
    // owner's routines do. A routine awaiting a tween owns it unless it has an owner already.
    Tween& SetOwner(Component& owner);
    // Stops it; with complete, it jumps to its end value and its completion callback runs.
    void Kill(bool complete = false);
    [[nodiscard]] bool active() const;

    // `co_await tween` resumes the routine in the frame the tween ends: true when it reached its end value,
    // false when it was killed or its target died (also when it had ended before the await).
    struct Awaiter : ParkedRoutine {
        Tween* tween;
        bool await_ready() const noexcept { return !tween->active(); }
        void await_suspend(Routine::Handle h);
        bool await_resume() const noexcept { return WakeResult(); }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{{}, this}; }
    Awaiter operator co_await() && noexcept { return Awaiter{{}, this}; }

private:
    friend class Tweens;
    void ParkOn(RoutineWaker waker, Component* routineOwner);
    Tween(Tweens* owner, uint32_t index, uint32_t generation) : owner_(owner), index_(index), generation_(generation) {}
    Tweens* owner_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Node transforms; the target of these is the node.
    Tween Move(Node& node, Vec3 to, float duration);
    Tween MoveLocal(Node& node, Vec3 to, float duration);
    Tween Rotate(Node& node, Vec3 eulerDegrees, float duration);       // world rotation, the short way
    Tween RotateLocal(Node& node, Vec3 eulerDegrees, float duration);  // local rotation, the short way
    Tween Scale(Node& node, Vec3 to, float duration);                  // local scale
    // Shakes the local scale around its start value and comes back to it: `vibrato` oscillations over the
    // whole duration, shrinking; elasticity 0..1 is how far the swings go back past the start.
    Tween PunchScale(Node& node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // World position along a Catmull-Rom curve from the start position through the points; MovePathLocal
    // does the same with the local position.
    Tween MovePath(Node& node, std::span<const Vec3> points, float duration);
    Tween MovePathLocal(Node& node, std::span<const Vec3> points, float duration);
    // A UI rectangle's anchored position; the target is the rectangle's node.
    Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);
    Tween AnchorPosY(RectTransform& rect, float to, float duration);
    // Alpha of an image or a text; the target is that component.
    Tween Fade(Image& image, float toAlpha, float duration);
    Tween Fade(Text& text, float toAlpha, float duration);
    // Any integer (rounded to the nearest) or float through a getter and a setter. The target is `owner`,
    // which may be none; when given, the tween dies quietly with it.
    Tween Int(std::function<int()> getter, std::function<void(int)> setter, int to, float duration, const Object* owner = nullptr);
    Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration, const Object* owner = nullptr);

    // Kills every tween whose target is `target` (a node, image, text or owner object; a RectTransform
    // stands for its node). Returns how many it killed.
    int KillAll(const Object& target, bool complete = false);
    // Kills, without completing, every tween owned by `owner` (see Tween::SetOwner).
    void KillOwnedBy(const Component& owner);
    void KillEverything();

    // Advances the tweens of one phase, in the order they were made. Tweens made during the call wait for
    // the next one.
    void Update(float dt, TweenPhase phase);
    [[nodiscard]] int activeCount() const { return active_; }

private:
    friend class Tween;
    enum class Kind : uint8_t;
    enum class State : uint8_t;
    struct Slot;    // the hot part of a tween
    struct Extras;  // callbacks, accessors and paths, only for the tweens that have them
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    Tween Create(Kind kind, void* target, const Object* alive, const Object* key, float duration);
    Tween CreatePath(Kind kind, Node& node, std::span<const Vec3> points, float duration);
    [[nodiscard]] Slot* Find(const Tween& tween);
    Extras& ExtrasOf(uint32_t index);
    void Kill(uint32_t index, bool complete);
    void Step(uint32_t index);  // a start, the end of a loop or the end: elapsed is already advanced
    bool Begin(uint32_t index);      // takes the start value; false when user code killed the tween meanwhile
    bool Apply(uint32_t index, float eased);  // the same
    void Finish(uint32_t index);     // end value, callback, slot freed
    void Free(uint32_t index);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> order_;  // creation order; entries of freed tweens are dropped after each Update
    std::vector<Extras> extras_;
    std::vector<uint32_t> freeExtras_;
    int active_ = 0;
    bool updating_ = false;
    bool freedSinceUpdate_ = false;  // order_ has entries to drop
};

}  // namespace chiselry

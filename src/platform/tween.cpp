/*
 * Animates values over time from a pool of reusable slots. Making a tween fills a slot and appends
 * its index and generation to order_; Update walks that list in creation order, and Step takes a
 * tween through its delay, Begin, its loops and Finish, with Apply writing the values. Start
 * values are read in Begin, so a tween starts from wherever its target is once the delay has
 * passed. Free changes the slot's generation, so old handles and list entries no longer match.
 * Getters, setters and callbacks may change the pool, so slots are looked up again by index after
 * them.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/assert.h"
#include "platform/component.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/text.h"

namespace chiselry {

// Time sums of many 1/60 steps land a hair short of round numbers; this keeps a 1 s tween at 60 frames.
constexpr float kTimeEpsilon = 1e-5f;
constexpr uint32_t kNoExtras = ~0u;
constexpr int kPathResolution = 10;  // arc-length samples per path segment

enum class Tweens::Kind : uint8_t {
    Move, MoveLocal, Rotate, RotateLocal, Scale, Punch, Path, PathLocal,
    Anchor, AnchorY, FadeImage, FadeText, Int, Float,
};

// Waiting and Running count in active_ and can be found by a handle. Completing covers the
// callback in Finish, when the tween is already uncounted but its slot is not yet reusable.
enum class Tweens::State : uint8_t { Free, Waiting, Running, Completing };

// What every tween carries. `from` and `to` hold the start and end values of its kind: positions and
// scales in xyz, rotations as quaternions (x, y, z, w), single values in x. A punch keeps its vibrato in
// from.w and its elasticity in to.w.
struct Tweens::Slot {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    bool late = false;
    float elapsed = 0;  // from creation while waiting, then within the current loop
    float duration = 0;
    float delay = 0;
    int loops = 1;      // plays left including this one; -1 without end
    ObjectId alive;     // must live for the tween to go on; none: nothing to watch
    void* target = nullptr;  // Node, RectTransform, Image or Text, by kind; none for Int and Float
    Vec4 from{0};
    Vec4 to{0};
    ObjectId key;    // what KillAll matches
    ObjectId owner;  // the component the tween dies with, if any
    uint32_t extras = kNoExtras;
};

// A path is a centripetal Catmull-Rom spline (no cusps or loops where points bunch up), walked at an even
// speed: each segment is sampled kPathResolution times and progress maps to distance along the samples.
struct Tweens::Extras {
    std::function<void()> onComplete;
    RoutineWaker waiter;  // the routine awaiting the end
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    int fromInt = 0;
    int toInt = 0;
    std::vector<Vec3> points;   // as given; the start position joins them when the tween starts
    std::vector<Vec3> control;  // mirrored end, start, points, mirrored end
    std::vector<float> knots;   // centripetal parameter of each control point
    std::vector<float> lengths;  // distance along the path at each sample

    void Clear() {
        onComplete = nullptr;
        waiter = {};
        getInt = nullptr;
        setInt = nullptr;
        getFloat = nullptr;
        setFloat = nullptr;
        points.clear();
        control.clear();
        knots.clear();
        lengths.clear();
    }
};

namespace {

Vec4 ToVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
// The quaternion constructor takes w first, while the vector keeps it last.
Quat ToQuat(Vec4 v) { return {v.w, v.x, v.y, v.z}; }

// Punch: offset(p) = punch * (1 - p) * swing(sin(2 pi * vibrato * p)), where swing keeps the outward half
// of each oscillation and scales the half back past the start by elasticity. So it starts at rest, pushes
// outward first, makes `vibrato` oscillations over the whole tween with a linearly shrinking amplitude,
// and is exactly zero at p = 1.
float PunchOffset(float p, float vibrato, float elasticity) {
    // With vibrato 2 and elasticity 0.5, p = 0.125 gives sine 1 and offset 0.875; p = 0.375 gives
    // sine -1 and offset 0.625 * -0.5 = -0.3125.
    const float s = std::sin(2 * std::numbers::pi_v<float> * vibrato * p);
    return (1 - p) * (s >= 0 ? s : s * elasticity);
}

// Barry-Goldman evaluation of the segment between control[i + 1] and control[i + 2] at u in [0, 1].
Vec3 SplinePoint(const std::vector<Vec3>& c, const std::vector<float>& k, size_t i, float u) {
    const Vec3 p0 = c[i], p1 = c[i + 1], p2 = c[i + 2], p3 = c[i + 3];
    const float t0 = k[i], t1 = k[i + 1], t2 = k[i + 2], t3 = k[i + 3];
    // u = 0 gives control[i + 1] and u = 1 gives control[i + 2]; the outer two points only shape
    // the curve. Neighbouring knots must differ, or the divisions below are by zero.
    const float t = t1 + (t2 - t1) * u;
    const Vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    const Vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    const Vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    const Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    const Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

// Start 0 and points 1, 1, 5 along x: the repeated 1 is dropped and n is 3, the mirrored ends are
// -1 and 9, so control is -1, 0, 1, 5, 9. The square roots of the gaps 1, 1, 4, 4 give knots 0, 1,
// 2, 4, 6, and two segments give 21 lengths.
void BuildPath(Vec3 start, const std::vector<Vec3>& points, std::vector<Vec3>& control, std::vector<float>& knots,
               std::vector<float>& lengths) {
    control.clear();
    control.push_back(start);  // stands in for the mirrored end until the points are in
    control.push_back(start);
    for (Vec3 p : points)  // repeated points would make a segment of zero length
        if (glm::distance(p, control.back()) > 1e-6f) control.push_back(p);
    const size_t n = control.size() - 1;  // real points
    knots.clear();
    lengths.clear();
    // lengths stays empty and control holds only the start, so PathPoint keeps the node where it
    // was.
    if (n < 2) return;  // nowhere to go
    control[0] = 2.0f * control[1] - control[2];
    control.push_back(2.0f * control[n] - control[n - 1]);
    knots.push_back(0);
    for (size_t i = 1; i < control.size(); ++i)
        knots.push_back(knots.back() + std::sqrt(glm::distance(control[i - 1], control[i])));
    lengths.push_back(0);
    Vec3 previous = control[1];
    // Each segment adds exactly kPathResolution entries after the leading 0; PathPoint relies on
    // that to get from a sample back to its segment.
    for (size_t seg = 0; seg + 1 < n; ++seg)
        for (int s = 1; s <= kPathResolution; ++s) {
            const Vec3 p = SplinePoint(control, knots, seg, static_cast<float>(s) / kPathResolution);
            lengths.push_back(lengths.back() + glm::distance(previous, p));
            previous = p;
        }
}

// Walks a built path: p in [0, 1] of the way by distance.
Vec3 PathPoint(const std::vector<Vec3>& control, const std::vector<float>& knots, const std::vector<float>& lengths,
               float p) {
    if (lengths.size() < 2) return control.back();
    // The last control point is the mirrored one, so the real end is the one before it. Returning
    // it directly lands on the point without rounding.
    if (p >= 1) return control[control.size() - 2];
    const float target = std::max(p, 0.0f) * lengths.back();
    const auto it = std::upper_bound(lengths.begin(), lengths.end(), target);
    // The sample at or before the target, kept below the last one so that sample + 1 exists.
    // Sample 12 with frac 0.5 lies in segment 1 at u = (2 + 0.5) / 10 = 0.25.
    const size_t sample = std::min(static_cast<size_t>(it - lengths.begin()), lengths.size() - 1) - 1;
    const float span = lengths[sample + 1] - lengths[sample];
    const float frac = span > 0 ? (target - lengths[sample]) / span : 0;
    const size_t seg = sample / kPathResolution;
    const float u = (static_cast<float>(sample % kPathResolution) + frac) / kPathResolution;
    return SplinePoint(control, knots, seg, u);
}

}  // namespace

// ---------------------------------------------------------------- handles

Tween& Tween::SetEase(Ease ease) {
    // As in the other setters, a handle whose tween has ended finds no slot and the call does
    // nothing.
    if (auto* s = owner_ ? owner_->Find(*this) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Elapsed counts from creation while waiting, so the delay does too, whenever it is set. Once
    // the tween runs, the call is ignored.
    if (auto* s = owner_ ? owner_->Find(*this) : nullptr; s && s->state == Tweens::State::Waiting)
        s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    // Any negative count becomes -1, endless, and 0 becomes a single play.
    if (auto* s = owner_ ? owner_->Find(*this) : nullptr) s->loops = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Tween& Tween::SetLate(bool late) {
    if (auto* s = owner_ ? owner_->Find(*this) : nullptr) s->late = late;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (owner_ && owner_->Find(*this)) owner_->ExtrasOf(index_).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetOwner(Component& owner) {
    if (auto* s = owner_ ? owner_->Find(*this) : nullptr) {
        s->owner = owner.id();
        owner.ownsTweens_ = true;
    }
    return *this;
}

void Tween::Awaiter::await_suspend(Routine::Handle h) {
    const RoutineWaker waker = Park(h);
    tween->ParkOn(waker, owner());
}

void Tween::ParkOn(RoutineWaker waker, Component* routineOwner) {
    // The tween must be live, as the slot is used without a test. An owner set earlier is kept;
    // otherwise the routine's component becomes the owner, so the tween ends with it.
    Tweens::Slot* s = owner_->Find(*this);
    if (s->owner.generation == 0 && routineOwner) SetOwner(*routineOwner);
    owner_->ExtrasOf(index_).waiter = waker;
}

void Tween::Kill(bool complete) {
    if (owner_ && owner_->Find(*this)) owner_->Kill(index_, complete);
}

bool Tween::active() const { return owner_ && owner_->Find(*this); }

// ---------------------------------------------------------------- making tweens

Tweens::Tweens() {
    slots_.reserve(256);
    order_.reserve(256);
    extras_.reserve(64);
}

Tweens::~Tweens() = default;

Tween Tweens::Create(Kind kind, void* target, const Object* alive, const Object* key, float duration) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    // Kept across the reset, so handles to the slot's earlier tweens stay dead.
    const uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.kind = kind;
    s.state = State::Waiting;
    s.target = target;
    s.alive = alive ? alive->id() : ObjectId{};
    s.key = key ? key->id() : ObjectId{};
    s.duration = std::max(duration, 0.0f);
    // Always at the end, so a tween made during Update lies past that pass's count and is first
    // advanced in the next one.
    order_.push_back({index, generation});
    ++active_;
    return Tween(this, index, generation);
}

Tween Tweens::Move(Node& node, Vec3 to, float duration) {
    Tween t = Create(Kind::Move, &node, &node, &node, duration);
    slots_[t.index_].to = Vec4(to, 0);
    return t;
}

Tween Tweens::MoveLocal(Node& node, Vec3 to, float duration) {
    Tween t = Create(Kind::MoveLocal, &node, &node, &node, duration);
    slots_[t.index_].to = Vec4(to, 0);
    return t;
}

Tween Tweens::Rotate(Node& node, Vec3 eulerDegrees, float duration) {
    Tween t = Create(Kind::Rotate, &node, &node, &node, duration);
    // Only the end orientation is kept, not the angles: 360 degrees asks for the same orientation
    // as 0, not for a full spin.
    slots_[t.index_].to = ToVec4(EulerToQuat(eulerDegrees));
    return t;
}

Tween Tweens::RotateLocal(Node& node, Vec3 eulerDegrees, float duration) {
    Tween t = Create(Kind::RotateLocal, &node, &node, &node, duration);
    slots_[t.index_].to = ToVec4(EulerToQuat(eulerDegrees));
    return t;
}

Tween Tweens::Scale(Node& node, Vec3 to, float duration) {
    Tween t = Create(Kind::Scale, &node, &node, &node, duration);
    slots_[t.index_].to = Vec4(to, 0);
    return t;
}

Tween Tweens::PunchScale(Node& node, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween t = Create(Kind::Punch, &node, &node, &node, duration);
    Slot& s = slots_[t.index_];
    // Begin fills xyz of from and leaves this w alone. A vibrato below 1 is raised to 1.
    s.from.w = static_cast<float>(std::max(vibrato, 1));
    s.to = Vec4(punch, std::clamp(elasticity, 0.0f, 1.0f));
    return t;
}

Tween Tweens::CreatePath(Kind kind, Node& node, std::span<const Vec3> points, float duration) {
    Tween t = Create(kind, &node, &node, &node, duration);
    // Copies the points, so the span need only last for the call. ExtrasOf also gives an empty
    // path its entry, which Begin and Apply index without a test.
    ExtrasOf(t.index_).points.assign(points.begin(), points.end());
    return t;
}

Tween Tweens::MovePath(Node& node, std::span<const Vec3> points, float duration) {
    return CreatePath(Kind::Path, node, points, duration);
}

Tween Tweens::MovePathLocal(Node& node, std::span<const Vec3> points, float duration) {
    return CreatePath(Kind::PathLocal, node, points, duration);
}

Tween Tweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    // The RectTransform is watched for its life, but the key is its node: KillAll finds the tween
    // through either one.
    Tween t = Create(Kind::Anchor, &rect, &rect, &rect.node(), duration);
    slots_[t.index_].to = Vec4(to, 0, 0);
    return t;
}

Tween Tweens::AnchorPosY(RectTransform& rect, float to, float duration) {
    Tween t = Create(Kind::AnchorY, &rect, &rect, &rect.node(), duration);
    slots_[t.index_].to.x = to;
    return t;
}

Tween Tweens::Fade(Image& image, float toAlpha, float duration) {
    // Keyed by the image itself, so KillAll on its node does not reach this tween.
    Tween t = Create(Kind::FadeImage, &image, &image, &image, duration);
    slots_[t.index_].to.x = toAlpha;
    return t;
}

Tween Tweens::Fade(Text& text, float toAlpha, float duration) {
    Tween t = Create(Kind::FadeText, &text, &text, &text, duration);
    slots_[t.index_].to.x = toAlpha;
    return t;
}

Tween Tweens::Int(std::function<int()> getter, std::function<void(int)> setter, int to, float duration,
                  const Object* owner) {
    CHISELRY_ASSERT(getter && setter, "Tweens::Int needs a getter and a setter");
    // The owner serves as both the watched object and the key. Without one, no object's death ends
    // the tween unless SetOwner names a component.
    Tween t = Create(Kind::Int, nullptr, owner, owner, duration);
    Extras& e = ExtrasOf(t.index_);
    e.getInt = std::move(getter);
    e.setInt = std::move(setter);
    // Kept as an int outside the slot: as a float, 16777217 would become 16777216.
    e.toInt = to;
    return t;
}

Tween Tweens::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                    const Object* owner) {
    CHISELRY_ASSERT(getter && setter, "Tweens::Float needs a getter and a setter");
    Tween t = Create(Kind::Float, nullptr, owner, owner, duration);
    Extras& e = ExtrasOf(t.index_);
    e.getFloat = std::move(getter);
    e.setFloat = std::move(setter);
    slots_[t.index_].to.x = to;
    return t;
}

Tweens::Slot* Tweens::Find(const Tween& tween) {
    if (tween.owner_ != this || tween.index_ >= slots_.size()) return nullptr;
    Slot& s = slots_[tween.index_];
    const bool live = s.state == State::Waiting || s.state == State::Running;
    return s.generation == tween.generation_ && live ? &s : nullptr;
}

Tweens::Extras& Tweens::ExtrasOf(uint32_t index) {
    // Made on first use, so plain tweens carry no entry. The reference lasts only until another
    // entry is added, which may move them all.
    if (slots_[index].extras == kNoExtras) {
        uint32_t e;
        if (!freeExtras_.empty()) {
            e = freeExtras_.back();
            freeExtras_.pop_back();
        } else {
            e = static_cast<uint32_t>(extras_.size());
            extras_.emplace_back();
        }
        slots_[index].extras = e;
    }
    return extras_[slots_[index].extras];
}

// ---------------------------------------------------------------- killing

int Tweens::KillAll(const Object& target, bool complete) {
    const Object* key = &target;
    if (const auto* rect = dynamic_cast<const RectTransform*>(&target)) key = &rect->node();
    const ObjectId id = key->id();
    // Tweens made by completion callbacks land past `count` and are spared.
    const size_t count = order_.size();
    int killed = 0;
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a callback run by Kill may append to order_ and move it.
        const Entry e = order_[i];
        const Slot& s = slots_[e.index];
        if (s.generation != e.generation || s.key != id) continue;
        // A Completing tween will be freed by Finish; freeing it here too would put its slot on
        // the free list twice.
        if (s.state != State::Waiting && s.state != State::Running) continue;
        Kill(e.index, complete);
        ++killed;
    }
    return killed;
}

void Tweens::KillOwnedBy(const Component& owner) {
    const ObjectId id = owner.id();
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        const Slot& s = slots_[e.index];
        if (s.generation != e.generation || s.owner != id) continue;
        if (s.state == State::Waiting || s.state == State::Running) Free(e.index);
    }
}

void Tweens::KillEverything() {
    for (const Entry e : order_) {
        const Slot& s = slots_[e.index];
        if (s.generation == e.generation && (s.state == State::Waiting || s.state == State::Running))
            Free(e.index);
    }
}

// Without complete, or with a dead target, the tween stops where it is. Otherwise it jumps to its
// end, whatever its loops. A waiting tween has to Begin first, since a punch ends on the scale it
// started from and an Int needs its first value; Begin gives false if the getter freed the tween.
void Tweens::Kill(uint32_t index, bool complete) {
    Slot& s = slots_[index];
    if (!complete || (s.alive.generation != 0 && !ObjectRegistry::Alive(s.alive))) {
        Free(index);
        return;
    }
    if (s.state == State::Waiting && !Begin(index)) return;
    Finish(index);
}

// ---------------------------------------------------------------- the frame

bool Tweens::Apply(uint32_t index, float eased) {
    // The result is false only when an Int or Float setter freed this tween; the slot may by then
    // belong to another one, so the caller must leave it alone.
    Slot& s = slots_[index];
    auto* node = static_cast<Node*>(s.target);
    const Vec3 from(s.from), to(s.to);
    // mix() is exact at 0 and 1; slerp is not, so the end rotation is put as it is. Overshooting curves
    // overshoot rotations too, but not punches or paths.
    switch (s.kind) {
        case Kind::Move: node->SetPosition(glm::mix(from, to, eased)); break;
        case Kind::MoveLocal: node->SetLocalPosition(glm::mix(from, to, eased)); break;
        case Kind::Rotate:
            node->SetRotation(eased == 1 ? ToQuat(s.to) : glm::slerp(ToQuat(s.from), ToQuat(s.to), eased));
            break;
        case Kind::RotateLocal:
            node->SetLocalRotation(eased == 1 ? ToQuat(s.to) : glm::slerp(ToQuat(s.from), ToQuat(s.to), eased));
            break;
        case Kind::Scale: node->SetLocalScale(glm::mix(from, to, eased)); break;
        case Kind::Punch: {
            const float p = std::clamp(eased, 0.0f, 1.0f);
            node->SetLocalScale(p >= 1 ? from : from + to * PunchOffset(p, s.from.w, s.to.w));
            break;
        }
        case Kind::Path:
        case Kind::PathLocal: {
            const Extras& e = extras_[s.extras];
            const Vec3 p = PathPoint(e.control, e.knots, e.lengths, eased);
            if (s.kind == Kind::Path)
                node->SetPosition(p);
            else
                node->SetLocalPosition(p);
            break;
        }
        case Kind::Anchor:
            static_cast<RectTransform*>(s.target)->anchoredPosition = glm::mix(Vec2(s.from), Vec2(s.to), eased);
            break;
        case Kind::AnchorY:
            static_cast<RectTransform*>(s.target)->anchoredPosition.y = glm::mix(s.from.x, s.to.x, eased);
            break;
        case Kind::FadeImage: static_cast<Image*>(s.target)->color.a = glm::mix(s.from.x, s.to.x, eased); break;
        case Kind::FadeText: static_cast<Text*>(s.target)->color.a = glm::mix(s.from.x, s.to.x, eased); break;
        case Kind::Int:
        case Kind::Float: {
            // The setter is the caller's code too (see Begin).
            const uint32_t generation = s.generation;
            // Copied out together with the generation: if the setter makes tweens, slots_ may grow
            // and leave s dangling.
            const uint32_t e = s.extras;
            if (s.kind == Kind::Int) {
                const Extras& x = extras_[e];
                // Worked out in double, so the difference cannot overflow an int; lround takes
                // halves away from zero: 0 to 10 at 0.25 gives 2.5, set as 3.
                const double v = x.fromInt + (static_cast<double>(x.toInt) - x.fromInt) * eased;
                // Moved out for the call: were the tween freed inside it, Clear would destroy a
                // function that is still running.
                auto set = std::move(extras_[e].setInt);
                set(static_cast<int>(std::lround(v)));
                if (slots_[index].generation != generation) return false;
                extras_[e].setInt = std::move(set);
            } else {
                auto set = std::move(extras_[e].setFloat);
                set(glm::mix(s.from.x, s.to.x, eased));
                if (slots_[index].generation != generation) return false;
                extras_[e].setFloat = std::move(set);
            }
            break;
        }
    }
    return true;
}

void Tweens::Update(float dt, TweenPhase phase) {
    CHISELRY_ASSERT(!updating_, "Tweens::Update called from inside a tween update");
    updating_ = true;
    const bool late = phase == TweenPhase::Late;
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        Slot& s = slots_[e.index];
        // Each tween belongs to one phase, so running both in a frame advances it once.
        if (s.generation != e.generation || s.late != late) continue;
        if ((s.alive.generation != 0 && !ObjectRegistry::Alive(s.alive)) ||
            (s.owner.generation != 0 && !ObjectRegistry::Alive(s.owner))) {
            Free(e.index);  // the target or the owner is gone: no value, no callback
            continue;
        }
        s.elapsed += dt;
        if (s.state != State::Running || s.elapsed + kTimeEpsilon >= s.duration) {
            Step(e.index);
            continue;
        }
        // The usual case: somewhere in the middle. The node kinds are written here, the rest in Apply.
        const float t = s.elapsed / s.duration;
        if (t <= 0) {
            Apply(e.index, 0);
            continue;
        }
        const float eased = Evaluate(s.ease, t);
        auto* node = static_cast<Node*>(s.target);
        // These three formulas also stand in Apply, which Step and Finish use: change both
        // together.
        switch (s.kind) {
            case Kind::MoveLocal: node->SetLocalPosition(glm::mix(Vec3(s.from), Vec3(s.to), eased)); break;
            case Kind::Move: node->SetPosition(glm::mix(Vec3(s.from), Vec3(s.to), eased)); break;
            case Kind::Scale: node->SetLocalScale(glm::mix(Vec3(s.from), Vec3(s.to), eased)); break;
            default: Apply(e.index, eased); break;
        }
    }
    if (freedSinceUpdate_) {
        // Done after the loop, as erasing earlier would shift the positions it walks; remaining
        // entries keep their order.
        std::erase_if(order_, [this](const Entry& e) { return slots_[e.index].generation != e.generation; });
        freedSinceUpdate_ = false;
    }
    updating_ = false;
}

void Tweens::Step(uint32_t index) {
    Slot* s = &slots_[index];
    if (s->state == State::Waiting) {
        if (s->elapsed + kTimeEpsilon < s->delay) return;
        // With a delay of 0.5 and steps of 0.2, the third update reaches 0.6 and the first play
        // starts 0.1 in.
        s->elapsed = std::max(s->elapsed - s->delay, 0.0f);  // the rest of this frame counts
        if (!Begin(index)) return;
        // Begin may have run a getter that made tweens, so the old pointer may no longer be valid.
        s = &slots_[index];
    }
    if (s->elapsed + kTimeEpsilon >= s->duration) {
        // Whole plays passed in this step. With duration 0.5, elapsed 1.2 and loops 3, two plays
        // are done, one is left, elapsed becomes 0.2 and progress 0.4; with loops 2 the tween
        // finishes. A zero duration counts one play per update.
        const int plays = s->duration > 0 ? static_cast<int>((s->elapsed + kTimeEpsilon) / s->duration) : 1;
        if (s->loops >= 0 && plays >= s->loops) {
            Finish(index);
            return;
        }
        // Endless tweens keep -1. Begin is not run again, so each play starts from the same value.
        if (s->loops > 0) s->loops -= plays;
        s->elapsed = std::max(s->elapsed - static_cast<float>(plays) * s->duration, 0.0f);
    }
    const float progress = s->duration > 0 ? s->elapsed / s->duration : 1;
    Apply(index, Evaluate(s->ease, progress));
}

bool Tweens::Begin(uint32_t index) {
    Slot& s = slots_[index];
    // Set before a getter runs: a completing Kill from inside it then goes to Finish instead of
    // entering Begin again.
    s.state = State::Running;
    auto* node = static_cast<Node*>(s.target);
    switch (s.kind) {
        case Kind::Move: s.from = Vec4(node->position(), 0); break;
        case Kind::MoveLocal: s.from = Vec4(node->localPosition(), 0); break;
        case Kind::Rotate: s.from = ToVec4(node->rotation()); break;
        case Kind::RotateLocal: s.from = ToVec4(node->localRotation()); break;
        case Kind::Scale: s.from = Vec4(node->localScale(), 0); break;
        case Kind::Punch: s.from = Vec4(node->localScale(), s.from.w); break;
        case Kind::Path:
        case Kind::PathLocal: {
            Extras& e = extras_[s.extras];
            // The start is read in the space Apply writes to, world for Path and local for
            // PathLocal, so the given points are taken in that space too.
            BuildPath(s.kind == Kind::Path ? node->position() : node->localPosition(), e.points, e.control, e.knots,
                      e.lengths);
            break;
        }
        case Kind::Anchor: s.from = Vec4(static_cast<RectTransform*>(s.target)->anchoredPosition, 0, 0); break;
        case Kind::AnchorY: s.from.x = static_cast<RectTransform*>(s.target)->anchoredPosition.y; break;
        case Kind::FadeImage: s.from.x = static_cast<Image*>(s.target)->color.a; break;
        case Kind::FadeText: s.from.x = static_cast<Text*>(s.target)->color.a; break;
        case Kind::Int:
        case Kind::Float: {
            // The getter is the caller's code: it may make or kill tweens, so it runs out of the pool.
            const uint32_t generation = s.generation;
            const uint32_t e = s.extras;
            if (s.kind == Kind::Int) {
                auto get = std::move(extras_[e].getInt);
                const int v = get();
                if (slots_[index].generation != generation) return false;
                extras_[e].getInt = std::move(get);
                extras_[e].fromInt = v;
            } else {
                auto get = std::move(extras_[e].getFloat);
                const float v = get();
                if (slots_[index].generation != generation) return false;
                extras_[e].getFloat = std::move(get);
                slots_[index].from.x = v;
            }
            break;
        }
    }
    return true;
}

void Tweens::Finish(uint32_t index) {
    // The order matters: end value, callback, free slot, then routine. False here means the setter
    // has already freed the tween.
    if (!Apply(index, 1)) return;
    Slot& s = slots_[index];
    s.state = State::Completing;  // no longer active: kills and KillAll pass it by
    --active_;
    std::function<void()> done;
    RoutineWaker waiter;
    if (s.extras != kNoExtras) {
        done = std::move(extras_[s.extras].onComplete);
        // Taken here so that Free finds no waiter to wake with false.
        waiter = std::exchange(extras_[s.extras].waiter, {});
    }
    if (done) done();
    // The routine resumes only once the slot is free, so it may start tweens that reuse it.
    Free(index);
    waiter.Wake(true);
}

void Tweens::Free(uint32_t index) {
    Slot& s = slots_[index];
    if (s.state != State::Completing) --active_;
    s.state = State::Free;
    // The new generation makes handles and order_ entries stale; zero is skipped on wrap-around.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s.target = nullptr;
    RoutineWaker waiter;
    if (s.extras != kNoExtras) {
        // Lifted out before Clear drops it, and woken last, when the pool is consistent again and
        // the routine may make tweens.
        waiter = std::exchange(extras_[s.extras].waiter, {});
        extras_[s.extras].Clear();
        freeExtras_.push_back(s.extras);
        s.extras = kNoExtras;
    }
    freeSlots_.push_back(index);
    freedSinceUpdate_ = true;
    waiter.Wake(false);  // killed, or its target died
}

}  // namespace chiselry

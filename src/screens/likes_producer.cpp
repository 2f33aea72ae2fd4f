/*
 * Spawns icons at random moments and places. Update calls HandleProducing while producing_ is set;
 * it waits out the pause, rolls the next one, and gives a new icon its start point and bottom
 * line. Either failure clears producing_, so Update does not log the same error every frame.
 */
#include "screens/likes_producer.h"

#include "screens/like_object.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

void LikesProducer::Update() {
    if (producing_) HandleProducing();
}

void LikesProducer::HandleProducing() {
    Scene& s = scene();
    const float now = s.time();
    if (now - lastProduce_ <= nextTimeout_) return;
    // The pause restarts from now, so a long frame yields one icon, not several to catch up.
    lastProduce_ = now;
    Random& random = s.random();
    nextTimeout_ = baseTimeout + random.Value() * timeoutDiff;
    const Vec2 left = leftPos->anchoredPosition;
    // One random factor serves both coordinates, which keeps the point on the line.
    const Vec2 start = left + random.Value() * (rightPos->anchoredPosition - left);

    const Template* icon =
        flowed.empty() ? nullptr : flowed[static_cast<size_t>(random.Index(static_cast<int>(flowed.size())))].get();
    if (!icon || !icon->valid()) {
        Log::Error("LikesProducer on " + node().path() + " has no usable icon template; the stream stops");
        producing_ = false;
        return;
    }
    Node& made = icon->Instantiate(s, &node());
    made.SetLocalPosition(Vec3(0));
    LikeObject* like = made.Get<LikeObject>();
    if (!like) {
        Log::Error("Icon template " + icon->name() + " has no LikeObject; the stream stops");
        s.Destroy(made);
        producing_ = false;
        return;
    }
    like->Init(start, botPos);
}

void LikesProducer::SetNextTimeout() {
    lastProduce_ = scene().time();
    nextTimeout_ = baseTimeout + scene().random().Value() * timeoutDiff;
}

}  // namespace chiselry

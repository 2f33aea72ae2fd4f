/*
 * Turns changes of a component's enabled flag and its node's active state into hook calls.
 * enabledActive_ is shared by SetEnabled, RunActivation and RunDeactivation, so OnEnable and
 * OnDisable alternate whichever of them acts first. Start is only queued with the scene here.
 */
#include "platform/component.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

Scene& Component::scene() const { return node_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && node_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive node only the flag changes; RunActivation reads it later.
    if (!node_->activeInHierarchy()) return;
    if (enabled && !enabledActive_) {
        // Set before the hook, so a nested activation from inside OnEnable doesn't run it twice.
        enabledActive_ = true;
        if (!started_) scene().QueueStart(*this);
        OnEnable();
    } else if (!enabled && enabledActive_) {
        enabledActive_ = false;
        OnDisable();
    }
}

void Component::RunActivation() {
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    // Tested after Awake, which may itself have disabled the component.
    if (enabled_ && !enabledActive_ && node_->activeInHierarchy()) {
        enabledActive_ = true;
        if (!started_) scene().QueueStart(*this);
        OnEnable();
    }
}

void Component::RunDeactivation() {
    scene().routines().StopAll(*this);
    if (ownsTweens_) scene().tweens().KillOwnedBy(*this);
    if (enabledActive_) {
        enabledActive_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the node counts here: a disabled component on an active node can still start routines.
    if (!node_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the node '" + node_->path() + "' is inactive");
        return {};
    }
    return scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }

void Component::StopAllRoutines() { scene().routines().StopAll(*this); }

}  // namespace chiselry

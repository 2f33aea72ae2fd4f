#pragma once
// Component: the base of every behaviour. Hooks run in a fixed order:
//   Awake      once, the first time the node is active in the hierarchy (at Add, or at activation)
//   OnEnable   each time it becomes active and enabled;  OnDisable  the reverse
//   Start      once, before its first Update (in the frame's start phase)
//   Update / LateUpdate every frame while active and enabled
//   OnDestroy  when it (or its node) is destroyed, at the end of the frame
// Routines started by a component belong to it and stop when its node is deactivated or it is destroyed.

#include <cstdint>

#include "platform/object.h"
#include "platform/routine.h"

namespace chiselry {

class Node;
class Scene;

class Component : public Object {
public:
    ~Component() override = default;

    [[nodiscard]] Node& node() const { return *node_; }
    [[nodiscard]] Scene& scene() const;
    template <class T>
    [[nodiscard]] T* Get() const;  // a sibling component of this node

    // enabled and on an active node.
    [[nodiscard]] bool isActiveAndEnabled() const;
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool destroyed() const { return destroyRequested_; }

    // Runs the routine's first step at once, up to its first wait; it then belongs to this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base versions note that the class has none, and the scene stops calling them from its next
    // update order on (an override must therefore never call them).
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;
    friend class RoutineScheduler;
    friend class Tween;
    void RunActivation();    // Awake (first time) + OnEnable, when active and enabled
    void RunDeactivation();  // OnDisable when it was enabled-active; stops routines

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledActive_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
    bool ownsTweens_ = false;  // some tween dies with this component
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    uint32_t routineCount_ = 0;
};

}  // namespace chiselry

// Component::Get is defined in node.h, where Node is complete.
#include "platform/node.h"

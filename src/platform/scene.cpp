#include "platform/scene.h"

#include <algorithm>

#include "platform/assert.h"
#include "platform/audio.h"
#include "platform/button.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_preference_store.h"
#include "platform/tween.h"

namespace chiselry {
namespace {
// Once every hook of a doomed subtree has run: a hook (OnDisable, OnDestroy) may have started a routine on a
// component that is going, and no routine may outlive its owner.
void StopRoutinesOf(RoutineScheduler& routines, const Node& node) {
    for (const auto& c : node.components()) routines.StopAll(*c);
    for (const auto& child : node.children()) StopRoutinesOf(routines, *child);
}
}  // namespace

Scene::Scene()
    : tweens_(std::make_unique<Tweens>()),
      timingAudio_(std::make_unique<TimingAudioDevice>(&clock_.time)),
      memoryPreferences_(std::make_unique<MemoryPreferenceStore>()) {}

Scene::~Scene() {
    // Everything goes, with its hooks, as if destroyed at the end of a last frame.
    tearingDown_ = true;
    for (size_t i = 0; i < roots_.size(); ++i) TearDown(*roots_[i]);
    for (const auto& root : roots_) StopRoutinesOf(routines_, *root);
    roots_.clear();
}

void Scene::RunFrame(float dt) {
    // 1. Clock and pointer; a release over a button clicks it.
    clock_.deltaTime = dt;
    clock_.time += dt;
    ++clock_.frameCount;
    routines_.SetClock(clock_.time, clock_.frameCount);
    input_.TakeSnapshot();
    if (input_.pointer().released)
        if (Button* b = FindButtonAt(*this, input_.pointer().position)) b->Click();
    // 2. Fixed physics steps: pending forces, the Bullet step, bodies written back to their nodes.
    if (physics_) physics_->Step(dt, clock_.fixedDeltaTime);
    // 3. Start for components that have not started.
    StartPending();
    // 4. Update, in scene order.
    RebuildOrder();
    for (size_t i = 0; i < updateOrder_.size(); ++i) {
        Component* c = updateOrder_[i];
        if (c->enabledActive_ && c->started_ && !c->destroyRequested_) c->Update();
    }
    // 5. Timed routines that are due.
    routines_.ResumeDue();
    // 6. Tweens of the normal phase.
    tweens_->Update(dt, TweenPhase::Normal);
    // 7. LateUpdate, also of what came active during Update.
    RebuildOrder();
    for (size_t i = 0; i < lateUpdateOrder_.size(); ++i) {
        Component* c = lateUpdateOrder_[i];
        if (c->enabledActive_ && c->started_ && !c->destroyRequested_) c->LateUpdate();
    }
    // 8. Tweens of the late phase.
    tweens_->Update(dt, TweenPhase::Late);
    // 9. Rendering.
    if (renderer_) renderer_->RenderFrame(*this);
    // 10. Due destructions.
    FlushDestructions();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
    CHISELRY_ASSERT(!parent || &parent->scene() == this, "CreateNode: the parent belongs to another scene");
    std::unique_ptr<Node> node(new Node(*this, std::move(name), parent));
    Node& ref = *node;
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    orderDirty_ = true;
    return ref;
}

Node* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_)
        if (r->name() == first && !r->destroying()) {
            if (slash == std::string_view::npos) return r.get();
            if (Node* n = r->Find(path.substr(slash + 1))) return n;
        }
    return nullptr;
}

void Scene::Destroy(Node& node, float delay) {
    if (delay > 0) {
        delayed_.push_back({clock_.time + delay, &node});
        return;
    }
    if (node.destroying_) return;
    node.destroying_ = true;
    destroyNodes_.push_back(&node);
}

void Scene::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyComponents_.push_back(&component);
}

void Scene::OnComponentAdded(Component&) { orderDirty_ = true; }

// Only components that can start wait here: a pool's inactive ones would otherwise be looked at every frame.
void Scene::QueueStart(Component& c) { pendingStart_.push_back(&c); }

void Scene::RebuildOrder() {
    if (!orderDirty_) return;
    orderDirty_ = false;
    updateOrder_.clear();
    lateUpdateOrder_.clear();
    // Inactive subtrees are left out (a pool of spare chips would otherwise be walked twice a frame);
    // a node coming active marks the order dirty.
    auto visit = [&](auto&& self, Node& n) -> void {
        if (!n.activeInHierarchy_) return;
        for (auto& c : n.components_) {
            if (!c->noUpdate_) updateOrder_.push_back(c.get());
            if (!c->noLateUpdate_) lateUpdateOrder_.push_back(c.get());
        }
        for (auto& child : n.children_) self(self, *child);
    };
    for (auto& r : roots_) visit(visit, *r);
}

void Scene::StartPending() {
    // Start may add components; those wait for the next frame.
    const size_t count = pendingStart_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = pendingStart_[i].get();
        // One switched off since it was queued is queued again when it comes back on.
        if (!c || c->destroyRequested_ || c->started_ || !c->enabledActive_) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<long>(count));
}

void Scene::FlushDestructions() {
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].due <= clock_.time + 1e-5) {
            if (Node* n = delayed_[i].node.get()) Destroy(*n);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; the loops pick those up in the same flush.
    for (size_t i = 0; i < destroyComponents_.size(); ++i)
        if (Component* c = destroyComponents_[i].get()) DestroyNow(*c);
    destroyComponents_.clear();
    for (size_t i = 0; i < destroyNodes_.size(); ++i)
        if (Node* n = destroyNodes_[i].get()) DestroyNow(*n);
    destroyNodes_.clear();
    for (size_t i = 0; i < destroyComponents_.size(); ++i)
        if (Component* c = destroyComponents_[i].get()) DestroyNow(*c);
    destroyComponents_.clear();
}

void Scene::TearDown(Node& node) {
    for (size_t i = 0; i < node.components_.size(); ++i) {  // a hook may add components
        Component* c = node.components_[i].get();
        routines_.StopAll(*c);
        if (c->enabledActive_) {
            c->enabledActive_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        c->destroyRequested_ = true;
    }
    for (size_t i = 0; i < node.children_.size(); ++i) TearDown(*node.children_[i]);
}

void Scene::DestroyNow(Node& node) {
    TearDown(node);
    StopRoutinesOf(routines_, node);
    auto& list = node.parent_ ? node.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &node; });
    CHISELRY_ASSERT(it != list.end(), "DestroyNow: node is not under its parent");
    std::unique_ptr<Node> doomed = std::move(*it);
    list.erase(it);
    orderDirty_ = true;
    doomed.reset();
}

void Scene::DestroyNow(Component& component) {
    Node& node = component.node();
    routines_.StopAll(component);
    if (component.enabledActive_) {
        component.enabledActive_ = false;
        component.OnDisable();
    }
    if (component.awoken_) component.OnDestroy();
    routines_.StopAll(component);  // any its hooks just started
    auto& list = node.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
    orderDirty_ = true;
}

PhysicsWorld& Scene::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
    return *physics_;
}

AudioDevice& Scene::audio() { return audio_ ? *audio_ : *timingAudio_; }

PreferenceStore& Scene::preferences() { return preferences_ ? *preferences_ : *memoryPreferences_; }

}  // namespace chiselry

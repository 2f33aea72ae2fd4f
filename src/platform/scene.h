#pragma once
// The scene owns its root nodes and the per-scene services, and RunFrame is the one place that orders a
// frame. Read RunFrame top to bottom to know when anything happens.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/node.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/services.h"

namespace chiselry {

class Tweens;
class PhysicsWorld;
class AudioDevice;
class Analytics;
class PreferenceStore;
class Camera;
struct Texture;

// Draws the scene; app/ implements it, logic tests run without one.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void RenderFrame(Scene& scene) = 0;
    // One frame of `camera` into `target` (at the target's size), its pixels read back and its version bumped.
    virtual void RenderCamera(Camera& camera, Texture& target) = 0;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // One frame of dt seconds of game time.
    void RunFrame(float dt);

    // A new node, at the end of the parent's children (or a new root). Active, identity pose.
    Node& CreateNode(std::string name, Node* parent = nullptr);
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    // "root/child/grandchild", nullptr when absent.
    [[nodiscard]] Node* Find(std::string_view path) const;
    template <class T>
    [[nodiscard]] T* FindComponent(bool includeInactive = false) const;

    // The object goes at the end of the frame (or of the frame in which its delay is due), its hooks run,
    // and every Ref to it turns falsy.
    void Destroy(Node& node, float delay = 0);
    void Destroy(Component& component);

    // --- services
    // The game's own services (engine, player values, sound, interface), found by type.
    [[nodiscard]] Services& services() { return services_; }
    [[nodiscard]] const Services& services() const { return services_; }
    [[nodiscard]] Clock& clock() { return clock_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] float time() const { return clock_.now(); }
    [[nodiscard]] float deltaTime() const { return clock_.deltaTime; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] const PointerSnapshot& pointer() const { return input_.pointer(); }
    [[nodiscard]] Screen& screen() { return screen_; }
    [[nodiscard]] const Screen& screen() const { return screen_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] Tweens& tweens() { return *tweens_; }
    [[nodiscard]] PhysicsWorld& physics();  // made on first use
    [[nodiscard]] AudioDevice& audio();
    void SetAudioDevice(AudioDevice* device) { audio_ = device; }  // not owned; nullptr: the timing device
    [[nodiscard]] Analytics* analytics() const { return analytics_; }
    void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }  // not owned
    [[nodiscard]] Renderer* renderer() const { return renderer_; }
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }  // not owned
    // Where stored values live between runs.
    [[nodiscard]] PreferenceStore& preferences();
    void SetPreferences(PreferenceStore* store) { preferences_ = store; }  // not owned; nullptr: the scene's memory store

private:
    friend class Node;
    friend class Component;
    std::vector<std::unique_ptr<Node>>& rootsMutable() { return roots_; }
    void OnComponentAdded(Component& c);
    void QueueStart(Component& c);  // it is enabled and active and has not started
    void MarkOrderDirty() { orderDirty_ = true; }
    void RebuildOrder();
    void StartPending();
    void FlushDestructions();
    void DestroyNow(Node& node);
    void DestroyNow(Component& component);
    void TearDown(Node& node);  // hooks of a subtree about to go

    std::vector<std::unique_ptr<Node>> roots_;
    Clock clock_;
    Input input_;
    Screen screen_;
    Random random_;
    RoutineScheduler routines_;
    Services services_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> timingAudio_;
    AudioDevice* audio_ = nullptr;
    Analytics* analytics_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<PreferenceStore> memoryPreferences_;
    PreferenceStore* preferences_ = nullptr;

    // The components of active nodes in scene order, rebuilt when that changes: those with an Update, and
    // those with a LateUpdate (or not yet known to have none).
    std::vector<Component*> updateOrder_, lateUpdateOrder_;
    bool orderDirty_ = true;
    std::vector<Ref<Component>> pendingStart_;
    struct DelayedDestroy {
        double due;
        Ref<Node> node;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (const auto& r : roots_)
        if (T* t = r->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace chiselry

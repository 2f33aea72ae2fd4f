#pragma once
// A named scene node: parent, ordered children, a local pose, activation, a physics layer and the components
// it owns. World pose is cached and recomputed on demand after a change anywhere above.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace chiselry {

class Scene;

class Node final : public Object {
public:
    // --- identity and hierarchy
    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Node* parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Node& child(int i) const { return *children_.at(static_cast<size_t>(i)); }
    // Makes a child at the end of this node's children (active, identity pose).
    Node& AddChild(std::string name);
    // Moves this node under another parent (nullptr: a scene root). With worldPositionStays the world pose
    // is kept; otherwise the local pose is.
    void SetParent(Node* parent, bool worldPositionStays = true);
    [[nodiscard]] int siblingIndex() const;
    // "a/b/c": a descendant by names, nullptr when there is none.
    [[nodiscard]] Node* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Node& ancestor) const;  // true for the node itself too
    [[nodiscard]] std::string path() const;                    // names from the root, for messages

    // --- activation
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    [[nodiscard]] bool destroying() const { return destroying_; }

    int layer = 0;  // physics layer 0..31; colliders go into collision group bit `layer`

    // --- local pose
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    [[nodiscard]] Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    void SetLocalScale(Vec3 s);

    // --- world pose
    [[nodiscard]] Vec3 position() const { return Vec3(localToWorld()[3]); }
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    [[nodiscard]] Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    [[nodiscard]] Vec3 forward() const { return rotation() * kForward; }
    [[nodiscard]] Vec3 right() const { return rotation() * kRight; }
    [[nodiscard]] Vec3 up() const { return rotation() * kUp; }
    [[nodiscard]] const Mat4& localToWorld() const;
    [[nodiscard]] Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    void LookAt(Vec3 worldTarget, Vec3 up = kUp);
    // Bumped on every change of this node's world pose (its own or an ancestor's): lets colliders and
    // caches notice movement without callbacks.
    [[nodiscard]] uint64_t poseVersion() const;

    // --- components
    template <class T, class... Args>
    T& Add(Args&&... args);
    template <class T>
    [[nodiscard]] T* Get() const;
    template <class T>
    void GetAll(std::vector<T*>& out) const;
    // Depth first, parents before children, this node first.
    template <class T>
    [[nodiscard]] T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetInParent() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    ~Node() override;

private:
    friend class Scene;
    friend class Component;
    Node(Scene& scene, std::string name, Node* parent);
    void AttachComponent(std::unique_ptr<Component> c);
    void PropagateActive(bool parentActive);
    void MarkPoseDirty();
    void UpdateWorld() const;
    template <class T, class F>
    bool VisitDepthFirst(bool includeInactive, F&& f) const;

    Scene* scene_;
    std::string name_;
    Node* parent_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_ = kIdentity;
    mutable bool worldDirty_ = true;
    mutable uint64_t poseVersion_ = 1;
};

// ---------------------------------------------------------------- templates

template <class T, class... Args>
T& Node::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must be a Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
}

template <class T>
T* Node::Get() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
}

template <class T>
void Node::GetAll(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
}

template <class T, class F>
bool Node::VisitDepthFirst(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed())
            if (!f(t)) return false;
    for (const auto& child : children_)
        if (!child->VisitDepthFirst<T>(includeInactive, f)) return false;
    return true;
}

template <class T>
T* Node::GetInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
void Node::GetAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
}

template <class T>
T* Component::Get() const {
    return node_->Get<T>();
}

template <class T>
T* Node::GetInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* t = n->Get<T>()) return t;
    return nullptr;
}

}  // namespace chiselry

/*
 * Keeps the scene tree consistent: who owns a node, whether it is active and where it stands in
 * the world. Pose setters write local values and mark the subtree dirty; reads of position,
 * rotation or matrix first refresh the cached world pose, ancestors before descendants. SetActive
 * and SetParent both end in PropagateActive, which runs component hooks only where the effective
 * state changes.
 */
#include "platform/node.h"

#include <algorithm>

#include "platform/assert.h"
#include "platform/scene.h"

namespace chiselry {

// Takes over the parent's active state at once, so a component added under an inactive parent is
// not activated yet.
Node::Node(Scene& scene, std::string name, Node* parent)
    : scene_(&scene), name_(std::move(name)), parent_(parent), activeInHierarchy_(parent ? parent->activeInHierarchy_ : true) {}

Node::~Node() = default;

Node& Node::AddChild(std::string name) { return scene_->CreateNode(std::move(name), this); }

void Node::AttachComponent(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->node_ = this;
    components_.push_back(std::move(owned));
    scene_->OnComponentAdded(*c);
    // Comes last, once the component has its node and the scene knows it. On an inactive node,
    // activation waits for PropagateActive.
    if (activeInHierarchy_) c->RunActivation();
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    CHISELRY_ASSERT(!newParent || !newParent->IsChildOf(*this), "SetParent: a node cannot go under its own descendant");
    CHISELRY_ASSERT(!newParent || &newParent->scene() == scene_, "SetParent: nodes of different scenes");
    // The world pose is read while the old parent is still linked; after the move these calls
    // would answer for the new one.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->rootsMutable();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is taken out first, because erasing the entry would otherwise destroy this node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->children_ : scene_->rootsMutable();
    to.push_back(std::move(self));
    parent_ = newParent;

    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * worldRot : worldRot;
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = worldScale / ps;
    }
    worldDirty_ = false;  // force the dirty walk below to reach every descendant
    MarkPoseDirty();
    scene_->MarkOrderDirty();
    // Runs after links and pose are settled, since the hooks it fires may read or change the tree.
    PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Takes one name per pass: "a/b" looks for a, then for b beneath it. An empty path gives this
// node, the first sibling wins among equal names, and inactive nodes are found too.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the flag changes; the parent's own activation picks it up
    // later.
    PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::PropagateActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    // Set before the hooks run, so they see the new state and a nested flip shows up in the loop
    // conditions below.
    activeInHierarchy_ = now;
    if (now) scene_->MarkOrderDirty();
    // Parents before children, so a registry on a parent is ready before what it registers wakes up.
    // A hook may flip this node again; then the newer call has taken over and this one stops.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
        Component& c = *components_[i];
        if (now)
            c.RunActivation();
        else
            c.RunDeactivation();
    }
    for (size_t i = 0; i < children_.size() && activeInHierarchy_ == now;) {
        Node* child = children_[i].get();
        child->PropagateActive(now);
        // A hook may have moved a child away; then the next one has slid into this place.
        if (i < children_.size() && children_[i].get() == child) ++i;
    }
}

void Node::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkPoseDirty();
}

void Node::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkPoseDirty();
}

void Node::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkPoseDirty();
}

void Node::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Node::SetRotation(Quat world) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world); }

void Node::LookAt(Vec3 target, Vec3 up) {
    const Vec3 d = target - position();
    // Closer than a millionth of a unit there is no usable direction to normalise, so the rotation
    // stays.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

Quat Node::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Multiplies scales per axis up the chain, ignoring the rotations between them.
Vec3 Node::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

const Mat4& Node::localToWorld() const {
    UpdateWorld();
    return localToWorld_;
}

// Must refresh the node before answering: MarkPoseDirty skips a node that is already dirty, so
// without this a second move would leave the number unchanged and a caller comparing versions
// would miss it.
uint64_t Node::poseVersion() const {
    UpdateWorld();
    return poseVersion_;
}

// A dirty node has only dirty descendants (a clean child needs a clean parent), so the walk can stop at
// the first node that is already dirty.
void Node::MarkPoseDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    ++poseVersion_;
    for (const auto& c : children_) c->MarkPoseDirty();
}

void Node::UpdateWorld() const {
    if (!worldDirty_) return;
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        // Asking the parent refreshes it first, up to the root, which keeps the rule that a clean
        // child has a clean parent.
        localToWorld_ = parent_->localToWorld() * local;
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

}  // namespace chiselry

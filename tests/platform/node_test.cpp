/*
 * Checks the node tree: poses across a change of parent, activation passed down to children, and
 * lookups after a destroy. The largest part concerns hooks that change the tree while an
 * activation is still spreading through it. For that, Hooked components run one prepared action
 * from inside a hook and count their own enables and disables. ExpectConsistent then walks the
 * tree and compares those counts with the state the nodes report.
 */
#include "platform/node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace chiselry {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

TEST(NodeTest, ReparentingKeepsTheWorldPoseOrTheLocalPoseOnRequest) {
    // Each scale is uniform. An uneven scale under a rotated parent can shear its children, which
    // position, rotation and scale cannot express, so the world pose could not be kept.
    const Pose parents[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
        {{-4, 0.5f, 2}, {30, 45, 10}, {2, 2, 2}},
        {{0, 0, 5}, {0, 0, 180}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Pose& from : parents)
        for (const Pose& to : parents)
            for (const bool toRoot : {false, true}) {
                // A new scene for each of the 4 x 4 x 2 combinations keeps them independent.
                Scene scene;
                Node& a = scene.CreateNode("a");
                Node& b = scene.CreateNode("b");
                for (auto [node, pose] : {std::pair{&a, from}, std::pair{&b, to}}) {
                    node->SetLocalPosition(pose.position);
                    node->SetLocalEulerAngles(pose.euler);
                    node->SetLocalScale(pose.scale);
                }
                Node& child = a.AddChild("child");
                Node& grandchild = child.AddChild("grandchild");
                child.SetLocalPosition({0.5f, -1, 2});
                child.SetLocalEulerAngles({10, 20, 30});
                grandchild.SetLocalPosition({0, 1, 0});
                // World values are taken before the move, as the reference for the checks after
                // it.
                const Vec3 position = child.position();
                const Quat rotation = child.rotation();
                const Vec3 scale = child.lossyScale();
                const Vec3 grandchildPosition = grandchild.position();

                // By default the world pose is kept and the local one recomputed; a null parent
                // makes the child a root.
                child.SetParent(toRoot ? nullptr : &b);
                ExpectNear(child.position(), position);
                EXPECT_LT(AngleBetween(child.rotation(), rotation), 0.01f);
                ExpectNear(child.lossyScale(), scale);
                ExpectNear(grandchild.position(), grandchildPosition);

                const Vec3 local = child.localPosition();
                // With false the local numbers stay as they are, so the child jumps to wherever
                // they place it under a.
                child.SetParent(&a, false);
                ExpectNear(child.localPosition(), local);
                ExpectNear(child.position(), a.TransformPoint(local));
            }
}

TEST(NodeTest, MovedNodeTakesItsNewParentsActivation) {
    Scene scene;
    Node& off = scene.CreateNode("off");
    off.SetActive(false);
    Node& n = scene.CreateNode("n");
    Node& inner = n.AddChild("inner");
    // Neither n nor inner changes its own active flag; only the new ancestor makes inner inactive.
    n.SetParent(&off);
    EXPECT_FALSE(inner.activeInHierarchy());
    n.SetParent(nullptr);
    EXPECT_TRUE(inner.activeInHierarchy());
    // The path starts at n again because n is now a root.
    EXPECT_EQ(scene.Find("n/inner"), &inner);
    EXPECT_EQ(off.childCount(), 0);
}

// Runs an action from one of its hooks, and checks that OnEnable and OnDisable alternate.
struct Hooked : Component {
    Hooked() = default;
    explicit Hooked(std::function<void()> enable) : onEnable(std::move(enable)) {}  // armed before Add activates it
    std::function<void()> onAwake, onEnable, onDisable;
    int enabledCount = 0;  // OnEnable minus OnDisable
    // Stays set once the order was wrong, so a count that later recovers cannot hide it.
    bool unbalanced = false;
    void Awake() override { Once(onAwake); }
    void OnEnable() override {
        // The count changes before the action runs, because the action may switch the node off and
        // enter OnDisable from within this call. That nested call must find 1 and bring it to 0.
        if (++enabledCount != 1) unbalanced = true;
        Once(onEnable);
    }
    void OnDisable() override {
        if (--enabledCount != 0) unbalanced = true;
        Once(onDisable);
    }
    static void Once(std::function<void()>& f) {
        if (!f) return;
        // The action is taken out and cleared before it runs. Otherwise an action that triggers
        // the same hook again would start itself over and over.
        auto run = std::move(f);
        f = nullptr;
        run();
    }
};

void ExpectConsistent(const Node& n) {
    // A root has no parent to hold it back, so only its own flag counts.
    const bool parentActive = n.parent() ? n.parent()->activeInHierarchy() : true;
    EXPECT_EQ(n.activeInHierarchy(), parentActive && n.activeSelf()) << n.path();
    for (const auto& c : n.components()) {
        const auto* h = dynamic_cast<const Hooked*>(c.get());
        if (!h) continue;
        EXPECT_FALSE(h->unbalanced) << n.path();
        // Hooks must have followed the final state: one enable outstanding while active and
        // enabled, none otherwise.
        EXPECT_EQ(h->enabledCount, h->isActiveAndEnabled() ? 1 : 0) << n.path();
    }
    for (const auto& child : n.children()) ExpectConsistent(*child);
}

TEST(NodeTest, ActivationChangedFromInsideAHookEndsConsistent) {
    // Tree: p (hooks a1, a2) with children c1 (hook b), c2, c3 (hook d each); elsewhere a root "spare".
    struct Tree {
        // Members are built in this order, so the scene comes before its nodes and each node
        // before its components.
        Scene scene;
        Node& p = scene.CreateNode("p");
        Node& spare = scene.CreateNode("spare");
        Hooked& a1 = p.Add<Hooked>();
        Hooked& a2 = p.Add<Hooked>();
        Node& c1 = p.AddChild("c1");
        Node& c2 = p.AddChild("c2");
        Node& c3 = p.AddChild("c3");
        Hooked& b = c1.Add<Hooked>();
        Hooked& d2 = c2.Add<Hooked>();
        Hooked& d3 = c3.Add<Hooked>();
    };
    struct Case {
        const char* what;
        bool startActive;
        // Installs the action on a tree that is already in its starting state.
        std::function<void(Tree&)> arm;
        bool expectActive;  // p's activeSelf at the end
    };
    // The last request made for p wins. In the first case the test asks for off, a1 asks for on
    // from inside OnDisable, and p ends on. Where only a child is switched or moved, p keeps what
    // the test asked for.
    const Case cases[] = {
        {"OnDisable turns its node back on", true, [](Tree& t) { t.a1.onDisable = [&t] { t.p.SetActive(true); }; }, true},
        {"OnEnable turns its node off", false, [](Tree& t) { t.a1.onEnable = [&t] { t.p.SetActive(false); }; }, false},
        {"a later sibling's OnEnable turns the node off", false, [](Tree& t) { t.a2.onEnable = [&t] { t.p.SetActive(false); }; },
         false},
        {"a child's OnEnable turns the parent off", false, [](Tree& t) { t.b.onEnable = [&t] { t.p.SetActive(false); }; }, false},
        {"a child's OnDisable turns the parent back on", true, [](Tree& t) { t.b.onDisable = [&t] { t.p.SetActive(true); }; },
         true},
        {"OnDisable turns a child off", true, [](Tree& t) { t.a1.onDisable = [&t] { t.c2.SetActive(false); }; }, false},
        {"OnEnable turns a child off and on", false,
         [](Tree& t) {
             t.a1.onEnable = [&t] {
                 t.c3.SetActive(false);
                 t.c3.SetActive(true);
             };
         },
         true},
        {"a child's OnEnable moves it out", false, [](Tree& t) { t.b.onEnable = [&t] { t.c1.SetParent(&t.spare); }; }, true},
        {"a child's OnDisable moves it out", true, [](Tree& t) { t.b.onDisable = [&t] { t.c1.SetParent(&t.spare); }; }, false},
        {"OnEnable adds a component and a child", false,
         [](Tree& t) {
             t.a1.onEnable = [&t] {
                 t.p.Add<Hooked>();
                 t.p.AddChild("late").Add<Hooked>();
             };
         },
         true},
        {"Awake adds a component that turns the parent off", false,
         [](Tree& t) {
             // The outer component is added while p is off, so its Awake waits and can still be
             // armed here. The inner one joins an active node and is enabled during Add, so its
             // action has to come through the constructor.
             t.c3.Add<Hooked>().onAwake = [&t] { t.c3.Add<Hooked>([&t] { t.p.SetActive(false); }); };
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        // Switched off before arming, or this step could use up the action meant for the switch
        // under test.
        if (!c.startActive) t.p.SetActive(false);
        c.arm(t);
        t.p.SetActive(!c.startActive);
        EXPECT_EQ(t.p.activeSelf(), c.expectActive);
        // All roots are walked because a case may have moved c1 under spare.
        for (const auto& root : t.scene.roots()) ExpectConsistent(*root);
        // And it still switches cleanly afterwards.
        t.p.SetActive(!t.p.activeSelf());
        // The second flip brings p back to the state it had after the case.
        t.p.SetActive(!t.p.activeSelf());
        for (const auto& root : t.scene.roots()) ExpectConsistent(*root);
    }
}

TEST(NodeTest, LookupsSkipComponentsAndNodesBeingDestroyed) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    Hooked& first = n.Add<Hooked>();
    Hooked& second = n.Add<Hooked>();
    Node& child = n.AddChild("child");
    // No frame runs after the two Destroy calls, so the lookups must hide what is marked at once.
    // Get has to pass over first, although it was added earlier.
    scene.Destroy(first);
    scene.Destroy(child);
    EXPECT_EQ(n.Get<Hooked>(), &second);
    EXPECT_EQ(n.Find("child"), nullptr);
    std::vector<Hooked*> all;
    n.GetAllInChildren(all);
    EXPECT_EQ(all, std::vector<Hooked*>{&second});
}

}  // namespace
}  // namespace chiselry

/*
 * Checks when a scene calls the hooks of its components and when nodes and components really go
 * away. A recording component appends its tag and the hook name to one shared list, and the tests
 * compare that list with the expected order after running frames. Destroy only marks its target,
 * and the removal with its last hooks comes at the end of a frame. Other tests cover world poses,
 * lookup by path, and how routines and tweens fit into a frame.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tween.h"

namespace chiselry {
namespace {

// One list is shared by the components of a test, so calls from different nodes can be compared in
// order. Being global, it has to be emptied before each test and after any setup whose calls
// should not count.
std::vector<std::string> gCalls;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void Awake() override { gCalls.push_back(tag + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
    void Start() override { gCalls.push_back(tag + ".Start"); }
    void Update() override { gCalls.push_back(tag + ".Update"); }
    void LateUpdate() override { gCalls.push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Scene scene;
};

// Destroy is called before the third frame, yet that frame still runs Update and LateUpdate.
// OnDisable and OnDestroy follow at its end, and Start runs only in the first frame.
TEST_F(SceneTest, HooksRunInTheirFixedOrder) {
    Node& n = scene.CreateNode("n");
    n.Add<Recorder>("a");
    scene.RunFrame(1 / 60.0f);
    scene.RunFrame(1 / 60.0f);
    scene.Destroy(n);
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update",
                                                "a.LateUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// The child's component is added before the root's, but the root's hooks still come first, so the
// order follows the tree and not the order of adding. The second activation repeats OnEnable
// without Awake.
TEST_F(SceneTest, ActivationRunsParentsBeforeChildrenAndAwakeOnce) {
    Node& root = scene.CreateNode("root");
    root.SetActive(false);
    Node& child = root.AddChild("child");
    child.Add<Recorder>("child");
    root.Add<Recorder>("root");
    EXPECT_TRUE(gCalls.empty());
    root.SetActive(true);
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "root.OnDisable",
                                                "child.OnDisable", "root.OnEnable", "child.OnEnable"}));
    // Switching the root off and on does not touch the child's own flag.
    EXPECT_FALSE(child.activeSelf() == false);
}

// Between Destroy and the end of the frame the objects still exist and can be used through a Ref.
// After that the Ref compares equal to nullptr, and Find no longer returns the node.
TEST_F(SceneTest, RefTurnsFalsyOnlyAtTheEndOfTheFrame) {
    Node& n = scene.CreateNode("n");
    Recorder& r = n.Add<Recorder>("r");
    Ref<Node> node = &n;
    Ref<Recorder> comp = &r;
    scene.Destroy(n);
    EXPECT_TRUE(node);
    scene.RunFrame(0.1f);
    EXPECT_FALSE(node);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(node == nullptr);
    EXPECT_EQ(scene.Find("n"), nullptr);
}

// 0.5 s at 60 frames a second is 30 frames, so the node must outlast 29 of them and be gone after
// the next.
TEST_F(SceneTest, DelayedDestructionWaitsForItsTime) {
    Node& n = scene.CreateNode("n");
    Ref<Node> node = &n;
    scene.Destroy(n, 0.5f);
    for (int i = 0; i < 29; ++i) scene.RunFrame(1 / 60.0f);
    EXPECT_TRUE(node);
    scene.RunFrame(1 / 60.0f);
    EXPECT_FALSE(node);
}

TEST_F(SceneTest, DestroyingDuringUpdateIsSafe) {
    struct Killer : Component {
        Ref<Node> victim;
        void Update() override {
            // In the second frame the Ref is empty, because b went at the end of the first, so
            // Destroy is not called on a dead node.
            if (victim) scene().Destroy(*victim);
        }
    };
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    b.Add<Recorder>("b");
    a.Add<Killer>().victim = &b;
    scene.RunFrame(0.1f);
    scene.RunFrame(0.1f);
    EXPECT_EQ(gCalls.back(), "b.OnDestroy");
    EXPECT_EQ(scene.roots().size(), 1u);
}

// The child sits one unit along z, and a turn of 90 degrees about y carries that to one unit along
// x. With the parent at x = 1 this gives 2, and doubling the parent's scale gives 1 + 2 = 3.
TEST_F(SceneTest, WorldPoseFollowsParents) {
    Node& parent = scene.CreateNode("p");
    Node& child = parent.AddChild("c");
    child.SetLocalPosition({0, 0, 1});
    parent.SetPosition({1, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    const Vec3 p = child.position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // The child itself is not changed below, so its version has to react to a change of its
    // parent's scale. Otherwise anything keyed on the version would keep an outdated pose.
    const uint64_t v = child.poseVersion();
    parent.SetLocalScale({2, 2, 2});
    EXPECT_NE(child.poseVersion(), v);
    EXPECT_NEAR(child.position().x, 3, 1e-5);

    // Passing true keeps the world pose, so the position and the doubled scale stay the same
    // although the parent that caused them is gone.
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.position().x, 3, 1e-5);
    EXPECT_NEAR(child.lossyScale().x, 2, 1e-5);
}

// Find goes by path and also reaches nodes below a switched-off one. GetInChildren passes over
// inactive nodes unless its argument is true.
TEST_F(SceneTest, FindAndLookupInChildren) {
    Node& a = scene.CreateNode("a");
    Node& b = a.AddChild("b");
    Node& c = b.AddChild("c");
    c.Add<Recorder>("c");
    b.SetActive(false);
    EXPECT_EQ(scene.Find("a/b/c"), &c);
    EXPECT_EQ(a.GetInChildren<Recorder>(), nullptr);
    EXPECT_NE(a.GetInChildren<Recorder>(true), nullptr);
}

// Destroying a parent takes its child along, so the child is marked for removal in two ways here.
// Whichever call comes first, OnDisable and OnDestroy must run once for each component.
TEST_F(SceneTest, ParentAndChildDestroyedInTheSameFrameGoOnceEach) {
    for (const bool childFirst : {false, true}) {
        SCOPED_TRACE(childFirst ? "child first" : "parent first");
        gCalls.clear();
        Scene s;
        Node& parent = s.CreateNode("parent");
        Node& child = parent.AddChild("child");
        parent.Add<Recorder>("p");
        child.Add<Recorder>("c");
        s.RunFrame(0.1f);
        gCalls.clear();
        Ref<Node> parentRef = &parent, childRef = &child;
        if (childFirst) s.Destroy(child);
        s.Destroy(parent);
        if (!childFirst) s.Destroy(child);
        s.RunFrame(0.1f);
        EXPECT_FALSE(parentRef);
        EXPECT_FALSE(childRef);
        EXPECT_TRUE(s.roots().empty());
        for (const char* tag : {"p", "c"}) {
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), std::string(tag) + ".OnDestroy"), 1) << tag;
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), std::string(tag) + ".OnDisable"), 1) << tag;
        }
    }
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    struct Spawner : Component {
        Node* target = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            // Without this flag another pair of components would be added in the second frame and
            // the expected list would not match.
            done = true;
            gCalls.push_back("spawn");
            target->Add<Recorder>("late");
            target->AddChild("child").Add<Recorder>("late child");
        }
    };
    Node& n = scene.CreateNode("n");
    n.Add<Spawner>().target = &n;
    scene.RunFrame(0.1f);
    // Awake and OnEnable run right inside Add, while Start, Update and LateUpdate wait for the
    // next frame. There, both Starts come before the first Update and both Updates before the
    // first LateUpdate.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"spawn", "late.Awake", "late.OnEnable", "late child.Awake", "late child.OnEnable"}));
    gCalls.clear();
    scene.RunFrame(0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Start", "late child.Start", "late.Update", "late child.Update", "late.LateUpdate",
                                                "late child.LateUpdate"}));
}

// Start needs the component enabled and its node active. Each is missing in turn for one frame,
// and the call comes only in the third frame, when both hold. Awake and the first OnEnable have
// already run in Add, before the component is disabled.
TEST_F(SceneTest, StartWaitsUntilTheComponentIsActiveAndEnabled) {
    Node& n = scene.CreateNode("n");
    Recorder& r = n.Add<Recorder>("r");
    r.SetEnabled(false);
    scene.RunFrame(0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    gCalls.clear();
    n.SetActive(false);
    r.SetEnabled(true);
    scene.RunFrame(0.1f);
    EXPECT_TRUE(gCalls.empty());
    n.SetActive(true);
    scene.RunFrame(0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneTest, NodeSwitchedBackOnUpdatesAgain) {
    struct Switcher : Component {
        Node* target = nullptr;
        void Update() override { target->SetActive(true); }
    };
    Node& n = scene.CreateNode("n");
    n.Add<Recorder>("r");
    scene.RunFrame(0.1f);
    n.SetActive(false);
    scene.RunFrame(0.1f);
    gCalls.clear();
    n.SetActive(true);  // between frames
    scene.RunFrame(0.1f);
    // Start is missing from the list because it already ran in the first frame, and switching the
    // node off and on does not repeat it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnEnable", "r.Update", "r.LateUpdate"}));

    // Switched on during another's Update: its LateUpdate still comes in that frame.
    n.SetActive(false);
    Node& switcher = scene.CreateNode("switcher");
    switcher.Add<Switcher>().target = &n;
    // The clear below drops what this frame records, so that the next frame is checked on its own.
    scene.RunFrame(0.1f);
    n.SetActive(false);
    gCalls.clear();
    scene.RunFrame(0.1f);  // n comes first in the order, so its Update has passed
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnEnable", "r.LateUpdate"}));
}

TEST_F(SceneTest, ComponentsWithOnlyOneOfUpdateAndLateUpdateKeepItAcrossOrderRebuilds) {
    struct UpdateOnly : Component {
        void Update() override { gCalls.push_back("u.Update"); }
    };
    struct LateOnly : Component {
        void LateUpdate() override { gCalls.push_back("l.LateUpdate"); }
    };
    Node& n = scene.CreateNode("n");
    n.Add<LateOnly>();
    // A plain component overrides neither hook and sits between the other two. It must not shift
    // which component gets which call when the order is rebuilt.
    n.Add<Component>();
    n.Add<UpdateOnly>();
    for (int frame = 0; frame < 3; ++frame) {
        gCalls.clear();
        scene.CreateNode("new " + std::to_string(frame));  // a fresh order every frame
        scene.RunFrame(0.1f);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"u.Update", "l.LateUpdate"})) << "frame " << frame;
    }
}

// Whether OnDestroy runs depends on an earlier Awake and not on the state at the time of removal.
// A node that was never active gets no call, while one that woke and was switched off later still
// does.
TEST_F(SceneTest, OnDestroyRunsOnlyForComponentsThatWereAwoken) {
    Node& asleep = scene.CreateNode("asleep");
    asleep.SetActive(false);
    asleep.Add<Recorder>("never");
    Node& awake = scene.CreateNode("awake");
    Recorder& removed = awake.Add<Recorder>("removed");
    awake.Add<Recorder>("kept");
    Node& wokeOnce = scene.CreateNode("woke once");
    wokeOnce.Add<Recorder>("once");
    wokeOnce.SetActive(false);
    // Clearing here drops the OnDisable that came from switching the node off, so the later count
    // sees only calls made during the removal.
    gCalls.clear();

    scene.Destroy(asleep);
    scene.Destroy(removed);
    scene.Destroy(wokeOnce);
    scene.RunFrame(0.1f);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "never.OnDestroy"), 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "removed.OnDestroy"), 1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "once.OnDestroy"), 1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "once.OnDisable"), 0);  // it was off already
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "kept.OnDestroy"), 0);
    EXPECT_EQ(awake.components().size(), 1u);
}

// OnDisable and OnDestroy both try to start an endless routine at the moment their owner goes. One
// owner is removed as a single component, one with its node and one with the scene, and no routine
// may be left afterwards.
TEST_F(SceneTest, RoutineStartedWhileItsOwnerIsTornDownDoesNotOutliveIt) {
    struct Lingers : Component {
        int* alive;
        explicit Lingers(int* a) : alive(a) {}
        static Routine Hold(int* alive) {
            ++*alive;
            // The counter goes down when the coroutine's locals are destroyed, which for an
            // endless loop can only happen by stopping it.
            struct Dec {
                int* a;
                ~Dec() { --*a; }
            } dec{alive};
            for (;;) co_await NextFrame();
        }
        void OnDisable() override { (void)StartRoutine(Hold(alive)); }
        void OnDestroy() override { (void)StartRoutine(Hold(alive)); }
    };
    int alive = 0;
    {
        Scene s;
        Node& n = s.CreateNode("n");
        Lingers& own = n.Add<Lingers>(&alive);
        n.Add<Lingers>(&alive);
        s.CreateNode("m").Add<Lingers>(&alive);  // goes with the scene
        s.RunFrame(0.1f);
        s.Destroy(own);
        s.RunFrame(0.1f);
        s.Destroy(n);
        s.RunFrame(0.1f);
        s.RunFrame(0.1f);
        // The component on "m" is still alive here but was never disabled, so it has started
        // nothing and the count must already be 0.
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(s.routines().running(), 0);
    }
    EXPECT_EQ(alive, 0);
}

// ------------------------------------------------------------------ frame order

struct Writer : Component {
    float value = 0;
};

Routine WriteEveryFrame(Writer* writer) {
    for (;;) {
        writer->value = -1;
        co_await NextFrame();
    }
}

// The routine writes -1 in each frame and the tween writes a value on its way from 0 to 1. A
// positive result is possible only if the tween writes last.
TEST_F(SceneTest, TweensRunAfterRoutinesSoTheTweenHasTheLastWordInAFrame) {
    Writer& writer = scene.CreateNode("writer").Add<Writer>();
    scene.tweens().Float([] { return 0.0f; }, [&](float v) { writer.value = v; }, 1, 0.5f);
    (void)writer.StartRoutine(WriteEveryFrame(&writer));
    scene.RunFrame(1 / 60.0f);
    EXPECT_GT(writer.value, 0);  // the tween's write comes after the routine's
}

struct DestroysAnotherOnDestroy : Component {
    Ref<Component> victim;
    void OnDestroy() override {
        // This runs during the removal at the end of a frame, so it adds a new target while others
        // are being removed.
        if (victim) scene().Destroy(*victim);
    }
};

TEST_F(SceneTest, ComponentDestroyedByAnotherOnDestroyGoesInTheSameFrame) {
    Node& first = scene.CreateNode("first");
    Node& second = scene.CreateNode("second");
    auto& killer = first.Add<DestroysAnotherOnDestroy>();
    Ref<Recorder> victim = &second.Add<Recorder>("victim");
    killer.victim = victim.get();
    scene.RunFrame(1 / 60.0f);
    gCalls.clear();
    // Only the first node is destroyed here. The victim sits on another node and must still be
    // gone after the single frame that follows, without waiting for a further one.
    scene.Destroy(first);
    scene.RunFrame(1 / 60.0f);
    EXPECT_FALSE(victim);
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "victim.OnDestroy"), gCalls.end());
}

}  // namespace
}  // namespace chiselry

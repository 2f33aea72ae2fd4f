/*
 * Clicks buttons by feeding pointer changes to a scene and running frames, much as a player would.
 * Make builds a button whose listener appends its name to a shared string, and Tap turns an
 * interface point into screen pixels, then presses and releases there. The tests compare that
 * string with the names expected, in order.
 */
#include "platform/button.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tap converts its points through the UIRoot added here, so both lines must run before a
        // test taps.
        scene.screen() = {540, 960};
        ui.Add<UIRoot>();
    }
    // A button of 200 x 100 units at a point of the interface, logging its name when clicked.
    Button& Make(const std::string& name, Vec2 at, Node* parent = nullptr) {
        // Children added later lie on top of earlier ones, so the order of Make calls decides
        // which button is topmost.
        Node& n = (parent ? *parent : ui).AddChild(name);
        auto& rect = n.Add<RectTransform>();
        rect.size = {200, 100};
        rect.anchoredPosition = at;
        auto& b = n.Add<Button>();
        b.AddListener([this, name] { clicks += name + " "; });
        return b;
    }
    // A full click at a point of the interface (units from the centre).
    void Tap(Vec2 at) {
        const Vec2 px = ui.Get<UIRoot>()->UIToScreen(at);
        scene.input().SetPointer(true, px);
        // Press and release each get a frame of their own.
        scene.RunFrame(1 / 60.0f);
        scene.input().SetPointer(false, px);
        scene.RunFrame(1 / 60.0f);
    }

    // The scene must stay declared before ui, whose initializer creates a node in it.
    Scene scene;
    Node& ui = scene.CreateNode("ui");
    std::string clicks;
};

TEST_F(ButtonTest, ReleaseClicksTheTopmostActiveInteractableButton) {
    Button& bottom = Make("bottom", {0, 0});
    Node& group = ui.AddChild("group");
    Button& middle = Make("middle", {50, 0}, &group);
    Button& top = Make("top", {100, 0});
    struct Case {
        const char* what;
        void (*arrange)(Button& bottom, Button& middle, Button& top);
        const char* clicked;
    };
    const Case cases[] = {
        {"all usable", [](Button&, Button&, Button&) {}, "top "},
        {"top's node off", [](Button&, Button&, Button& t) { t.node().SetActive(false); }, "middle "},
        {"top not interactable", [](Button&, Button&, Button& t) { t.interactable = false; }, "middle "},
        {"top disabled", [](Button&, Button&, Button& t) { t.SetEnabled(false); }, "middle "},
        {"top off, middle's parent off",
         [](Button&, Button& m, Button& t) {
             t.node().SetActive(false);
             m.node().parent()->SetActive(false);
         },
         "bottom "},
        {"none usable",
         [](Button& b, Button& m, Button& t) {
             t.interactable = false;
             m.interactable = false;
             b.node().SetActive(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        c.arrange(bottom, middle, top);
        clicks.clear();
        // Along x the buttons span -100 to 100, -50 to 150 and 0 to 200, so 60 lies inside all
        // three.
        Tap({60, 0});  // over all three
        EXPECT_EQ(clicks, c.clicked) << c.what;
        // The cases share the same three buttons, so everything an arrange function may have
        // switched off is restored before the next one.
        for (Button* b : {&bottom, &middle, &top}) {
            b->interactable = true;
            b->SetEnabled(true);
            b->node().SetActive(true);
        }
        // One case switches off the group itself, which turning middle's own node on would not
        // undo.
        group.SetActive(true);
    }
}

TEST_F(ButtonTest, OnlyAReleaseOverTheButtonClicks) {
    Make("b", {0, 0});
    // The button reaches 50 units up and 100 to the right of its centre, so 120 and 150 are both
    // outside.
    Tap({0, 120});  // just above it
    Tap({150, 0});  // just right of it
    EXPECT_EQ(clicks, "");

    UIRoot& root = *ui.Get<UIRoot>();
    scene.input().SetPointer(true, root.UIToScreen({0, 0}));
    scene.RunFrame(1 / 60.0f);
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(clicks, "") << "a press alone clicks nothing";
    scene.input().SetPointer(false, root.UIToScreen({0, 300}));
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(clicks, "") << "released elsewhere";
    Tap({90, 40});
    EXPECT_EQ(clicks, "b ");
}

TEST_F(ButtonTest, ListenersRunInOrderAndOnesAddedByAClickWaitForTheNext) {
    Button& b = Make("b", {0, 0});
    b.AddListener([&] {
        clicks += "second ";
        b.AddListener([&] { clicks += "added "; });
    });
    // The second listener adds a third while the click is still being delivered; the single tap
    // must not reach it.
    Tap({0, 0});
    EXPECT_EQ(clicks, "b second ");
}

}  // namespace
}  // namespace chiselry

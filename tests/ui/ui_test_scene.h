#pragma once
// A small interface scene for the ui tests: a UIRoot node that stays inactive while a test builds under it
// (activation hooks read the designer values, so those must be set first), frames of 1/60 s, and canvases
// whose events are recorded with the frame they fired in.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "ui/ui_canvas.h"
#include "ui/ui_element.h"
#include "ui/ui_master_canvas.h"

namespace chiselry::uitest {

inline constexpr float kDt = 1 / 60.0f;

struct UIScene {
    Scene scene;
    MemoryLogSink log;
    Node& root;
    std::vector<std::string> events;  // "A in start", "A in end", "A out start", "A out end"
    std::vector<uint64_t> eventFrames;

    UIScene() : root(scene.CreateNode("ui")) {
        root.SetActive(false);
        root.Add<UIRoot>();
    }

    Node& AddRect(Node& parent, std::string name, Vec2 anchoredPosition = {0, 0}) {
        Node& n = parent.AddChild(std::move(name));
        n.Add<RectTransform>().anchoredPosition = anchoredPosition;
        return n;
    }
    UIMasterCanvas& AddMaster() { return root.Add<UIMasterCanvas>(); }
    UICanvas& AddCanvas(const std::string& name, ShowCanvasMode mode, Node* parent = nullptr) {
        UICanvas& c = AddRect(parent ? *parent : root, name).Add<UICanvas>();
        c.SetCanvasName(name);
        c.showMode = mode;
        Record(c.onInAnimationStart, name + " in start");
        Record(c.onInAnimationEnd, name + " in end");
        Record(c.onOutAnimationStart, name + " out start");
        Record(c.onOutAnimationEnd, name + " out end");
        return c;
    }
    // An element whose in and out animations each take `seconds` (a slide); 0: no animations.
    UIElement& AddElement(Node& parent, const std::string& name, float seconds = 0) {
        UIElement& e = AddRect(parent, name).Add<UIElement>();
        if (seconds > 0) {
            e.enableAnimationsIn = e.enableAnimationsOut = true;
            for (AnimationsSet* set : {&e.animationsIn, &e.animationsOut}) {
                set->slide.enabled = true;
                set->slide.duration = seconds;
                set->slide.hiddenElementOffset = {0, -100};
            }
        }
        return e;
    }

    void Start() { root.SetActive(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }

    [[nodiscard]] int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // The frame of the first such event; -1 when it never fired.
    [[nodiscard]] int64_t FrameOf(const std::string& event) const {
        const auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<int64_t>(eventFrames[static_cast<size_t>(it - events.begin())]);
    }
    [[nodiscard]] int errors() const {
        return static_cast<int>(std::count_if(log.entries.begin(), log.entries.end(), [](const auto& e) { return e.level == LogLevel::Error; }));
    }

private:
    void Record(Event& event, std::string what) {
        event.AddListener([this, what = std::move(what)] {
            events.push_back(what);
            eventFrames.push_back(scene.clock().frameCount);
        });
    }
};

}  // namespace chiselry::uitest

/*
 * Builds the music and sound switches and keeps their look in step with the sound engine. The
 * engine owns the setting; a switch only remembers what it last drew, flips the engine's value on
 * a tap and redraws when the two differ. A change made elsewhere therefore appears at the next
 * update without any notification.
 */
#include "content/sound_switches_builder.h"

#include "platform/button.h"
#include "platform/component.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/text.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

// In the top corners, between the counters and the level panel and clear of both.
constexpr float kFromTop = 172;
constexpr float kFromSide = 140;
constexpr Vec2 kSize{240, 64};
constexpr float kFont = 34;
constexpr Color kOn{0.14f, 0.11f, 0.09f, 0.72f};  // the counters' panel
constexpr Color kOff{0.14f, 0.11f, 0.09f, 0.35f};
constexpr Color kTextOn{1, 1, 1, 1};
constexpr Color kTextOff{1, 1, 1, 0.55f};

// Shows what its switch is set to, whoever set it (a tap, or the command line before the first frame).
class SoundSwitch final : public Component {
public:
    Ref<SoundEngine> engine;
    Ref<Text> label;
    Ref<Image> back;
    bool music = true;

    // Without an engine the switch reads as off.
    [[nodiscard]] bool on() const { return engine && (music ? engine->GetMusic() : engine->GetSound()); }
    void Toggle() {
        if (!engine) return;
        if (music)
            engine->SetMusic(!engine->GetMusic());
        else
            engine->SetSound(!engine->GetSound());
        Show();
    }
    // Uses label and back unchecked, so both must be set before the first call.
    void Show() {
        shown_ = on();
        label->text = SwitchLabel(music, shown_);
        label->color = shown_ ? kTextOn : kTextOff;
        back->color = shown_ ? kOn : kOff;
    }
    void Update() override {
        if (on() != shown_) Show();
    }

private:
    bool shown_ = true;
};

Button& AddSwitch(Node& parent, const char* name, bool left, bool music, SoundEngine& engine, Ref<Text>& label) {
    Node& node = parent.AddChild(name);
    auto& rect = node.Add<RectTransform>();
    // The anchor is a top corner and the offsets point inward from it: x is 140 on the left and
    // -140 on the right, y is -172 for both.
    rect.anchor = {left ? 0.0f : 1.0f, 1};
    rect.anchoredPosition = {left ? kFromSide : -kFromSide, -kFromTop};
    rect.size = kSize;
    auto& image = node.Add<Image>();
    image.raycastTarget = true;

    Node& textNode = node.AddChild("Label");
    textNode.Add<RectTransform>().size = kSize;
    auto& text = textNode.Add<Text>();
    text.fontSize = kFont;
    text.bold = true;
    label = &text;

    auto& view = node.Add<SoundSwitch>();
    view.engine = &engine;
    view.label = &text;
    view.back = &image;
    view.music = music;
    // Needed once by hand, after the references are set: shown_ starts as true, so for a switch
    // that is already on, Update would see no difference and the label would stay without its
    // text.
    view.Show();
    auto& button = node.Add<Button>();
    // Holds a Ref and tests it on each tap, so an empty one makes the tap do nothing.
    button.AddListener([switcher = Ref<SoundSwitch>(&view)] {
        if (switcher) switcher->Toggle();
    });
    return button;
}

}  // namespace

const char* SwitchLabel(bool music, bool on) {
    if (music) return on ? "MUSIC" : "MUSIC OFF";
    return on ? "SOUND" : "SOUND OFF";
}

SoundSwitches BuildSoundSwitches(Node& parent, SoundEngine& engine) {
    SoundSwitches s;
    // The first flag picks the left corner, the second the music setting; the label comes back
    // through the last argument.
    s.music = &AddSwitch(parent, "MusicSwitch", true, true, engine, s.musicLabel);
    s.sound = &AddSwitch(parent, "SoundSwitch", false, false, engine, s.soundLabel);
    return s;
}

}  // namespace chiselry

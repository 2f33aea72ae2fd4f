/*
 * Builds a holder canvas with one child canvas per phase and, after those, a canvas for the
 * pointing finger. Each hint's text is chosen by its phase's number, and the hints are stored in
 * the same order, so the last loop can look a phase up by its enum value and attach the finger to
 * it.
 */
#include "content/hints_builder.h"

#include <array>
#include <string>

#include "content/interface_parts.h"
#include "content/ui_sprites.h"
#include "level/gameplay_type.h"
#include "screens/finger.h"
#include "screens/hints_canvas.h"
#include "ui/ui_element.h"

namespace chiselry {
namespace {

constexpr Color kFinger{1, 1, 1, 0.95f};
constexpr float kHintFromBottom = 110;  // under the next button, clear of the piece
constexpr Vec2 kHintSize{900, 130};
constexpr float kHintSlideSeconds = 0.25f;
constexpr Vec2 kFingerSize{120, 150};
constexpr std::array<Vec2, 3> kFingerPath{{{-260, -380}, {0, -300}, {260, -380}}};  // from the screen's centre

// Indexed by the numeric value of GameplayType: entry i is cast to that enum below, so reordering
// either one puts the wrong text on a phase.
constexpr std::array<const char*, 4> kHintTexts{
    "HOLD AND DRAG TO CARVE THE BLOCK",  // sculpting
    "HOLD TO SPRAY, DRAG TO STEER",      // spraying
    "DRAG OVER THE DETAILS TO PAINT",    // painting
    "TAP AN OFFER TO SELL",              // auction
};

}  // namespace

HintsCanvas& BuildHints(Node& root, Vec2 size) {
    auto& hints = AddCanvas<HintsCanvas>(root, "Hints", ShowCanvasMode::AlwaysVisible, size);
    hints.deactivateOnStart = false;  // only a holder: its hints come and go

    for (size_t i = 0; i < kHintTexts.size(); ++i) {
        const auto type = static_cast<GameplayType>(i);
        auto& hint = AddCanvas(hints.node(), std::string("Hint ") + ToString(type), ShowCanvasMode::Additive, size);
        Node& panel = AddRect(hint.node(), "Panel", {0, kHintFromBottom}, kHintSize, kBottom);
        // The hidden offset adds the panel's own height above the edge to the shared slide
        // distance: 260 + 110 gives 370 units down.
        Slides(panel.Add<UIElement>(), {0, -(kPanelSlideOffset + kHintFromBottom)}, kHintSlideSeconds);
        AddImage(panel, kPanel);
        AddLabel(panel, "Text", kHintTexts[i], {0, 0}, kHintSize, kFont);
        hints.gameplayHints.emplace_back(&hint);
    }

    // Over the hints; it comes and goes with the hints of the art phases.
    auto& finger = AddCanvas<Finger>(hints.node(), "Finger", ShowCanvasMode::Additive, size);
    for (size_t i = 0; i < kFingerPath.size(); ++i)
        finger.pathPoses.emplace_back(&AddRect(finger.node(), "Path" + std::to_string(i), kFingerPath[i], kMarkerSize));
    Node& picture = AddRect(finger.node(), "Picture", kFingerPath[0], kFingerSize);
    picture.SetLocalPosition(Vec3(kFingerPath[0], 0));
    AddPicture(picture, SharedUiSprites().finger, kFinger);
    finger.finger = &picture;
    hints.finger = &finger;
    // Needs gameplayHints filled first, since it indexes that list. The auction's hint gets no
    // related finger.
    for (GameplayType art : {GameplayType::Sculpting, GameplayType::Spraying, GameplayType::Painting})
        hints.gameplayHints[static_cast<size_t>(art)]->relatedScreens.emplace_back(&finger);
    return hints;
}

}  // namespace chiselry

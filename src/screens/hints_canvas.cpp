/*
 * Shows the hint of a phase together with the moving finger. The last phase asked for is
 * remembered, so hiding needs no argument.
 */
#include "screens/hints_canvas.h"

#include <string>

#include "platform/log.h"
#include "screens/finger.h"

namespace chiselry {
namespace {

UICanvas* HintOf(const std::vector<Ref<UICanvas>>& hints, GameplayType type) {
    const auto index = static_cast<size_t>(type);
    // An index past the list or an empty entry gives null, so callers must test the result.
    return index < hints.size() ? hints[index].get() : nullptr;
}

}  // namespace

void HintsCanvas::ShowGameplayHint(GameplayType type) {
    HideGameplayHint();
    shownType_ = type;
    if (UICanvas* hint = HintOf(gameplayHints, type))
        hint->Show();
    else
        Log::Error(std::string("No gameplay hint for ") + ToString(type));
    finger->StartFinger();
}

void HintsCanvas::HideGameplayHint() {
    if (UICanvas* hint = HintOf(gameplayHints, shownType_); hint && hint->visible) hint->Hide();
    if (finger) finger->Stop();
}

}  // namespace chiselry

#pragma once
// The likes stream in code: a full-screen area whose icons start just above the top edge, anywhere across
// the width, and go just below the bottom edge.

#include "platform/math.h"
#include "platform/template.h"

namespace chiselry {

class LikesProducer;
class Node;

// A "LikesStream" child of `parent` (an interface node centred like the screens), with its start and
// bottom lines as children and two icon templates. Build it after the screens so the icons fall over them.
[[nodiscard]] LikesProducer& BuildLikesStream(Node& parent);
// One falling like icon: the shared heart, tinted `color`.
[[nodiscard]] TemplateRef LikeIconTemplate(const char* name, Color color);

}  // namespace chiselry

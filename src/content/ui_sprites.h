#pragma once
// The interface's small pictures, drawn in code: shapes from distance functions, so every edge is
// anti-aliased at any size we pick. Light parts are white or grey, so an Image's colour tints them (a heart
// drawn white shows in the like colour); dark outlines and shadows stay dark under any tint and keep the
// shape readable on pale wood as well as on a dark hall. Each picture is drawn once and shared by every
// image that shows it.

#include "platform/texture.h"

namespace chiselry {

struct UiSprites {
    SpriteRef aimer;      // a ring with four ticks pointing at its centre and a dot there
    SpriteRef aimerLoad;  // a thick ring just inside the aimer's, for its radial fill to draw along
    SpriteRef finger;     // a hand pointing up, with a soft shadow; the fingertip is at the top centre
    SpriteRef heart;
    SpriteRef coin;
    SpriteRef diamond;
};

// Drawn on first use.
[[nodiscard]] const UiSprites& SharedUiSprites();

}  // namespace chiselry

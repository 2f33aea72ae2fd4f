#pragma once
// Antialiasing after the fact, for pictures drawn at one sample a pixel: a pixel on a step of contrast in
// luma is blended with its neighbour across the edge by how far it lies from the middle of the staircase
// run it sits on, found by walking along the edge both ways. Silhouettes come out smooth at a few
// milliseconds an 800 x 800 photo on the CPU, where multisampling on a software rasteriser costs a hundred.

#include "platform/texture.h"

namespace chiselry {

// In place, over RGBA8 pixels (rows in either order). Holds a few dozen rows of luma while it works, not a
// copy of the picture.
void SmoothEdges(Texture& picture);

}  // namespace chiselry

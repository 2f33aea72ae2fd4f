#pragma once
// The colouring tools of the workshop: the spray can with its jet, and the brush with its painting line.
// Each rests out of view, off to the right of the piece, until its phase calls it in.

namespace chiselry {

class Brush;
class Node;
class Spray;

// The can: a metal body (slot 0), a white cap (slot 1) and a band that shows the paint (slot 2), with
// the jet spraying along its forward axis at the sprayed parts and the paint sphere the jet lays.
Spray& BuildSprayCan(Node& parent);
// The brush: a wooden handle, a ferrule and a tip that shows the paint; it paints along the line to
// `secondPoint` (a child of `parent` too), on the parts of the step in progress.
Brush& BuildBrush(Node& parent, Node& secondPoint);

}  // namespace chiselry

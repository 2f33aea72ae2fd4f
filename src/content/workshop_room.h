#pragma once
// The workshop the player carves in: a plank floor, plaster walls, shelves and a tool board, a workbench
// with an offcut that bursts when a piece is finished, and crates. The piece stands on a rug at the origin
// and faces -z, where the viewer is; the scenery keeps clear of the chisel's reach in front of it.

namespace chiselry {

class Node;
class OffcutBurst;
class ParticleSystem;

// The scenery under `workshop`; the offcut bursts when `cue` starts playing.
OffcutBurst& BuildWorkshopRoom(Node& workshop, ParticleSystem& cue);

}  // namespace chiselry

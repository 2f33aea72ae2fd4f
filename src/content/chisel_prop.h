#pragma once
// The carving chisel as the player sees it: a wooden handle and a steel blade, held tip first towards the
// block (+z) with the handle rising back towards the viewer, and its aim point at the blade's tip.

namespace chiselry {

class Chisel;
class Node;

// A child "Chisel" of `parent` carrying the Chisel; its node is the point that strikes.
Chisel& BuildChisel(Node& parent);

}  // namespace chiselry

#pragma once
// GLSL 3.30 sources of every program the renderer uses.

namespace chiselry::shaders {

// Lit meshes: material colour times texture (uv0), the paint layer (uv1) over it, a warm key light
// wrapped softly round the form, hemisphere ambient, a touch of gloss and rim. The fragment stage is built
// in variants (see MeshPrograms).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;

// Outlines: the mesh in flat colour (its mark in the stencil), and the ring round it, a width in screen
// pixels wide, grown from its edges.
extern const char* const kOutlineVertex;
extern const char* const kFlatFragment;
extern const char* const kOutlineGeometry;
extern const char* const kOutlineFragment;

// Particles: camera-facing quads, one instance each, drawn as soft round dots.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// Interface: pixel-space triangles, textured (mode 0) or signed-distance text (mode 1).
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace chiselry::shaders

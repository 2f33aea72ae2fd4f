#pragma once
// The part of a frame that stays the same from frame to frame (the room, the table, whatever rests), kept
// as colour and depth: while the view stays put, a frame starts from a copy of it and draws only what
// moves. Nobody marks what is still: a draw is still once it has looked the same for a few frames (its
// world transform, its mesh and the mesh's version, its materials and their textures' versions). Any
// change to a kept draw, a kept draw leaving, or a change of the view, the light or the target throws the
// kept picture away, so it never shows anything stale.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/lighting.h"
#include "platform/math.h"

namespace chiselry {

class MeshRenderer;
struct Material;
struct Mesh;
struct Texture;

class StillLayer {
public:
    StillLayer() = default;
    ~StillLayer();
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Everything the opaque pixels depend on besides the draws themselves.
    struct View {
        Mat4 viewProjection{1.0f};
        Vec3 eye{0, 0, 0};
        Color clear;
        Lighting light;
        int width = 0, height = 0;
        friend bool operator==(const View&, const View&) = default;
    };

    // Starts a frame drawn from `view` into the bound draw framebuffer.
    void Begin(const View& view);
    // Notes an opaque-capable draw in view, in any order; returns its slot for Still().
    size_t Add(const MeshRenderer& renderer, const Mat4& localToWorld);

    enum class Plan {
        DrawAll,  // nothing kept: draw everything, as without the layer
        Restore,  // copy the kept picture in, then draw only the slots that are not Still()
        Rebuild,  // clear, draw the Still() slots, Keep(), then draw the rest
    };
    // After the frame's last Add.
    Plan Decide();
    [[nodiscard]] bool Still(size_t slot) const { return now_.looks[slot].kept; }

    // Copies the kept picture into the bound target (Restore), or the bound target into the kept picture
    // (Rebuild, once the still draws are drawn).
    void Restore() const;
    void Keep();

    // Forgets the kept picture and the draws' history, and frees the buffers.
    void Release();

    // A draw counts as still once it looked the same over this many frames; one that has moved before
    // (a chip come to rest, a turntable that stopped) once it stayed put for longer, as it is likely to
    // move again, and every kept draw that changes costs a frame drawn whole.
    static constexpr int kSteadyFrames = 4;
    static constexpr int kSettledFrames = 300;
    // Draws that became still join the kept picture at most this often, in frames: something coming to
    // rest now and then should not cost a rebuild each time.
    static constexpr int kJoinEvery = 30;

private:
    struct MaterialLook {
        const Material* material;
        Color color;
        float smoothness;
        int grain;
        std::weak_ptr<const Texture> texture, paint;  // held so their addresses cannot be reused
        uint64_t textureVersion, paintVersion;
    };
    struct Look {
        uint64_t renderer;  // its renderer's object id: an address can be reused, an id cannot
        std::weak_ptr<const Mesh> mesh;
        uint64_t meshVersion;
        Mat4 world;
        uint32_t firstMaterial, materials;
        int steady = 0;      // frames it has looked as it does now
        bool moved = false;  // it has looked otherwise before
        bool kept = false;   // in the kept picture (or going into it)
        [[nodiscard]] bool still() const { return steady >= (moved ? kSettledFrames : kSteadyFrames); }
    };
    struct Frame {
        std::vector<Look> looks;
        std::vector<MaterialLook> materials;
        std::vector<uint32_t> byRenderer;  // slots, in the order of their renderers' ids
        void Clear();
    };
    struct Target {
        GLint framebuffer = 0, samples = 0, depthBits = 0, stencilBits = 0;
        int width = 0, height = 0;
        friend bool operator==(const Target&, const Target&) = default;
    };
    static bool SameLook(const Frame& a, const Look& x, const Frame& b, const Look& y);
    static bool Supported(const Target& target);
    void Ensure(const Target& target);
    void FreeBuffers();
    void Copy(GLuint from, GLuint to) const;

    Frame now_, last_;
    View view_, keptView_;
    Target target_, keptTarget_;
    bool viewSteady_ = false;
    bool valid_ = false;  // the kept picture matches keptView_, keptTarget_ and the kept looks
    int sinceRebuild_ = 0;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    Target made_;  // what the buffers were made for
};

}  // namespace chiselry

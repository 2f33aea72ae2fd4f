/*
 * Records what each frame draws, compares it with the frame before, and from that decides whether
 * a saved copy of the resting draws can stand in for drawing them again. A frame runs Begin, then
 * Add for each draw, then Decide; after that comes either Restore, or the still draws followed by
 * Keep. Begin turns the current record into the previous one, and Decide carries each draw's
 * history from there into the new one. The saved picture is trusted only while valid_ is set,
 * which Keep does and Decide or Release undoes.
 */
#include "app/still_layer.h"

#include <algorithm>
#include <utility>

#include "platform/assert.h"
#include "platform/mesh.h"
#include "platform/texture.h"

namespace chiselry {
namespace {

// Whether both point at the same object; a weak reference held keeps its object's address from reuse.
template <typename T>
bool SameOwner(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
    // Compares control blocks rather than pointers, so it works without locking and still tells
    // apart objects that have died. Two empty references count as equal.
    return !a.owner_before(b) && !b.owner_before(a);
}

GLint AttachmentSize(GLenum attachment, GLenum size) {
    // Asking for the size of an attachment that is not there is a GL error, so its type is checked
    // first.
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE) return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, size, &bits);
    return bits;
}

}  // namespace

// Deleting the buffers needs the GL context, so it has to be current still when a layer that has
// made any is destroyed.
StillLayer::~StillLayer() { Release(); }

void StillLayer::Frame::Clear() {
    looks.clear();
    materials.clear();
    byRenderer.clear();
}

void StillLayer::FreeBuffers() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    made_ = {};
}

void StillLayer::Release() {
    FreeBuffers();
    now_.Clear();
    last_.Clear();
    valid_ = false;
    viewSteady_ = false;
}

void StillLayer::Begin(const View& view) {
    Target target;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target.framebuffer);
    // The default framebuffer keeps zero samples and bits, which is enough, as Supported turns it
    // down.
    if (target.framebuffer != 0) {
        glGetIntegerv(GL_SAMPLES, &target.samples);
        target.depthBits = AttachmentSize(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
        target.stencilBits = AttachmentSize(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    }
    target.width = view.width;
    target.height = view.height;
    // Has to come before view_ and target_ are overwritten, since they still hold the previous
    // frame's values.
    viewSteady_ = view == view_ && target == target_;
    view_ = view;
    target_ = target;
    // Swapping and then clearing reuses the vectors' memory from frame to frame.
    std::swap(now_, last_);
    now_.Clear();
}

size_t StillLayer::Add(const MeshRenderer& renderer, const Mat4& localToWorld) {
    const ObjectId id = renderer.id();
    // The index fills the high 32 bits and the generation the low ones: index 3, generation 2
    // gives 0x300000002. The first material's offset is taken before the loop below appends any.
    Look look{uint64_t{id.index} << 32 | id.generation, renderer.mesh, renderer.mesh ? renderer.mesh->version : 0, localToWorld,
              static_cast<uint32_t>(now_.materials.size()), static_cast<uint32_t>(renderer.materials.size())};
    for (const MaterialRef& m : renderer.materials) {
        if (!m) {
            // An empty slot still takes an entry, so the count and the positions line up when
            // SameLook compares them.
            now_.materials.push_back({nullptr, {}, 0, 0, {}, {}, 0, 0});
            continue;
        }
        now_.materials.push_back({m.get(), m->color, m->smoothness, static_cast<int>(m->grain), m->texture, m->paintTexture,
                                  m->texture ? m->texture->version : 0, m->paintTexture ? m->paintTexture->version : 0});
    }
    now_.byRenderer.push_back(static_cast<uint32_t>(now_.looks.size()));
    now_.looks.push_back(std::move(look));
    return now_.looks.size() - 1;
}

bool StillLayer::SameLook(const Frame& a, const Look& x, const Frame& b, const Look& y) {
    if (!SameOwner(x.mesh, y.mesh) || x.meshVersion != y.meshVersion || x.world != y.world || x.materials != y.materials)
        return false;
    for (uint32_t i = 0; i < x.materials; ++i) {
        // Each look has its own offset into its own frame's array, as the same draw may come at
        // another place in the next frame.
        const MaterialLook& m = a.materials[x.firstMaterial + i];
        const MaterialLook& n = b.materials[y.firstMaterial + i];
        if (m.material != n.material || m.color != n.color || m.smoothness != n.smoothness || m.grain != n.grain ||
            !SameOwner(m.texture, n.texture) || !SameOwner(m.paint, n.paint) || m.textureVersion != n.textureVersion ||
            m.paintVersion != n.paintVersion)
            return false;
    }
    return true;
}

bool StillLayer::Supported(const Target& t) {
    // These are the two depth formats Ensure can make; a depth or stencil blit needs the same
    // format on both sides.
    return t.framebuffer != 0 && t.width > 0 && t.height > 0 &&
           ((t.depthBits == 24 && t.stencilBits == 8) || (t.depthBits == 16 && t.stencilBits == 0));
}

StillLayer::Plan StillLayer::Decide() {
    // Only this frame needs sorting: the previous one was sorted by its own Decide, which is why
    // none may be skipped.
    std::sort(now_.byRenderer.begin(), now_.byRenderer.end(),
              [this](uint32_t a, uint32_t b) { return now_.looks[a].renderer < now_.looks[b].renderer; });
    // Walk both frames' draws by renderer: a draw keeps its history while it looks the same.
    bool lostKept = false;
    int joining = 0;
    size_t p = 0;
    for (const uint32_t slot : now_.byRenderer) {
        Look& look = now_.looks[slot];
        // Renderers passed over here were drawn last frame but not now. With 1, 4, 7 before and 1,
        // 7 now, 4 is passed over on the way to 7, and if it was kept the picture still shows it.
        while (p < last_.byRenderer.size() && last_.looks[last_.byRenderer[p]].renderer < look.renderer)
            lostKept |= last_.looks[last_.byRenderer[p++]].kept;
        if (p < last_.byRenderer.size() && last_.looks[last_.byRenderer[p]].renderer == look.renderer) {
            const Look& before = last_.looks[last_.byRenderer[p++]];
            look.moved = before.moved;
            if (SameLook(now_, look, last_, before)) {
                // A new draw starts at 0 and counts as still in its fifth frame. The cap is the
                // longer threshold, so it never stops a moved draw from settling.
                look.steady = std::min(before.steady + 1, kSettledFrames);
                look.kept = before.kept;
            } else {
                // Here steady stays 0 and kept stays false, so the draw has to settle again by the
                // longer count.
                look.moved = true;
                lostKept |= before.kept;
            }
        }
        joining += !look.kept && look.still();
    }
    for (; p < last_.byRenderer.size(); ++p) lostKept |= last_.looks[last_.byRenderer[p]].kept;
    ++sinceRebuild_;

    if (valid_ && (lostKept || !(view_ == keptView_) || !(target_ == keptTarget_))) valid_ = false;
    // Draws that became still meanwhile are drawn over the copy each frame until the wait is over.
    if (valid_ && !(joining > 0 && sinceRebuild_ >= kJoinEvery)) return Plan::Restore;

    // Start over from the draws that are still now, unless the view itself is on the move.
    valid_ = false;
    int kept = 0;
    const bool worthIt = viewSteady_ && Supported(target_);
    for (Look& look : now_.looks) {
        // Set for each draw, even when nothing can be kept, so no old mark survives into the next
        // frame's comparison.
        look.kept = worthIt && look.still();
        kept += look.kept;
    }
    if (kept == 0) return Plan::DrawAll;
    keptView_ = view_;
    keptTarget_ = target_;
    sinceRebuild_ = 0;
    return Plan::Rebuild;
}

void StillLayer::Ensure(const Target& t) {
    // The framebuffer's own name is left out: the buffers suit any target of the same shape.
    if (framebuffer_ && made_.width == t.width && made_.height == t.height && made_.samples == t.samples &&
        made_.depthBits == t.depthBits && made_.stencilBits == t.stencilBits)
        return;
    FreeBuffers();
    const GLsizei samples = t.samples > 1 ? t.samples : 0;
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    const bool stencil = t.stencilBits > 0;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                                     t.width, t.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
    CHISELRY_ASSERT(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "still layer incomplete");
    made_ = t;
}

void StillLayer::Copy(GLuint from, GLuint to) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const int w = target_.width, h = target_.height;
    // The still draws leave the stencil cleared, so it goes along with the depth it is packed with.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (target_.stencilBits ? GL_STENCIL_BUFFER_BIT : 0), GL_NEAREST);
    // Ensure and the blit leave other framebuffers bound, and the rest of the frame has to go to
    // the target.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_.framebuffer));
}

void StillLayer::Keep() {
    Ensure(target_);
    Copy(static_cast<GLuint>(target_.framebuffer), framebuffer_);
    valid_ = true;
}

void StillLayer::Restore() const {
    CHISELRY_ASSERT(valid_, "no still picture kept");
    Copy(framebuffer_, static_cast<GLuint>(target_.framebuffer));
}

}  // namespace chiselry

/*
 * Turns the interface hierarchy into one list of pixel-space triangles on the CPU, then draws it
 * in runs. Draw walks each enabled root through Visit, which composes the transforms and hands
 * images and texts to AddImage and AddText; these append vertices, and Extend records which
 * texture and mode they need. GL drawing starts only after the whole walk, so one buffer upload
 * serves the frame. The order of the vertices is the painting order, and nothing may reorder them.
 * The member vectors are scratch space kept between frames, each cleared before it is refilled.
 */
#include "app/ui_renderer.h"

#include <algorithm>
#include <cstddef>

#include "app/font_atlas.h"
#include "app/gl_buffer.h"
#include "app/shaders.h"
#include "app/texture_cache.h"
#include "app/ui_geometry.h"
#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace chiselry {
namespace {

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order the colour attribute reads. Adding 0.5 rounds to nearest: 0.5 becomes 128.
uint32_t Pack(const Color& c) {
    const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

glm::mat3 Translation(Vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1);
    return m;
}

// The node's own rotation and scale as seen face on: a turn about z turns the rectangle, a tilt about x or
// y foreshortens it.
glm::mat3 RotationScale(const Node& node) {
    // Dropping each axis's z part is what flattens the tilt: 60 degrees about y leaves r[0][0] at
    // 0.5, so the rectangle draws half as wide. The scale's z has no effect.
    const glm::mat3 r = glm::mat3_cast(node.localRotation());
    const Vec3 s = node.localScale();
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(r[0][0] * s.x, r[0][1] * s.x, 0);
    m[1] = glm::vec3(r[1][0] * s.y, r[1][1] * s.y, 0);
    return m;
}

Vec2 Apply(const glm::mat3& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1)); }

}  // namespace

// The uniform lookups need a finished program, which holds because program_ is declared before
// them in the class. The texture cache and the font are kept by reference and must outlive the
// renderer.
UiRenderer::UiRenderer(TextureCache& textures, const FontAtlas& font)
    : textures_(textures),
      font_(font),
      program_("ui", shaders::kUiVertex, shaders::kUiFragment),
      screen_(program_.Uniform("u_screen")),
      texture_(program_.Uniform("u_texture")),
      mode_(program_.Uniform("u_mode")) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer stores the buffer bound at the time of the call in the vertex array,
    // so the buffer has to be bound before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE has the shader see each byte as 0 to 1, with 255 read as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are one byte a texel and tightly packed; at GL's default alignment of 4, a width
    // that is no multiple of 4 would shear the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL context must still be current here.
UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &atlas_);
}

void UiRenderer::Draw(const Scene& scene, int width, int height) {
    vertices_.clear();
    batches_.clear();
    const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    roots_.clear();
    for (const auto& node : scene.roots()) node->GetAllInChildren<UIRoot>(roots_);
    for (const UIRoot* root : roots_) {
        if (!root->isActiveAndEnabled()) continue;
        const float scale = root->scaleFactor();
        // Root space has its origin at the centre of the screen: with 540 x 960 pixels and a scale
        // of 2, the point (10, 0) lands on (290, 480).
        glm::mat3 toPixels = Translation(0.5f * screen);
        toPixels[0][0] = toPixels[1][1] = scale;
        // A nested root is passed over here and in Visit, because it is drawn from its own entry
        // in roots_ with its own scale.
        for (const auto& child : root->node().children())
            if (!child->Get<UIRoot>()) Visit(*child, toPixels, root->size());
    }
    if (vertices_.empty()) return;

    // Without a depth test later triangles cover earlier ones, and without culling a mirrored node
    // (negative scale) still shows.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes GL_ONE as its source factor so that an opaque target stays opaque:
    // half-transparent over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    SetUniform(screen_, screen);
    SetUniform(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    WriteBuffer(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex), vertexCapacity_);
    // No batch has mode -1, so the first one sets the uniform.
    int mode = -1;
    for (const Batch& b : batches_) {
        if (b.mode != mode) SetUniform(mode_, mode = b.mode);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void UiRenderer::Visit(const Node& node, const glm::mat3& parent, Vec2 parentSize) {
    if (!node.activeInHierarchy()) return;
    glm::mat3 m = parent;
    Vec2 size = parentSize;
    // A node without a RectTransform only groups: its children lay out in its parent's rectangle.
    if (const auto* rect = node.Get<RectTransform>()) {
        // Positions are measured from centre to centre: in a parent 400 wide, anchor 0 with an
        // anchoredPosition of 60 gives -200 + 60 = -140.
        const Vec2 local = (rect->anchor - Vec2(0.5f)) * parentSize + rect->anchoredPosition;
        // Read from the right: the node turns and scales about its own centre, is moved into
        // place, then follows its parent. The size stays unscaled, since children inherit the
        // scale through the matrix.
        m = parent * Translation(local) * RotationScale(node);
        size = rect->size;
    }
    for (const auto& component : node.components()) {
        if (component->destroyed() || !component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            AddImage(*image, m, size);
        else if (const auto* text = dynamic_cast<const Text*>(component.get()))
            AddText(*text, m, size);
    }
    for (const auto& child : node.children())
        if (!child->Get<UIRoot>()) Visit(*child, m, size);
}

// Call it after appending, with the vertex count from before. Appended vertices are contiguous, so
// a matching last batch only needs a larger count: 6 vertices and then 12 more with the same
// texture and mode become one draw of 18. Looking no further back than the last batch keeps the
// painting order.
void UiRenderer::Extend(GLuint texture, int mode, size_t firstVertex) {
    const auto added = static_cast<GLsizei>(vertices_.size() - firstVertex);
    // An image with a fill of 0 adds nothing and must not break up a run.
    if (added == 0) return;
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().mode == mode)
        batches_.back().count += added;
    else
        batches_.push_back({texture, mode, static_cast<GLint>(firstVertex), added});
}

void UiRenderer::AddImage(const Image& image, const glm::mat3& m, Vec2 size) {
    if (image.color.a <= 0) return;
    const Sprite* sprite = image.sprite.get();
    // White times the vertex colour is the plain colour, which is also what shows when the cache
    // cannot supply the sprite's texture.
    GLuint texture = textures_.white();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        texture = textures_.Get(sprite->texture, textures_.white());
        if (sprite->rectSize.x > 0 && sprite->rectSize.y > 0) {
            const Vec2 texSize(static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height));
            // Sprite rectangles are in texels: 64 wide from 128 in a 256-wide texture gives u from
            // 0.5 to 0.75.
            uvMin = sprite->rectMin / texSize;
            uvMax = (sprite->rectMin + sprite->rectSize) / texSize;
        }
    }
    const Vec2 half = PictureHalfSize(size, sprite, image.preserveAspect);
    shape_.clear();
    AppendFillShape(image.fillMethod, image.fillAmount, shape_);
    const uint32_t color = Pack(image.color);
    const size_t first = vertices_.size();
    // The same p places the corner and picks its texel, so a partial fill cuts the picture off
    // instead of squeezing it.
    for (const Vec2 p : shape_)
        vertices_.push_back({Apply(m, -half + p * 2.0f * half), uvMin + p * (uvMax - uvMin), color});
    Extend(texture, 0, first);
}

void UiRenderer::AddText(const Text& text, const glm::mat3& m, Vec2 size) {
    if (text.text.empty() || text.color.a <= 0) return;
    // Layout appends, so the last label's glyphs have to go first.
    glyphs_.clear();
    layout_.Layout(font_, text.text, text.fontSize, text.bold, text.align, size, glyphs_);
    const uint32_t color = Pack(text.color);
    const size_t first = vertices_.size();
    for (const GlyphQuad& g : glyphs_) {
        const Vertex a{Apply(m, g.min), g.uvMin, color};
        const Vertex b{Apply(m, {g.max.x, g.min.y}), {g.uvMax.x, g.uvMin.y}, color};
        const Vertex c{Apply(m, g.max), g.uvMax, color};
        const Vertex d{Apply(m, {g.min.x, g.max.y}), {g.uvMin.x, g.uvMax.y}, color};
        // Two triangles share the diagonal from a to c.
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
    Extend(atlas_, 1, first);
}

}  // namespace chiselry

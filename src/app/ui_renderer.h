#pragma once
// The interface over the 3D view: every UIRoot's images and texts, in hierarchy order (a parent under its
// children, later siblings over earlier ones), placed by their RectTransforms with the nodes' scale and
// rotation, built into one vertex list and drawn in as few batches as texture changes allow.

#include <cstdint>
#include <vector>

#include "app/gl_shader.h"
#include "app/text_layout.h"

namespace chiselry {

class FontAtlas;
class Image;
class Node;
class Scene;
class Text;
class TextureCache;
class UIRoot;

class UiRenderer {
public:
    UiRenderer(TextureCache& textures, const FontAtlas& font);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Into the bound target of width x height pixels (the scene's screen size).
    void Draw(const Scene& scene, int width, int height);
    [[nodiscard]] int triangles() const { return static_cast<int>(vertices_.size() / 3); }

private:
    struct Vertex {
        Vec2 position;  // pixels from the bottom-left
        Vec2 uv;
        uint32_t color;  // RGBA8
    };
    struct Batch {
        GLuint texture;
        int mode;  // 0 picture, 1 distance-field text
        GLint first;
        GLsizei count;
    };
    void Visit(const Node& node, const glm::mat3& parent, Vec2 parentSize);
    void AddImage(const Image& image, const glm::mat3& m, Vec2 size);
    void AddText(const Text& text, const glm::mat3& m, Vec2 size);
    void Extend(GLuint texture, int mode, size_t firstVertex);

    TextureCache& textures_;
    const FontAtlas& font_;
    ShaderProgram program_;
    GLint screen_, texture_, mode_;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    size_t vertexCapacity_ = 0;  // bytes
    TextLayout layout_;
    std::vector<UIRoot*> roots_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Vec2> shape_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace chiselry

/*
 * Draws pieces with a small software renderer into one PNG, a row for each piece. Render fills one
 * square tile: it walks the nodes, projects their triangles and keeps the nearest surface at each
 * pixel in a depth buffer of its own. WriteContactSheet calls it four times a row, for the whole
 * block, the half-carved block, the figure without the block and the photo pose that PhotoView
 * sets up on a copy of the scene. All tiles share one Image, and the label goes on after its row's
 * tiles, since Render repaints the whole tile.
 */
#include "tools/preview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <stb_easy_font.h>
#include <stb_image_write.h>

#include "level/gameplay_type.h"

namespace chiselry::tools {
namespace {

constexpr int kSize = 280;  // pixels of one view

struct View {
    Vec3 eye, target;
    float halfFov = 20;  // degrees
    // Asked for a node only while its parent is shown. It must hold a callable, as calling an
    // empty std::function throws.
    std::function<bool(int node)> hidden;  // whole subtrees
};

struct Image {
    std::vector<unsigned char> rgb;
    int width = 0;
};

Mat4 LocalMatrix(const GltfNode& n) {
    return glm::translate(Mat4(1), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1), n.scale);
}

void Render(const GltfScene& scene, const View& view, Image& image, int column, int row) {
    std::vector<float> depth(static_cast<size_t>(kSize * kSize), std::numeric_limits<float>::max());
    const Vec3 f = glm::normalize(view.target - view.eye);
    // The cross product is zero for a view straight up or down, so eye and target must not lie on
    // one vertical line.
    const Vec3 r = glm::normalize(glm::cross(kUp, f));  // left-handed: right is up x forward
    const Vec3 u = glm::cross(f, r);
    // Pixels per unit at distance 1, so that a point halfFov off the axis lands on the tile's
    // edge: for 20 degrees 140 / 0.364, about 385.
    const float focal = 0.5f * kSize / std::tan(glm::radians(view.halfFov));
    const Vec3 light = glm::normalize(Vec3(-0.5f, 0.8f, -0.6f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Tile offset plus pixel: row 1, column 2, x and y 0 in an image 1120 wide gives (280
            // * 1120 + 560) * 3 = 942480.
            unsigned char* px = &image.rgb[static_cast<size_t>(((row * kSize + y) * image.width + column * kSize + x) * 3)];
            px[0] = px[1] = static_cast<unsigned char>(215 - y / 6);
            px[2] = static_cast<unsigned char>(225 - y / 8);
        }

    std::vector<Mat4> world(scene.nodes.size());
    std::vector<bool> hidden(scene.nodes.size());
    // Parents have to come before their children in nodes, because a child reads the matrix and
    // hidden flag its parent got earlier in this loop.
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const GltfNode& n = scene.nodes[i];
        const bool parentHidden = n.parent >= 0 && hidden[static_cast<size_t>(n.parent)];
        hidden[i] = parentHidden || view.hidden(static_cast<int>(i));
        // A node without a parent gets the identity, so the root's own position, rotation and
        // scale have no effect.
        world[i] = n.parent >= 0 ? world[static_cast<size_t>(n.parent)] * LocalMatrix(n) : Mat4(1);
        if (hidden[i] || n.mesh < 0) continue;
        const GltfMesh& gm = scene.meshes[static_cast<size_t>(n.mesh)];
        const Mesh& m = *gm.mesh;
        for (size_t s = 0; s < m.submeshes.size(); ++s) {
            const Color c = gm.materials[s]->color;
            for (size_t t = 0; t + 2 < m.submeshes[s].size(); t += 3) {
                Vec3 p[3], q[3];
                bool behind = false;
                for (int k = 0; k < 3; ++k) {
                    p[k] = Vec3(world[i] * Vec4(m.positions[m.submeshes[s][t + static_cast<size_t>(k)]], 1));
                    const Vec3 d = p[k] - view.eye;
                    const float z = glm::dot(d, f);
                    // One corner nearer than 0.1 drops the whole triangle, as nothing is clipped.
                    // This also discards the quotients below when z is 0 or negative.
                    behind = behind || z < 0.1f;
                    q[k] = {kSize / 2 + focal * glm::dot(d, r) / z, kSize / 2 - focal * glm::dot(d, u) / z, z};
                }
                const Vec3 normal = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
                if (behind || glm::dot(normal, p[0] - view.eye) >= 0) continue;  // out of view, or facing away
                const float shade = 0.35f + 0.65f * std::max(0.0f, glm::dot(normal, light));
                // Screen y runs down, so a front face's corners turn the other way round on screen.
                const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
                // area, twice the triangle's signed size in pixels, is the divisor for the
                // weights, so a triangle seen edge-on is skipped.
                if (std::abs(area) < 1e-9f) continue;
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
                const int x1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
                const int y1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                        // Each weight is a corner's share of the area, 1 at that corner and 0 on
                        // the opposite side. Dividing by the signed area makes the weights inside
                        // positive whichever way the corners turn.
                        const float w0 = ((q[1].x - px) * (q[2].y - py) - (q[2].x - px) * (q[1].y - py)) / area;
                        const float w1 = ((q[2].x - px) * (q[0].y - py) - (q[0].x - px) * (q[2].y - py)) / area;
                        const float w2 = 1 - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                        const float z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z;
                        float& d = depth[static_cast<size_t>(y * kSize + x)];
                        // At equal depth the surface drawn first stays.
                        if (z >= d) continue;
                        d = z;
                        unsigned char* out = &image.rgb[static_cast<size_t>(((row * kSize + y) * image.width + column * kSize + x) * 3)];
                        out[0] = static_cast<unsigned char>(255 * std::clamp(c.r * shade, 0.0f, 1.0f));
                        out[1] = static_cast<unsigned char>(255 * std::clamp(c.g * shade, 0.0f, 1.0f));
                        out[2] = static_cast<unsigned char>(255 * std::clamp(c.b * shade, 0.0f, 1.0f));
                    }
            }
        }
    }
}

// The row's label in stb's little line font, drawn twice its size in dark ink on the tile's sky.
void Label(const std::string& text, Image& image, int row) {
    std::vector<char> quads(text.size() * 300 + 1000);
    std::string line = text;
    const int count = stb_easy_font_print(0, 0, line.data(), nullptr, quads.data(), static_cast<int>(quads.size()));
    constexpr int kScale = 2, kMargin = 8;
    const int height = static_cast<int>(image.rgb.size() / 3) / image.width;
    for (int q = 0; q < count; ++q) {
        const float* v = reinterpret_cast<const float*>(quads.data() + q * 64);  // four corners of x, y, z, colour
        // A corner fills 16 bytes, four floats' worth, so v[8] and v[9] belong to the third
        // corner, diagonally opposite the first.
        const int x0 = kMargin + kScale * static_cast<int>(v[0]), y0 = row * kSize + kMargin + kScale * static_cast<int>(v[1]);
        const int x1 = kMargin + kScale * static_cast<int>(v[8]), y1 = row * kSize + kMargin + kScale * static_cast<int>(v[9]);
        // Clipped to the image and not to the tile, so a long label runs on over the next tiles of
        // its row.
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
                unsigned char* px = &image.rgb[static_cast<size_t>((y * image.width + x) * 3)];
                px[0] = 30, px[1] = 30, px[2] = 40;
            }
    }
}

int NodeAt(const GltfScene& scene, const nlohmann::ordered_json& path) {
    const LoadResult<int> node = scene.Find(path.get<std::string>());
    return node ? node.value() : -1;
}

// The pose the photo takes: the turntable at its photo section's turn less finalRotDiff, the camera
// where the workshop's photo camera stands, nearer or farther by the piece's factor, looking at the
// figure's middle (or its photo focus).
View PhotoView(const ModelDescription& description, const BuiltModel& model, GltfScene& posed) {
    const nlohmann::ordered_json& t = model.templateJson;
    const int sections = static_cast<int>(t["trunks"].size());
    const int photoSection = description.settings.photoSection < 0 ? sections - 1 : description.settings.photoSection;
    const int base = NodeAt(posed, t["basePos"]);
    const int turn = NodeAt(posed, t["trunks"][static_cast<size_t>(photoSection)]["destRot"]);
    // The extra yaw stands on the left, so it applies after the section's turn; a finalRotDiff of
    // 30 adds -30 degrees. If either node is missing the turntable stays as built.
    if (base >= 0 && turn >= 0)
        posed.nodes[static_cast<size_t>(base)].rotation =
            EulerToQuat(Vec3(0, -description.settings.finalRotDiff, 0)) * posed.nodes[static_cast<size_t>(turn)].rotation;
    Vec3 target{0, 2.6f, 0};
    if (description.photoFocus) {
        // The point is given from the turntable's top, 1.2 + 0.2 above world zero, so a height of
        // 1 becomes 2.4.
        target = description.photoFocusPoint + Vec3(0, kPedestalHeight + kTurntableHeight, 0);
    } else if (model.figureNode >= 0) {
        // The figure's middle, turned with the turntable.
        const Mesh* mesh = nullptr;
        const GltfNode& figure = posed.nodes[static_cast<size_t>(model.figureNode)];
        if (figure.mesh >= 0) mesh = posed.meshes[static_cast<size_t>(figure.mesh)].mesh.get();
        if (mesh && !mesh->positions.empty()) {
            Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
            for (const Vec3& p : mesh->positions) low = glm::min(low, p), high = glm::max(high, p);
            Mat4 world(1);
            // Goes up parent by parent, each matrix from the left, and stops before node 0, whose
            // transform Render leaves out as well. The turn set above is included.
            for (int n = model.figureNode; n > 0; n = posed.nodes[static_cast<size_t>(n)].parent)
                world = LocalMatrix(posed.nodes[static_cast<size_t>(n)]) * world;
            target = Vec3(world * Vec4(0.5f * (low + high), 1));
        }
    }
    const Vec3 photoCamera{0, 3.4f, -3.9f};  // the workshop's, from the piece's foot
    // The factor scales the height as well: 2 puts the camera at 0, 6.8, -7.8. block is captured
    // by value because the View outlives this call.
    return {photoCamera * description.settings.cameraScreenshotDistanceFactor, target, 22.5f,
            [block = model.woodBlockNode](int n) { return n == block; }};
}

}  // namespace

bool WriteContactSheet(const std::vector<PreviewPiece>& pieces, const std::filesystem::path& file, std::string& error) {
    const Vec3 target{0, 2.55f, 0};
    const Vec3 front{0, 3.9f, -7.5f};
    Image image;
    image.width = kSize * 4;
    image.rgb.assign(static_cast<size_t>(image.width * kSize * 3) * pieces.size(), 0);
    for (size_t row = 0; row < pieces.size(); ++row) {
        const BuiltModel& model = *pieces[row].model;
        const GltfScene& scene = model.scene;
        const int block = model.woodBlockNode;
        // Every other chunk of each section gone.
        std::vector<bool> carved(scene.nodes.size(), false);
        for (int section : scene.nodes[static_cast<size_t>(block)].children) {
            const std::vector<int>& chunks = scene.nodes[static_cast<size_t>(section)].children;
            for (size_t i = 0; i < chunks.size(); i += 2) carved[static_cast<size_t>(chunks[i])] = true;
        }
        // The lambdas refer to carved and block, so the views must not outlive this pass of the
        // loop.
        const View views[] = {
            {front, target, 20, [](int) { return false; }},
            {front, target, 20, [&](int n) { return carved[static_cast<size_t>(n)]; }},
            {front, target, 20, [&](int n) { return n == block; }},
        };
        const int r = static_cast<int>(row);
        for (int i = 0; i < 3; ++i) Render(scene, views[i], image, i, r);
        GltfScene posed = scene;
        const View photo = PhotoView(*pieces[row].description, model, posed);
        Render(posed, photo, image, 3, r);
        const ModelDescription& d = *pieces[row].description;
        Label(d.name + "  " + ToString(d.settings.lastArtGameplay) + "  (" + d.settings.modelName + ")", image, r);
    }
    const int height = kSize * static_cast<int>(pieces.size());
    // An empty list is caught before the writer is called with a height of 0; the last argument is
    // the number of bytes in a row.
    if (pieces.empty() || !stbi_write_png(file.string().c_str(), image.width, height, 3, image.rgb.data(), image.width * 3)) {
        error = file.string() + (pieces.empty() ? ": no piece to show" : ": cannot be written");
        return false;
    }
    return true;
}

}  // namespace chiselry::tools

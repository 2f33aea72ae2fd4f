#include "tools/preview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <stb_image_write.h>

namespace chiselry::tools {
namespace {

constexpr int kSize = 360;  // pixels of one view

struct View {
    Vec3 eye, target;
    std::function<bool(int node)> hidden;  // whole subtrees
};

struct Image {
    std::vector<unsigned char> rgb;
    int width = 0;
};

Mat4 LocalMatrix(const GltfNode& n) {
    return glm::translate(Mat4(1), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1), n.scale);
}

void Render(const GltfScene& scene, const View& view, Image& image, int column) {
    std::vector<float> depth(static_cast<size_t>(kSize * kSize), std::numeric_limits<float>::max());
    const Vec3 f = glm::normalize(view.target - view.eye);
    const Vec3 r = glm::normalize(glm::cross(kUp, f));  // left-handed: right is up x forward
    const Vec3 u = glm::cross(f, r);
    const float focal = 0.5f * kSize / std::tan(glm::radians(20.0f));
    const Vec3 light = glm::normalize(Vec3(-0.5f, 0.8f, -0.6f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            unsigned char* px = &image.rgb[static_cast<size_t>((y * image.width + column * kSize + x) * 3)];
            px[0] = px[1] = static_cast<unsigned char>(215 - y / 6);
            px[2] = static_cast<unsigned char>(225 - y / 8);
        }

    std::vector<Mat4> world(scene.nodes.size());
    std::vector<bool> hidden(scene.nodes.size());
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const GltfNode& n = scene.nodes[i];
        const bool parentHidden = n.parent >= 0 && hidden[static_cast<size_t>(n.parent)];
        hidden[i] = parentHidden || view.hidden(static_cast<int>(i));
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
                    behind = behind || z < 0.1f;
                    q[k] = {kSize / 2 + focal * glm::dot(d, r) / z, kSize / 2 - focal * glm::dot(d, u) / z, z};
                }
                const Vec3 normal = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
                if (behind || glm::dot(normal, p[0] - view.eye) >= 0) continue;  // out of view, or facing away
                const float shade = 0.35f + 0.65f * std::max(0.0f, glm::dot(normal, light));
                // Screen y runs down, so a front face's corners turn the other way round on screen.
                const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
                if (std::abs(area) < 1e-9f) continue;
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
                const int x1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
                const int y1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                        const float w0 = ((q[1].x - px) * (q[2].y - py) - (q[2].x - px) * (q[1].y - py)) / area;
                        const float w1 = ((q[2].x - px) * (q[0].y - py) - (q[0].x - px) * (q[2].y - py)) / area;
                        const float w2 = 1 - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                        const float z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z;
                        float& d = depth[static_cast<size_t>(y * kSize + x)];
                        if (z >= d) continue;
                        d = z;
                        unsigned char* out = &image.rgb[static_cast<size_t>((y * image.width + column * kSize + x) * 3)];
                        out[0] = static_cast<unsigned char>(255 * std::clamp(c.r * shade, 0.0f, 1.0f));
                        out[1] = static_cast<unsigned char>(255 * std::clamp(c.g * shade, 0.0f, 1.0f));
                        out[2] = static_cast<unsigned char>(255 * std::clamp(c.b * shade, 0.0f, 1.0f));
                    }
            }
        }
    }
}

}  // namespace

bool WritePreview(const GltfScene& scene, int woodBlockNode, const std::filesystem::path& file, std::string& error) {
    const Vec3 target{0, 2.55f, 0};
    const Vec3 front{0, 3.9f, -7.5f};
    const float yaw = glm::radians(35.0f);
    const Vec3 quarter{std::sin(-yaw) * 7.5f, 3.9f, -std::cos(yaw) * 7.5f};
    const int firstSection = scene.nodes[static_cast<size_t>(woodBlockNode)].children.front();
    const View views[] = {
        {front, target, [](int) { return false; }},
        {front, target, [&](int n) { return n == firstSection; }},
        {front, target, [&](int n) { return n == woodBlockNode; }},
        {quarter, target, [&](int n) { return n == woodBlockNode; }},
    };
    Image image;
    image.width = kSize * 4;
    image.rgb.assign(static_cast<size_t>(image.width * kSize * 3), 0);
    for (int i = 0; i < 4; ++i) Render(scene, views[i], image, i);
    if (!stbi_write_png(file.string().c_str(), image.width, kSize, 3, image.rgb.data(), image.width * 3)) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace chiselry::tools

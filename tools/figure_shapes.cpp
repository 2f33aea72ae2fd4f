/*
 * Turns the four kinds of shape into triangles and, separately, measures how far a point lies from
 * one. AppendShape picks a builder by kind; the builders store corners through Vertex and hand
 * their indices to Triangle, which settles the winding from the stored normals, so corners must go
 * in first. Vertices join arrays common to the whole mesh while triangles go to the colour's
 * submesh, so one mesh can collect many shapes. SignedDistance works by formula from the same
 * fields and touches no mesh.
 */
#include "tools/figure_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "content/box_mesh.h"

namespace chiselry::tools {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a vertex with its outward normal; returns its index.
uint32_t Vertex(Mesh& m, Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Wound to agree with the corners' outward normals, so no shape has to get its own winding right.
void Triangle(Mesh& m, int sub, uint32_t a, uint32_t b, uint32_t c) {
    // The cross product is twice the area long, so the limit below drops triangles under about
    // 5e-8 square units, whose direction would be mostly rounding.
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(face, face) < 1e-14f) return;  // no area
    const Vec3 normals = m.normals[a] + m.normals[b] + m.normals[c];
    auto& s = m.submeshes[static_cast<size_t>(sub)];
    if (glm::dot(face, normals) >= 0) s.insert(s.end(), {a, b, c});
    else s.insert(s.end(), {a, c, b});
}

// Any two unit vectors that make a frame with `axis`.
void Frame(Vec3 axis, Vec3& u, Vec3& v) {
    // Crossing with a parallel vector gives zero, so an axis within about 26 degrees of vertical
    // takes kRight instead. The axis must have unit length, or v will not.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? kUp : kRight;
    u = glm::normalize(glm::cross(helper, axis));
    v = glm::cross(axis, u);
}

// A sphere of unit radius mapped through `place` (position) and `normalOf` (normal of a unit direction).
template <class Place, class NormalOf>
void Sphere(Mesh& m, int sub, int rings, int segments, Place place, NormalOf normalOf) {
    // Holds only the rings - 1 rings between the poles, south to north: with 12 segments and 7
    // rings, 72 entries and 74 vertices in all. Segment 12 wraps to 0, so the seam shares its
    // vertices.
    std::vector<uint32_t> grid;
    const uint32_t south = Vertex(m, place(-kUp), normalOf(-kUp));
    for (int i = 1; i < rings; ++i) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < segments; ++j) {
            const float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 d{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            grid.push_back(Vertex(m, place(d), normalOf(d)));
        }
    }
    const uint32_t north = Vertex(m, place(kUp), normalOf(kUp));
    auto at = [&](int ring, int seg) { return grid[static_cast<size_t>((ring - 1) * segments + (seg % segments))]; };
    for (int j = 0; j < segments; ++j) {
        Triangle(m, sub, south, at(1, j), at(1, j + 1));
        Triangle(m, sub, north, at(rings - 1, j), at(rings - 1, j + 1));
        for (int i = 1; i + 1 < rings; ++i) {
            Triangle(m, sub, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Triangle(m, sub, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}

// Rings and segments after the size, so small eyes stay cheap and a big body stays round.
int Detail(float size, int least, int most) { return std::clamp(static_cast<int>(size * 40), least, most); }

void Ellipsoid(const Shape& s, Mesh& m) {
    const float size = std::max({s.extent.x, s.extent.y, s.extent.z});
    const int segments = Detail(size, 12, 32);
    // Normals scale by the inverse of the extent, or they would lean off a flattened surface: with
    // extent (1, 0.5, 1) the direction (0.7, 0.7, 0) gives (0.7, 1.4, 0), which Vertex then
    // normalizes.
    Sphere(m, s.color, segments / 2 + 1, segments,
           [&](Vec3 d) { return s.center + s.rotation * (s.extent * d); },
           [&](Vec3 d) { return s.rotation * (d / s.extent); });
}

// Leaves both ends open for the callers to cover. The normal is square to the side: with length 1,
// ra 0.2 and rb 0, the side runs along d - 0.2 radial and the normal along radial + 0.2 d, whose
// dot product is 0.
void Tube(Mesh& m, int sub, Vec3 a, Vec3 b, float ra, float rb, int segments) {
    const Vec3 axis = b - a;
    const float length = glm::length(axis);
    if (length < 1e-5f) return;
    const Vec3 d = axis / length;
    Vec3 u, v;
    Frame(d, u, v);
    std::vector<uint32_t> ringA, ringB;
    for (int j = 0; j < segments; ++j) {
        const float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const Vec3 radial = std::cos(lon) * u + std::sin(lon) * v;
        // The side leans by the taper, so its normal tips towards the narrow end.
        const Vec3 n = radial * length + d * (ra - rb);
        ringA.push_back(Vertex(m, a + ra * radial, n));
        ringB.push_back(Vertex(m, b + rb * radial, n));
    }
    for (int j = 0; j < segments; ++j) {
        const int k = (j + 1) % segments;
        Triangle(m, sub, ringA[static_cast<size_t>(j)], ringB[static_cast<size_t>(j)], ringB[static_cast<size_t>(k)]);
        Triangle(m, sub, ringA[static_cast<size_t>(j)], ringB[static_cast<size_t>(k)], ringA[static_cast<size_t>(k)]);
    }
}

void Capsule(const Shape& s, Mesh& m) {
    const int segments = Detail(s.radius * 2, 10, 24);
    // The spheres round the ends and fill the bends between tubes; a single point gives just a
    // ball.
    for (const Vec3& p : s.points)
        Sphere(m, s.color, segments / 2 + 1, segments, [&](Vec3 d) { return p + s.radius * d; }, [](Vec3 d) { return d; });
    for (size_t i = 0; i + 1 < s.points.size(); ++i) Tube(m, s.color, s.points[i], s.points[i + 1], s.radius, s.radius, segments);
}

void Cone(const Shape& s, Mesh& m) {
    const Vec3 base = s.points[0], tip = s.points[1];
    const int segments = Detail(s.radius * 2, 12, 28);
    // The tip gets a ring of its own even when it is a point: each side strip keeps its normal there.
    Tube(m, s.color, base, tip, s.radius, std::max(s.tipRadius, 1e-4f), segments);
    const Vec3 d = glm::normalize(tip - base);
    Vec3 u, v;
    Frame(d, u, v);
    for (const auto& [centre, r, n] : {std::tuple{base, s.radius, -d}, std::tuple{tip, s.tipRadius, d}}) {
        if (r <= 0) continue;
        // Each disc has vertices of its own with a flat normal; sharing the side's would shade the
        // rim as if it were round.
        const uint32_t c = Vertex(m, centre, n);
        std::vector<uint32_t> ring;
        for (int j = 0; j < segments; ++j) {
            const float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            ring.push_back(Vertex(m, centre + r * (std::cos(lon) * u + std::sin(lon) * v), n));
        }
        for (int j = 0; j < segments; ++j)
            Triangle(m, s.color, c, ring[static_cast<size_t>(j)], ring[static_cast<size_t>((j + 1) % segments)]);
    }
}

void Box(const Shape& s, Mesh& m) {
    const Mesh box = BoxMesh(2.0f * s.extent);
    // Taken before the box's vertices go in; they keep their order and none is merged, so base
    // plus a box index finds the right one.
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < box.positions.size(); ++i) Vertex(m, s.center + s.rotation * box.positions[i], s.rotation * box.normals[i]);
    for (size_t i = 0; i < box.submeshes[0].size(); i += 3)
        Triangle(m, s.color, base + box.submeshes[0][i], base + box.submeshes[0][i + 1], base + box.submeshes[0][i + 2]);
}

float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    // Clamping keeps the nearest point on the segment: from (0, 0, 0) to (2, 0, 0), the point (3,
    // 1, 0) gives t = 1.5, cut to 1, so the distance is 1.41, measured to b.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// The solid between two discs of radii ra at a and rb at b, with a straight side.
float ConeDistance(Vec3 p, Vec3 a, Vec3 b, float ra, float rb) {
    // Takes the smaller of the distances to the discs and to the slanted side. With ra 1, rb 0 and
    // length 1, a point at along 1 and x 1 is 1 from the tip; f, sideX and sideY are 0.5, so the
    // result is 0.707.
    const float taper = rb - ra;
    const float length2 = glm::dot(b - a, b - a);
    const float along = glm::dot(p - a, b - a) / length2;  // 0 at a, 1 at b
    const float x = std::sqrt(std::max(glm::dot(p - a, p - a) - along * along * length2, 0.0f));  // from the axis
    const float capX = std::max(0.0f, x - (along < 0.5f ? ra : rb));
    const float capY = std::abs(along - 0.5f) - 0.5f;
    const float f = std::clamp((taper * (x - ra) + along * length2) / (taper * taper + length2), 0.0f, 1.0f);
    const float sideX = x - ra - f * taper, sideY = along - f;
    const float sign = sideX < 0 && capY < 0 ? -1.0f : 1.0f;
    // capY and sideY are fractions of the axis length; length2 turns their squares into squared
    // distances.
    return sign * std::sqrt(std::min(capX * capX + capY * capY * length2, sideX * sideX + sideY * sideY * length2));
}

}  // namespace

float SignedDistance(const Shape& s, Vec3 point) {
    switch (s.kind) {
        case Shape::Kind::Ellipsoid: {
            // In the shape's own frame the estimate is exact for a sphere: radius 0.5 and a point
            // 1 away give k0 = 2, k1 = 4 and 0.5. At the centre both are 0, hence the early
            // return.
            const Vec3 p = glm::inverse(s.rotation) * (point - s.center);
            const float k0 = glm::length(p / s.extent);
            const float k1 = glm::length(p / (s.extent * s.extent));
            if (k1 < 1e-9f) return -std::min({s.extent.x, s.extent.y, s.extent.z});
            return k0 * (k0 - 1) / k1;
        }
        case Shape::Kind::Box: {
            const Vec3 q = glm::abs(glm::inverse(s.rotation) * (point - s.center)) - s.extent;
            return glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
        }
        case Shape::Kind::Capsule: {
            float d = glm::length(point - s.points.front());
            for (size_t i = 0; i + 1 < s.points.size(); ++i) d = std::min(d, SegmentDistance(point, s.points[i], s.points[i + 1]));
            return d - s.radius;
        }
        case Shape::Kind::Cone: return ConeDistance(point, s.points[0], s.points[1], s.radius, s.tipRadius);
    }
    return 0;
}

void AppendShape(const Shape& shape, Mesh& mesh) {
    switch (shape.kind) {
        case Shape::Kind::Ellipsoid: Ellipsoid(shape, mesh); break;
        case Shape::Kind::Capsule: Capsule(shape, mesh); break;
        case Shape::Kind::Cone: Cone(shape, mesh); break;
        case Shape::Kind::Box: Box(shape, mesh); break;
    }
}

}  // namespace chiselry::tools

/*
 * Simplifies a triangle mesh by collapsing edges in order of quadric error. The constructor sums
 * the planes of the triangles into a Quadric for each corner and queues the edges with their best
 * merge points. Run takes the cheapest candidate, drops it when either end has changed since, asks
 * CanCollapse, and lets Collapse merge the ends and queue the edges around the result. The corner
 * and triangle arrays never shrink meanwhile, so indices stay valid until Run packs the survivors.
 */
#include "tools/mesh_simplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>

namespace chiselry::tools {
namespace {

// The sum of squared distances to a set of planes, as a symmetric 4 x 4 matrix (its upper half).
struct Quadric {
    std::array<double, 10> q{};  // xx xy xz xw yy yz yw zz zw ww

    // n must have unit length, so that n.v + d is the signed distance of v from the plane. Its
    // square is the plane's product with itself, of which only the upper half is stored.
    void AddPlane(glm::dvec3 n, double d) {
        const double p[4] = {n.x, n.y, n.z, d};
        size_t k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) q[k++] += p[i] * p[j];
    }
    Quadric& operator+=(const Quadric& o) {
        for (size_t i = 0; i < q.size(); ++i) q[i] += o.q[i];
        return *this;
    }
    // Entries off the diagonal count twice because only one half is stored. For the plane y = 2, n
    // is (0, 1, 0) and d is -2, giving q[4] = 1, q[6] = -2 and q[9] = 4; at y = 5 that is 25 - 20
    // + 4 = 9, the distance 3 squared.
    [[nodiscard]] double At(glm::dvec3 v) const {
        return q[0] * v.x * v.x + 2 * q[1] * v.x * v.y + 2 * q[2] * v.x * v.z + 2 * q[3] * v.x + q[4] * v.y * v.y +
               2 * q[5] * v.y * v.z + 2 * q[6] * v.y + q[7] * v.z * v.z + 2 * q[8] * v.z + q[9];
    }
    // The point of least error, when there is a single one.
    [[nodiscard]] bool Best(glm::dvec3& out) const {
        const glm::dmat3 a(q[0], q[1], q[2], q[1], q[4], q[5], q[2], q[5], q[7]);
        const double det = glm::determinant(a);
        // Planes that are all parallel, or all run along one direction, leave a whole plane or
        // line of equally good points, so the matrix has no usable inverse.
        if (std::abs(det) < 1e-12) return false;
        out = glm::inverse(a) * -glm::dvec3(q[3], q[6], q[8]);
        return true;
    }
};

// A collapse as it was priced when queued, with the versions its two corners had at that moment.
// operator> lets std::greater put the lowest cost on top of the heap.
struct Candidate {
    double cost;
    uint32_t keep, gone;
    uint32_t keepVersion, goneVersion;
    Vec3 target;
    bool operator>(const Candidate& o) const { return cost > o.cost; }
};

class Simplifier {
public:
    Simplifier(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles, float tolerance, float longestEdge)
        : p_(positions), t_(triangles), tolerance2_(double(tolerance) * tolerance), longest2_(longestEdge * longestEdge),
          quadric_(positions.size()), trianglesOf_(positions.size()), version_(positions.size(), 0), alive_(triangles.size() / 3, true) {
        for (uint32_t f = 0; f < alive_.size(); ++f) {
            const glm::dvec3 a(p_[t_[3 * f]]), b(p_[t_[3 * f + 1]]), c(p_[t_[3 * f + 2]]);
            const glm::dvec3 cross = glm::cross(b - a, c - a);
            const double length = glm::length(cross);
            for (size_t k = 0; k < 3; ++k) trianglesOf_[t_[3 * f + k]].push_back(f);
            // A triangle without area has no normal to add, but it is already listed at its
            // corners and still counts in the neighbour checks.
            if (length < 1e-15) continue;
            const glm::dvec3 n = cross / length;
            for (size_t k = 0; k < 3; ++k) quadric_[t_[3 * f + k]].AddPlane(n, -glm::dot(n, a));
        }
        // Each edge once: from the one of its two triangles that runs it upwards.
        for (uint32_t f = 0; f < alive_.size(); ++f)
            for (size_t k = 0; k < 3; ++k)
                if (t_[3 * f + k] < t_[3 * f + (k + 1) % 3]) Push(t_[3 * f + k], t_[3 * f + (k + 1) % 3]);
    }

    SimplifiedMesh Run() {
        while (!heap_.empty()) {
            const Candidate c = heap_.top();
            heap_.pop();
            // The heap cannot drop entries from its middle, so a collapse raises the versions of
            // both corners instead, and older prices for them are skipped here.
            if (c.keepVersion != version_[c.keep] || c.goneVersion != version_[c.gone]) continue;
            // The rest of the heap costs at least as much, so nothing after this can qualify.
            if (c.cost > tolerance2_) break;
            if (CanCollapse(c.keep, c.gone, c.target)) Collapse(c.keep, c.gone, c.target);
        }
        SimplifiedMesh out;
        // Corners are renumbered in the order the living triangles first use them; those no
        // triangle uses are left out.
        std::vector<uint32_t> index(p_.size(), UINT32_MAX);
        for (uint32_t f = 0; f < alive_.size(); ++f) {
            if (!alive_[f]) continue;
            for (size_t k = 0; k < 3; ++k) {
                uint32_t& i = index[t_[3 * f + k]];
                if (i == UINT32_MAX) {
                    i = static_cast<uint32_t>(out.positions.size());
                    out.positions.push_back(p_[t_[3 * f + k]]);
                }
                out.triangles.push_back(i);
            }
        }
        return out;
    }

private:
    // The lower index becomes `keep`. The cost adds the quadrics of both ends at the chosen point,
    // so a plane both ends share counts twice.
    void Push(uint32_t a, uint32_t b) {
        if (a > b) std::swap(a, b);
        Quadric q = quadric_[a];
        q += quadric_[b];
        const glm::dvec3 pa(p_[a]), pb(p_[b]), middle = 0.5 * (pa + pb);
        glm::dvec3 best;
        // The optimum only when it stays by the edge; else the better of its ends and middle.
        if (!q.Best(best) || glm::distance(best, middle) > glm::distance(pa, pb)) {
            best = middle;
            for (const glm::dvec3& option : {pa, pb})
                if (q.At(option) < q.At(best)) best = option;
        }
        heap_.push({std::max(0.0, q.At(best)), a, b, version_[a], version_[b], Vec3(best)});
    }

    [[nodiscard]] bool Has(uint32_t f, uint32_t v) const { return t_[3 * f] == v || t_[3 * f + 1] == v || t_[3 * f + 2] == v; }

    void Neighbours(uint32_t v, std::vector<uint32_t>& out) const {
        out.clear();
        for (uint32_t f : trianglesOf_[v])
            for (size_t k = 0; k < 3; ++k)
                if (const uint32_t w = t_[3 * f + k]; w != v && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }

    bool CanCollapse(uint32_t keep, uint32_t gone, Vec3 target) {
        int shared = 0;
        for (uint32_t f : trianglesOf_[gone]) shared += Has(f, keep) ? 1 : 0;
        if (shared != 2) return false;  // the edge is not between two faces: a seam where sheets touch
        // Only the two corners across the edge may neighbour both ends, or the surface would pinch.
        Neighbours(keep, ringKeep_);
        Neighbours(gone, ringGone_);
        int common = 0;
        for (uint32_t v : ringKeep_) common += std::find(ringGone_.begin(), ringGone_.end(), v) != ringGone_.end() ? 1 : 0;
        // On a tetrahedron, where each corner has three neighbours, a collapse would leave two
        // triangles back to back. With four each, two of them common, the merged corner has 3 + 3
        // - 2 = 4.
        if (common != 2 || ringKeep_.size() < 4 || ringGone_.size() < 4) return false;
        for (const uint32_t moved : {keep, gone})
            for (uint32_t f : trianglesOf_[moved]) {
                // These triangles vanish with the edge, so their shape afterwards does not matter.
                if (Has(f, keep) && Has(f, gone)) continue;
                std::array<Vec3, 3> before{}, after{};
                for (size_t k = 0; k < 3; ++k) {
                    const uint32_t v = t_[3 * f + k];
                    before[k] = p_[v];
                    after[k] = v == moved ? target : p_[v];
                }
                const Vec3 n0 = glm::cross(before[1] - before[0], before[2] - before[0]);
                const Vec3 n1 = glm::cross(after[1] - after[0], after[2] - after[0]);
                const float l0 = glm::length(n0), l1 = glm::length(n1);
                if (l1 < 1e-10f || glm::dot(n0, n1) < 0.6f * l0 * l1) return false;  // turns over, or by more than 53 degrees
                for (size_t k = 0; k < 3; ++k)
                    if (glm::dot(after[k] - after[(k + 1) % 3], after[k] - after[(k + 1) % 3]) > longest2_) return false;
            }
        return true;
    }

    // Relies on CanCollapse having agreed. `keep` takes over the quadric and the living triangles
    // of `gone`; the triangles on the edge die and also leave the list of their third corner, so
    // that trianglesOf_ names only living ones.
    void Collapse(uint32_t keep, uint32_t gone, Vec3 target) {
        p_[keep] = target;
        quadric_[keep] += quadric_[gone];
        std::vector<uint32_t>& kept = trianglesOf_[keep];
        for (uint32_t f : trianglesOf_[gone]) {
            if (Has(f, keep)) {
                alive_[f] = false;
                for (size_t k = 0; k < 3; ++k) {
                    const uint32_t v = t_[3 * f + k];
                    if (v == keep || v == gone) continue;
                    auto& list = trianglesOf_[v];
                    list.erase(std::remove(list.begin(), list.end(), f), list.end());
                }
                continue;
            }
            for (size_t k = 0; k < 3; ++k)
                if (t_[3 * f + k] == gone) t_[3 * f + k] = keep;
            kept.push_back(f);
        }
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](uint32_t f) { return !alive_[f]; }), kept.end());
        trianglesOf_[gone].clear();
        // Only the edges at the kept corner cost anything new; whether the others may still collapse is
        // asked again when they come up.
        ++version_[gone];
        ++version_[keep];
        // Push records the current versions, so the edges are queued after these have gone up; the
        // other way round they would be stale at once.
        Neighbours(keep, ringKeep_);
        for (uint32_t v : ringKeep_) Push(keep, v);
    }

    std::vector<Vec3> p_;
    std::vector<uint32_t> t_;
    double tolerance2_;
    float longest2_;
    std::vector<Quadric> quadric_;
    std::vector<std::vector<uint32_t>> trianglesOf_;
    std::vector<uint32_t> version_;
    std::vector<bool> alive_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> heap_;
    std::vector<uint32_t> ringKeep_, ringGone_;
};

}  // namespace

SimplifiedMesh Simplify(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles, float tolerance,
                        float longestEdge) {
    return Simplifier(positions, triangles, tolerance, longestEdge).Run();
}

}  // namespace chiselry::tools

#include "platform/slice/cap_triangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chiselry {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Twice the signed area of abc, positive when counter-clockwise. In double, where float inputs make it
// almost exact, so the sign can be trusted down to truly collinear points.
double Orient(Vec2 a, Vec2 b, Vec2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Inside or on the edge, for either winding of the triangle.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    const double d1 = Orient(a, b, p), d2 = Orient(b, c, p), d3 = Orient(c, a, p);
    const bool anyNegative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool anyPositive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(anyNegative && anyPositive);
}

bool InLoop(Vec2 p, std::span<const Vec2> points, std::span<const uint32_t> loop) {
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Vec2 a = points[loop[j]], b = points[loop[i]];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace

void CapTriangulator::Triangulate(std::span<const Vec2> points, std::span<const uint32_t> loopPoints,
                                  std::span<const uint32_t> loopStarts, std::vector<uint32_t>& triangles) {
    loops_.clear();
    for (size_t i = 0; i + 1 < loopStarts.size(); ++i) {
        Loop loop{loopStarts[i], loopStarts[i + 1] - loopStarts[i], 0.0, {}};
        if (loop.count < 3) continue;
        const auto indices = loopPoints.subspan(loop.first, loop.count);
        loop.rightmost = points[indices[0]];
        for (size_t k = 0, j = indices.size() - 1; k < indices.size(); j = k++) {
            const Vec2 a = points[indices[j]], b = points[indices[k]];
            loop.area += (double(a.x) * b.y - double(b.x) * a.y) * 0.5;
            if (b.x > loop.rightmost.x) loop.rightmost = b;
        }
        loops_.push_back(loop);
    }

    // A zero-area loop counts as outer: it still has to be closed, if only by flat triangles.
    for (Loop& hole : loops_) {
        if (hole.area >= 0) continue;
        for (size_t o = 0; o < loops_.size(); ++o) {
            const Loop& outer = loops_[o];
            if (outer.area < 0 || (hole.outer >= 0 && outer.area >= loops_[size_t(hole.outer)].area)) continue;
            if (InLoop(hole.rightmost, points, loopPoints.subspan(outer.first, outer.count))) hole.outer = int32_t(o);
        }
    }

    ringNode_.assign(points.size(), kNone);
    for (size_t o = 0; o < loops_.size(); ++o) {
        if (loops_[o].area < 0) continue;
        nodes_.clear();
        const uint32_t start = LinkLoop(loops_[o], points, loopPoints, 1.0f);
        uint32_t count = loops_[o].count;
        for (uint32_t n = 0; n < nodes_.size(); ++n) ringNode_[nodes_[n].point] = n;
        holes_.clear();
        for (size_t h = 0; h < loops_.size(); ++h)
            if (loops_[h].outer == int32_t(o)) holes_.push_back(uint32_t(h));
        // Rightmost first, so each bridge runs to the right without crossing a hole still to come.
        std::sort(holes_.begin(), holes_.end(),
                  [&](uint32_t a, uint32_t b) { return loops_[a].rightmost.x > loops_[b].rightmost.x; });
        for (uint32_t h : holes_) {
            const auto first = uint32_t(nodes_.size());
            uint32_t m = LinkLoop(loops_[h], points, loopPoints, 1.0f), at = kNone;
            // A hole that touches the ring at a point is joined there; any bridge would cross at it.
            for (uint32_t n = first; n < first + loops_[h].count && at == kNone; ++n)
                if (ringNode_[nodes_[n].point] != kNone) at = ringNode_[nodes_[n].point], m = n;
            count += loops_[h].count + Splice(at != kNone ? at : FindBridge(start, m), m);
            for (uint32_t n = first; n < nodes_.size(); ++n)
                if (ringNode_[nodes_[n].point] == kNone) ringNode_[nodes_[n].point] = n;
        }
        ClipEars(start, count, triangles);
        for (const Node& n : nodes_) ringNode_[n.point] = kNone;
    }

    // A hole with nothing around it only comes from a mesh that was not closed. Triangulated mirrored (so it
    // runs counter-clockwise) it faces the wrong way, but its edges are still closed.
    for (const Loop& hole : loops_) {
        if (hole.area >= 0 || hole.outer >= 0) continue;
        nodes_.clear();
        ClipEars(LinkLoop(hole, points, loopPoints, -1.0f), hole.count, triangles);
    }
}

// Links the loop's points into a ring of nodes; returns the rightmost node.
uint32_t CapTriangulator::LinkLoop(const Loop& loop, std::span<const Vec2> points, std::span<const uint32_t> loopPoints,
                                   float mirror) {
    const auto first = uint32_t(nodes_.size());
    uint32_t rightmost = first;
    for (uint32_t k = 0; k < loop.count; ++k) {
        const uint32_t point = loopPoints[loop.first + k];
        const Vec2 p{points[point].x * mirror, points[point].y};
        const uint32_t id = first + k;
        nodes_.push_back({p, point, k == 0 ? first + loop.count - 1 : id - 1, k + 1 == loop.count ? first : id + 1,
                          false, false, false});
        if (p.x > nodes_[rightmost].p.x) rightmost = id;
    }
    return rightmost;
}

// Whether the segment from node a towards b starts inside the polygon's angle at a.
bool CapTriangulator::LocallyInside(uint32_t a, Vec2 b) const {
    const Vec2 pa = nodes_[a].p, prev = nodes_[nodes_[a].prev].p, next = nodes_[nodes_[a].next].p;
    if (Orient(prev, pa, next) > 0) return Orient(pa, next, b) >= 0 && Orient(pa, b, prev) >= 0;
    return Orient(pa, prev, b) <= 0 || Orient(pa, b, next) <= 0;
}

// A node of the ring around outerStart that the hole's rightmost node sees: the nearest edge hit by a ray
// to the right, then the vertex within the triangle so formed that lies closest to the ray.
uint32_t CapTriangulator::FindBridge(uint32_t outerStart, uint32_t hole) const {
    const Vec2 m = nodes_[hole].p;
    double hitX = std::numeric_limits<double>::infinity();
    uint32_t edge = kNone;
    uint32_t a = outerStart;
    do {
        const Vec2 pa = nodes_[a].p, pb = nodes_[nodes_[a].next].p;
        // The outer ring runs counter-clockwise (merged holes clockwise): an edge the ray can enter through
        // from inside goes upward.
        if (pa.y <= m.y && m.y <= pb.y && pa.y < pb.y) {
            const double x = pa.x + (double(m.y) - pa.y) * (double(pb.x) - pa.x) / (double(pb.y) - pa.y);
            if (x >= m.x && x < hitX) {
                hitX = x;
                edge = a;
            }
        }
        a = nodes_[a].next;
    } while (a != outerStart);

    if (edge == kNone) {
        // Nothing to the right: the hole is not inside after all (rounding, or a mesh that was not closed).
        // The nearest node still gives a bridge that keeps every edge.
        uint32_t nearest = outerStart;
        float best = std::numeric_limits<float>::max();
        a = outerStart;
        do {
            const Vec2 d = nodes_[a].p - m;
            if (const float d2 = glm::dot(d, d); d2 < best) best = d2, nearest = a;
            a = nodes_[a].next;
        } while (a != outerStart);
        return nearest;
    }

    // The far end of the edge hit, or the vertex hit itself; nodes in the triangle so formed could hide it,
    // and of those the one closest to the ray is seen. Doubled bridge ends are told apart by their angle.
    const uint32_t edgeEnd = nodes_[edge].next;
    uint32_t far = nodes_[edge].p.x > nodes_[edgeEnd].p.x ? edge : edgeEnd;
    if (nodes_[edge].p.y == m.y)
        far = edge;
    else if (nodes_[edgeEnd].p.y == m.y)
        far = edgeEnd;
    const Vec2 pFar = nodes_[far].p;
    const Vec2 hit = nodes_[far].p.y == m.y ? pFar : Vec2{float(hitX), m.y};

    uint32_t best = kNone;
    double bestTan = std::numeric_limits<double>::infinity();
    a = outerStart;
    do {
        const Vec2 q = nodes_[a].p;
        if (q.x >= m.x && q.x <= pFar.x && InTriangle(m, hit, pFar, q) && LocallyInside(a, m)) {
            if (q == m) return a;
            const double tan = std::abs(double(q.y) - m.y) / (double(q.x) - m.x);
            if (best == kNone || tan < bestTan || (tan == bestTan && q.x < nodes_[best].p.x)) {
                bestTan = tan;
                best = a;
            }
        }
        a = nodes_[a].next;
    } while (a != outerStart);
    return best != kNone ? best : far;
}

// Joins ring b into ring a by a bridge a -> b, doubling both ends: ... a, b, ..., b', a', ... When a and b
// are one point (the hole touches the outer ring there) the rings are simply crossed over at it, as a
// bridge of no length would only add triangles with no area. Returns the number of nodes added.
uint32_t CapTriangulator::Splice(uint32_t a, uint32_t b) {
    const uint32_t an = nodes_[a].next, bn = nodes_[b].next;
    if (nodes_[a].point == nodes_[b].point) {
        nodes_[a].next = bn;
        nodes_[bn].prev = a;
        nodes_[b].next = an;
        nodes_[an].prev = b;
        return 0;
    }
    const auto a2 = uint32_t(nodes_.size()), b2 = a2 + 1;
    nodes_.push_back(nodes_[a]);
    nodes_.push_back(nodes_[b]);
    const uint32_t bp = nodes_[b].prev;
    nodes_[a].next = b;
    nodes_[b].prev = a;
    nodes_[a2].next = an;
    nodes_[an].prev = a2;
    nodes_[b2].next = a2;
    nodes_[a2].prev = b2;
    nodes_[bp].next = b2;
    nodes_[b2].prev = bp;
    return 2;
}

bool CapTriangulator::IsReflex(uint32_t n) const {
    return Orient(nodes_[nodes_[n].prev].p, nodes_[n].p, nodes_[nodes_[n].next].p) <= 0;
}

// Strictly convex, and no reflex node inside (only reflex nodes can be, in a simple polygon). The reflex
// list is sorted by x, so only the nodes under the triangle's span are looked at.
bool CapTriangulator::IsEar(uint32_t b) const {
    if (nodes_[b].reflex) return false;  // kept up to date as its neighbours change (Refresh)
    const uint32_t ia = nodes_[b].prev, ic = nodes_[b].next;
    const Vec2 a = nodes_[ia].p, pb = nodes_[b].p, c = nodes_[ic].p;
    const Vec2 lo = glm::min(a, glm::min(pb, c)), hi = glm::max(a, glm::max(pb, c));
    auto it = reflex_.begin() + std::ptrdiff_t(FirstReflexFrom(lo.x));
    for (; it != reflex_.end() && it->x <= hi.x; ++it) {
        if (it->x < lo.x) continue;
        const Node& n = nodes_[it->node];
        if (n.removed || !n.reflex || it->node == ia || it->node == b || it->node == ic) continue;
        if (n.p.y < lo.y || n.p.y > hi.y) continue;
        if (n.p == a || n.p == pb || n.p == c) continue;  // the other end of a bridge
        if (InTriangle(a, pb, c, n.p)) return false;
    }
    return true;
}

// Refreshes the node's reflex flag (its neighbours changed) and lists it when it has turned reflex, which
// only a forced clip can cause. Entries that turn convex or get clipped stay listed and are skipped.
void CapTriangulator::Refresh(uint32_t n) {
    Node& node = nodes_[n];
    node.reflex = IsReflex(n);
    if (!node.reflex || node.listed) return;
    node.listed = true;
    const Reflex entry{node.p.x, n};
    reflex_.insert(std::upper_bound(reflex_.begin(), reflex_.end(), entry,
                                    [](const Reflex& x, const Reflex& y) { return x.x < y.x; }),
                   entry);
    IndexReflex();
}

// Buckets over x into the sorted reflex list, so finding where an ear's span starts takes no search.
void CapTriangulator::IndexReflex() {
    bucketStart_.clear();
    if (reflex_.empty()) return;
    bucketLo_ = reflex_.front().x;
    const float span = reflex_.back().x - bucketLo_;
    const size_t buckets = reflex_.size();
    bucketScale_ = span > 0 ? float(buckets) / span : 0.0f;
    bucketStart_.resize(buckets + 1);
    size_t r = 0;
    for (size_t b = 0; b <= buckets; ++b) {
        const float from = bucketLo_ + float(b) / bucketScale_;
        while (r < reflex_.size() && (bucketScale_ == 0 ? b > 0 : reflex_[r].x < from)) ++r;
        bucketStart_[b] = uint32_t(r);
    }
}

// Where entries of the reflex list with x >= from begin, or a little before: the caller skips by x.
size_t CapTriangulator::FirstReflexFrom(float from) const {
    if (bucketStart_.empty() || !(from > bucketLo_)) return 0;
    const float b = (from - bucketLo_) * bucketScale_;
    const size_t last = bucketStart_.size() - 1;
    return bucketStart_[b < float(last) ? size_t(b) : last];
}

void CapTriangulator::ClipEars(uint32_t start, uint32_t count, std::vector<uint32_t>& triangles) {
    reflex_.clear();
    uint32_t n = start;
    do {
        Node& node = nodes_[n];
        node.reflex = IsReflex(n);
        node.listed = node.reflex;
        if (node.reflex) reflex_.push_back({node.p.x, n});
        n = node.next;
    } while (n != start);
    std::sort(reflex_.begin(), reflex_.end(), [](const Reflex& x, const Reflex& y) { return x.x < y.x; });
    IndexReflex();

    // Pass 0 clips true ears. A full round without one means float trouble: pass 1 then clips a flat node,
    // pass 2 the most convex node even if something lies inside it. Either keeps every loop edge.
    int pass = 0;
    uint32_t ear = start, sinceClip = 0;
    while (count > 3) {
        const uint32_t a = nodes_[ear].prev, c = nodes_[ear].next;
        bool clip = false;
        if (pass == 0)
            clip = IsEar(ear);
        else if (pass == 1)
            clip = Orient(nodes_[a].p, nodes_[ear].p, nodes_[c].p) == 0;
        else
            clip = true;

        if (!clip) {
            ear = c;
            if (++sinceClip < count) continue;
            sinceClip = 0;
            if (++pass == 2) {
                double most = -std::numeric_limits<double>::infinity();
                n = c;
                do {
                    const double o = Orient(nodes_[nodes_[n].prev].p, nodes_[n].p, nodes_[nodes_[n].next].p);
                    if (o > most) most = o, ear = n;
                    n = nodes_[n].next;
                } while (n != c);
            }
            continue;
        }

        triangles.insert(triangles.end(), {nodes_[a].point, nodes_[ear].point, nodes_[c].point});
        nodes_[ear].removed = true;
        nodes_[a].next = c;
        nodes_[c].prev = a;
        --count;
        // Clipping only shrinks the neighbours' angles, except after a forced clip: recheck them.
        Refresh(a);
        Refresh(c);
        ear = nodes_[c].next;  // stepping past c keeps the triangles from fanning out of one corner
        sinceClip = 0;
        pass = 0;
    }
    const uint32_t a = nodes_[ear].prev, c = nodes_[ear].next;
    triangles.insert(triangles.end(), {nodes_[a].point, nodes_[ear].point, nodes_[c].point});
}

}  // namespace chiselry

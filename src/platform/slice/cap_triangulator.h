#pragma once
// Triangulates the faces a cut leaves open: polygons with holes on a plane, given as loops of 2D points.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"

namespace chiselry {

class CapTriangulator {
public:
    // `points` are 2D positions by point index. Loop i is loopPoints[loopStarts[i] .. loopStarts[i + 1]), in
    // order; outer boundaries run counter-clockwise, holes clockwise, and each hole joins the smallest outer
    // loop around it (so islands inside holes work). Appends triangles, three point indices each, that use
    // every loop edge exactly once and in its own direction: the triangles close the loops exactly, which is
    // what keeps a cut piece watertight. For the same reason no point is ever dropped, not even a collinear
    // one. A loop of fewer than three points is skipped.
    void Triangulate(std::span<const Vec2> points, std::span<const uint32_t> loopPoints,
                     std::span<const uint32_t> loopStarts, std::vector<uint32_t>& triangles);

private:
    struct Node {
        Vec2 p;
        uint32_t point;
        uint32_t prev, next;
        bool removed;
        bool listed;  // in reflex_
        bool reflex;  // as of the last change of its neighbours
    };
    struct Loop {
        uint32_t first, count;
        double area;
        Vec2 rightmost;      // the loop's point with the greatest x
        int32_t outer = -1;  // for a hole: the loop it belongs to
    };

    uint32_t LinkLoop(const Loop& loop, std::span<const Vec2> points, std::span<const uint32_t> loopPoints,
                      float mirror);
    [[nodiscard]] uint32_t FindBridge(uint32_t outerStart, uint32_t hole) const;
    uint32_t Splice(uint32_t a, uint32_t b);
    void ClipEars(uint32_t start, uint32_t count, std::vector<uint32_t>& triangles);
    [[nodiscard]] bool IsEar(uint32_t b) const;
    void Refresh(uint32_t n);
    void IndexReflex();
    [[nodiscard]] size_t FirstReflexFrom(float x) const;
    [[nodiscard]] bool LocallyInside(uint32_t a, Vec2 b) const;
    [[nodiscard]] bool IsReflex(uint32_t n) const;

    std::vector<Loop> loops_;
    std::vector<uint32_t> holes_;
    std::vector<Node> nodes_;
    std::vector<uint32_t> ringNode_;  // per point: a node of the ring being built that stands on it
    struct Reflex {
        float x;
        uint32_t node;
    };
    std::vector<Reflex> reflex_;         // nodes that may lie inside an ear, by x; stale entries are skipped
    std::vector<uint32_t> bucketStart_;  // per bucket of x: its first entry in reflex_
    float bucketLo_ = 0, bucketScale_ = 0;
};

}  // namespace chiselry

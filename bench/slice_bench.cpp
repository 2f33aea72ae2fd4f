// The mesh slicer on a closed, non-convex blob of 20,480 triangles with normals and uvs (an icosphere pushed in
// and out by smooth noise): one capped cut into both pieces, and a whole shatter of 31 cuts as the shatter
// makes them (planes through the object's origin in random directions; first the whole blob, then random
// earlier pieces, a cut piece staying eligible; seeded, so every run and every peer gets the same planes).
//
// Built three times from this file. bench_slice_bench measures ours. With -DCHISELRY_BENCH_PEERS=ON, where
// the libraries are installed, bench_slice_cgal and bench_slice_vtk make the same cuts with CGAL's
// Polygon_mesh_processing::clip (clip_volume on; it keeps one side, so it runs once per side, each on a
// copy) and with VTK's vtkPolyDataPlaneClipper (capping on, run once per side, normals and uvs carried as
// point data; in the shatter each piece is the clipped part appended to its cap and welded by
// vtkCleanPolyData, so it can be cut again). VTK spreads its work over threads unless
// VTK_SMP_BACKEND_IN_USE=Sequential. Converting the blob into a peer's own structure happens once, outside
// the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "alloc_counter.h"
#include "platform/mesh.h"
#include "platform/random.h"
#include "platform/slice/mesh_slicer.h"

#if defined(SLICE_PEER_CGAL)
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>
#elif defined(SLICE_PEER_VTK)
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataPlaneClipper.h>
#include <vtkSmartPointer.h>
#endif

namespace chiselry {
namespace {

// ---------------------------------------------------------------- the blob

Mesh Blob(int subdivisions = 5) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                               4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                               6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (Vec3& p : v) p = glm::normalize(p);
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto middle = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            auto [it, added] = mid.emplace(key, uint32_t(v.size()));
            if (added) v.push_back(glm::normalize(v[a] + v[b]));
            return it->second;
        };
        std::vector<uint32_t> next;
        for (size_t i = 0; i < f.size(); i += 3) {
            const uint32_t a = f[i], b = f[i + 1], c = f[i + 2], ab = middle(a, b), bc = middle(b, c),
                           ca = middle(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f.swap(next);
    }
    Mesh m;
    m.name = "blob";
    for (const Vec3& d : v) {
        const float r = 1 + 0.18f * std::sin(3 * d.x + 1) * std::sin(4 * d.y + 2) * std::sin(5 * d.z + 0.5f) +
                        0.05f * std::sin(11 * d.x + 7 * d.z);
        m.positions.push_back(d * r);
        m.uv0.push_back({0.5f + std::atan2(d.z, d.x) / 6.2831853f, 0.5f + std::asin(d.y) / 3.1415927f});
    }
    // Outward winding for cross(b - a, c - a).
    m.submeshes.push_back(f);
    double volume = 0;
    for (size_t i = 0; i < f.size(); i += 3)
        volume += glm::dot(m.positions[f[i]], glm::cross(m.positions[f[i + 1]], m.positions[f[i + 2]]));
    if (volume < 0)
        for (size_t i = 0; i < f.size(); i += 3) std::swap(m.submeshes[0][i + 1], m.submeshes[0][i + 2]);
    m.RecalculateNormals();
    return m;
}

const SlicePlane kOneCut{{0.05f, 0.02f, -0.03f}, {0.3f, 1.0f, 0.2f}};

// The shatter's choices: which earlier piece (never the newest while there are two or more) and which plane.
// `cut` slices a piece (index -1: the whole object) and returns how many pieces it made.
template <class Cut>
int Shatter(uint64_t seed, Cut&& cut) {
    Random random(seed);
    int pieces = 0;
    for (int i = 0; i < 31; ++i) {
        const int k = pieces == 0 ? -1 : random.Range(0, pieces - 1);
        pieces += cut(k, glm::normalize(random.InsideUnitSphere()));
    }
    return pieces;
}

#if !defined(SLICE_PEER_CGAL) && !defined(SLICE_PEER_VTK)

// Cut after cut into the same pieces, as a shatter that keeps its buffers would: once warm, no allocation.
void BM_OurCappedCut(benchmark::State& state) {
    const Mesh blob = Blob();
    MeshSlicer slicer;
    SlicedMesh pieces;
    const auto cut = [&] {
        const bool made = slicer.Slice(blob, kOneCut, pieces);
        benchmark::DoNotOptimize(made);
    };
    for (int i = 0; i < 3; ++i) cut();
    for (auto _ : state) cut();
    state.counters["triangles"] = double(blob.triangleCount());
    state.counters["allocs/cut"] = bench::AllocationsPerCall(20, cut);
}
BENCHMARK(BM_OurCappedCut)->Unit(benchmark::kMicrosecond);

void BM_OurShatter(benchmark::State& state) {
    const Mesh blob = Blob();
    MeshSlicer slicer;
    int made = 0;
    for (auto _ : state) {
        std::vector<Mesh> pieces;
        made = Shatter(1, [&](int k, Vec3 normal) {
            auto cut = slicer.Slice(k < 0 ? blob : pieces[size_t(k)], {{0, 0, 0}, normal});
            if (!cut) return 0;
            pieces.push_back(std::move(cut->above));
            pieces.push_back(std::move(cut->below));
            return 2;
        });
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = made;
}
BENCHMARK(BM_OurShatter)->Unit(benchmark::kMillisecond);

#elif defined(SLICE_PEER_CGAL)

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

SurfaceMesh ToSurfaceMesh(const Mesh& m) {
    SurfaceMesh out;
    std::vector<SurfaceMesh::Vertex_index> v;
    for (const Vec3& p : m.positions) v.push_back(out.add_vertex({p.x, p.y, p.z}));
    const auto& f = m.submeshes[0];
    for (size_t i = 0; i < f.size(); i += 3) out.add_face(v[f[i]], v[f[i + 1]], v[f[i + 2]]);
    return out;
}

// Both pieces, closed, or nothing when either side is empty.
std::optional<std::pair<SurfaceMesh, SurfaceMesh> > CgalCut(const SurfaceMesh& whole, Vec3 point, Vec3 normal) {
    const Kernel::Plane_3 below(Kernel::Point_3(point.x, point.y, point.z),
                                Kernel::Vector_3(normal.x, normal.y, normal.z));
    std::pair<SurfaceMesh, SurfaceMesh> pieces{whole, whole};
    PMP::clip(pieces.first, below.opposite(), CGAL::parameters::clip_volume(true));  // clip keeps the negative side
    PMP::clip(pieces.second, below, CGAL::parameters::clip_volume(true));
    if (pieces.first.number_of_faces() == 0 || pieces.second.number_of_faces() == 0) return std::nullopt;
    pieces.first.collect_garbage();
    pieces.second.collect_garbage();
    return pieces;
}

void BM_CgalCappedCut(benchmark::State& state) {
    const SurfaceMesh blob = ToSurfaceMesh(Blob());
    for (auto _ : state) {
        auto pieces = CgalCut(blob, kOneCut.point, kOneCut.normal);
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_CgalCappedCut)->Unit(benchmark::kMillisecond);

void BM_CgalShatter(benchmark::State& state) {
    const SurfaceMesh blob = ToSurfaceMesh(Blob());
    int made = 0;
    for (auto _ : state) {
        std::vector<SurfaceMesh> pieces;
        made = Shatter(1, [&](int k, Vec3 normal) {
            auto cut = CgalCut(k < 0 ? blob : pieces[size_t(k)], {0, 0, 0}, normal);
            if (!cut) return 0;
            pieces.push_back(std::move(cut->first));
            pieces.push_back(std::move(cut->second));
            return 2;
        });
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = made;
}
BENCHMARK(BM_CgalShatter)->Unit(benchmark::kMillisecond);

#elif defined(SLICE_PEER_VTK)

// With the blob's normals and uvs as point data, which the clipper interpolates at cut edges as ours does.
vtkSmartPointer<vtkPolyData> ToPolyData(const Mesh& m) {
    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> normals, uvs;
    normals->SetNumberOfComponents(3);
    uvs->SetNumberOfComponents(2);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        points->InsertNextPoint(m.positions[i].x, m.positions[i].y, m.positions[i].z);
        normals->InsertNextTuple3(m.normals[i].x, m.normals[i].y, m.normals[i].z);
        uvs->InsertNextTuple2(m.uv0[i].x, m.uv0[i].y);
    }
    vtkNew<vtkCellArray> polys;
    const auto& f = m.submeshes[0];
    for (size_t i = 0; i < f.size(); i += 3) {
        const vtkIdType tri[3] = {f[i], f[i + 1], f[i + 2]};
        polys->InsertNextCell(3, tri);
    }
    auto out = vtkSmartPointer<vtkPolyData>::New();
    out->SetPoints(points);
    out->SetPolys(polys);
    out->GetPointData()->SetNormals(normals);
    out->GetPointData()->SetTCoords(uvs);
    return out;
}

// One side, clipped and capped: the clipped part and its cap, as the clipper gives them.
std::pair<vtkSmartPointer<vtkPolyData>, vtkSmartPointer<vtkPolyData> > VtkSide(vtkPolyData* whole, Vec3 point,
                                                                               Vec3 normal) {
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(point.x, point.y, point.z);
    plane->SetNormal(normal.x, normal.y, normal.z);
    vtkNew<vtkPolyDataPlaneClipper> clipper;
    clipper->SetInputData(whole);
    clipper->SetPlane(plane);
    clipper->CappingOn();
    clipper->Update();
    return {clipper->GetOutput(), clipper->GetCap()};
}

// A piece that can be cut again: the clipped part and its cap in one welded mesh.
vtkSmartPointer<vtkPolyData> Joined(
    const std::pair<vtkSmartPointer<vtkPolyData>, vtkSmartPointer<vtkPolyData> >& side) {
    vtkNew<vtkAppendPolyData> append;
    append->AddInputData(side.first);
    append->AddInputData(side.second);
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(append->GetOutputPort());
    clean->PointMergingOn();
    clean->Update();
    return clean->GetOutput();
}

void BM_VtkCappedCut(benchmark::State& state) {
    const vtkSmartPointer<vtkPolyData> blob = ToPolyData(Blob());
    for (auto _ : state) {
        auto above = VtkSide(blob, kOneCut.point, kOneCut.normal);
        auto below = VtkSide(blob, kOneCut.point, -kOneCut.normal);
        benchmark::DoNotOptimize(above);
        benchmark::DoNotOptimize(below);
    }
}
BENCHMARK(BM_VtkCappedCut)->Unit(benchmark::kMicrosecond);

void BM_VtkShatter(benchmark::State& state) {
    const vtkSmartPointer<vtkPolyData> blob = ToPolyData(Blob());
    int made = 0;
    for (auto _ : state) {
        std::vector<vtkSmartPointer<vtkPolyData> > pieces;
        made = Shatter(1, [&](int k, Vec3 normal) {
            vtkPolyData* whole = k < 0 ? blob.Get() : pieces[size_t(k)].Get();
            auto above = VtkSide(whole, {0, 0, 0}, normal);
            auto below = VtkSide(whole, {0, 0, 0}, -normal);
            if (above.first->GetNumberOfPolys() == 0 || below.first->GetNumberOfPolys() == 0) return 0;
            pieces.push_back(Joined(above));
            pieces.push_back(Joined(below));
            return 2;
        });
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = made;
}
BENCHMARK(BM_VtkShatter)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
}  // namespace chiselry

/*
 * Turns a model description into a scene of nodes and meshes, plus the template JSON that refers
 * to those nodes by path. Builder::Build fixes the order: the stand, the figure and its painted
 * parts, the block's chunks, then the template with the view nodes it needs. The steps append to
 * the one BuiltModel in out_ and leave node indices in sections_ and partNodes_ for later steps.
 * SortDepthFirst renumbers the nodes at the very end. A figure or section count that does not work
 * out throws an AssetError naming the field.
 */
#include "tools/model_builder.h"

#include "content/model_settings_json.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/json_fields.h"
#include "platform/random.h"
#include "tools/block_chunks.h"
#include "tools/figure_shapes.h"
#include "tools/figure_surface.h"
#include "tools/uv_charts.h"

namespace chiselry::tools {
namespace {

constexpr int kBarkShades = 5;
constexpr float kFigureMargin = 0.04f;  // the figure keeps this far inside the block's faces

MaterialRef MakeMaterial(const std::string& name, Color color, float smoothness = 0.2f) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->smoothness = smoothness;
    return m;
}

// Brightness scales all three channels, then warmth moves red up and blue down; alpha stays. (0.5,
// 0.4, 0.3) at brightness 1.1 and warmth 0.03 becomes (0.58, 0.44, 0.30).
Color Shade(Color c, float brightness, float warmth) {
    auto clamp = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    return {clamp(c.r * brightness + warmth), clamp(c.g * brightness), clamp(c.b * brightness - warmth), c.a};
}

// A stack of upright cylinders: (radius, height) from the bottom up.
Mesh Stand(const std::string& name, const std::vector<std::pair<float, float>>& tiers) {
    Mesh m;
    m.name = name;
    m.submeshes.emplace_back();
    // Each tier starts where the last one ended: the pedestal's 0.15, 0.9 and 0.15 add up to a
    // height of 1.2.
    float y = 0;
    for (const auto& [radius, height] : tiers) {
        Shape s;
        s.kind = Shape::Kind::Cone;
        s.points = {{0, y, 0}, {0, y + height, 0}};
        s.radius = s.tipRadius = radius;
        AppendShape(s, m);
        y += height;
    }
    return m;
}

// Good for one Build, since the result is moved out at the end. d_ is only a reference, so the
// description must outlive the Builder.
class Builder {
public:
    explicit Builder(const ModelDescription& d) : d_(d) {}

    BuiltModel Build() {
        GltfScene& s = out_.scene;
        s.file = d_.name + ".gltf";
        // The root has to be node 0, where SortDepthFirst starts its walk.
        const int root = Add(-1, d_.name);
        const int views = Add(root, "views");
        const MaterialRef stone = MakeMaterial("pedestal", {0.84f, 0.82f, 0.78f, 1}, 0.4f);
        const MaterialRef dark = MakeMaterial("turntable", {0.32f, 0.22f, 0.15f, 1}, 0.5f);
        const int pedestal = Add(root, "pedestal", Vec3(0), kIdentity,
                                 AddMesh(Stand("pedestal", {{1.5f, 0.15f}, {1.2f, 0.9f}, {1.5f, 0.15f}}), {stone}));
        const int turntable = Add(root, "turntable", {0, kPedestalHeight, 0}, kIdentity,
                                  AddMesh(Stand("turntable", {{1.75f, kTurntableHeight}}), {dark}));
        const Vec3 blockBase{0, kTurntableHeight, 0};
        // Added before AddParts, which hangs the part nodes beneath it. The node exists even when
        // AddFigure returns -1 and it has no mesh of its own.
        out_.figureNode = Add(turntable, "figure", blockBase, kIdentity, AddFigure());
        AddParts();
        out_.woodBlockNode = Add(turntable, "woodBlock", blockBase);
        AddChunks();
        if (d_.photoFocus) Add(turntable, "photoFocus", blockBase + d_.photoFocusPoint);

        // Paths go into the template as text, so they outlast the renumbering in SortDepthFirst,
        // which keeps names and parentage.
        nlohmann::ordered_json& t = out_.templateJson;
        t["gltf"] = s.file;
        WriteModelSettings(d_.settings, t);
        t["basePos"] = "turntable";
        t["pedestal"] = s.PathOf(pedestal);
        t["woodBlock"] = s.PathOf(out_.woodBlockNode);
        t["animalModels"] = nlohmann::ordered_json::array({s.PathOf(out_.figureNode)});
        t["trunks"] = nlohmann::ordered_json::array();
        // One stop of the turntable for each section. With 4 sections the step is 90 degrees, and
        // section 1 is reached by turning -90.
        const float step = 360.0f / static_cast<float>(d_.sections);
        for (int k = 0; k < d_.sections; ++k) {
            const std::string index = std::to_string(k);
            const int rot = Add(views, "rot" + index, Vec3(0), EulerToQuat({0, Wrap(-step * static_cast<float>(k)), 0}));
            // Alternating sides, so the chisel visibly travels when the turntable turns.
            const float x = k % 2 == 0 ? 1.0f : -1.0f;
            // The views hang from the root, not from the turntable, so this height has to include
            // the pedestal and the turntable before half the block is added.
            const int rest = Add(views, "chisel" + index, {x, kPedestalHeight + kTurntableHeight + d_.blockSize.y * 0.5f, kChiselDepth});
            // sections_ is filled by AddChunks, so that call has to come first.
            t["trunks"].push_back({{"node", s.PathOf(sections_[static_cast<size_t>(k)])},
                                   {"destRot", s.PathOf(rot)},
                                   {"destChiselPos", s.PathOf(rest)}});
        }
        if (d_.photoFocus) t["cameraScreenFocusPoint"] = "turntable/photoFocus";
        WriteColouring(views);
        // Has to match the name of the cut material made in AddChunks.
        t["shatMat"] = "crossSection";
        t["chips"] = Chips();
        // Last, because the indices in sections_, partNodes_ and the locals above are out of date
        // afterwards.
        SortDepthFirst();
        return std::move(out_);
    }

private:
    static float Wrap(float degrees) { return Repeat(degrees, 360); }

    // The parent must already exist; -1 makes a root, and mesh -1 a node without a mesh. Callers
    // keep the index rather than a reference, since push_back can move the nodes.
    int Add(int parent, const std::string& name, Vec3 position = Vec3(0), Quat rotation = kIdentity, int mesh = -1) {
        GltfScene& s = out_.scene;
        GltfNode n;
        n.name = name;
        n.parent = parent;
        n.position = position;
        n.rotation = rotation;
        n.mesh = mesh;
        s.nodes.push_back(n);
        const int index = static_cast<int>(s.nodes.size() - 1);
        if (parent >= 0) s.nodes[static_cast<size_t>(parent)].children.push_back(index);
        return index;
    }

    // Materials go with the mesh's submeshes by position, so the caller must build both in the
    // same order.
    int AddMesh(Mesh mesh, std::vector<MaterialRef> materials) {
        GltfScene& s = out_.scene;
        s.meshes.push_back({std::make_shared<Mesh>(std::move(mesh)), std::move(materials)});
        return static_cast<int>(s.meshes.size() - 1);
    }

    // The figure's own mesh: the shapes of no part; none when every shape belongs to one. A statue's
    // colours are tones of its wood or stone, drawn matt with the grain.
    int AddFigure() {
        // One material for each colour of the description, used or not, so a shape's colour index
        // is also its slot.
        std::vector<MaterialRef> materials;
        for (const auto& c : d_.colors) {
            materials.push_back(MakeMaterial(c.name, c.color, d_.material == Grain::None ? 0.45f : 0.12f));
            materials.back()->grain = d_.material;
        }
        std::vector<Shape> own;
        for (const Shape& shape : d_.figure)
            if (shape.part.empty()) own.push_back(shape);
        if (own.empty()) return -1;
        Mesh mesh = Carve(own, static_cast<int>(materials.size()));
        mesh.name = "figure";
        CheckInsideBlock(mesh.bounds());
        // CheckCharts measures the uv1 layout, so it has to follow LayOutUv1.
        LayOutUv1(mesh);
        CheckCharts(mesh, "figure");
        return AddMesh(std::move(mesh), std::move(materials));
    }

    // The shapes that are no detail as one smooth surface, cut into a piece a shape; the details as they are.
    static Mesh Carve(const std::vector<Shape>& shapes, int submeshes) {
        std::vector<Shape> body;
        for (const Shape& shape : shapes)
            if (!shape.detail) body.push_back(shape);
        Mesh mesh = body.empty() ? Mesh{} : PiecesByShape(SmoothUnion(body), body, submeshes);
        // Gives every material slot a submesh before the details are added, even when there is no
        // body at all.
        mesh.submeshes.resize(static_cast<size_t>(submeshes));
        for (const Shape& shape : shapes)
            if (shape.detail) AppendShape(shape, mesh);
        return mesh;
    }

    void CheckCharts(const Mesh& mesh, const std::string& what) const {
        if (const int overlap = OverlappingUv1Texels(mesh, 256); overlap > 0)
            throw AssetError(d_.file + ": field 'figure': the uv1 charts of " + what + " overlap on " + std::to_string(overlap) +
                             " texels of 256 x 256");
    }

    // One node a painted part, beneath the figure: the shapes to paint on slot 1 in bare wood, the slot the
    // paint goes on, and its details in their own colours on the other slots (the first colour on slot 0).
    // A piece comes out of the block as bare wood, so the colour is the player's work.
    void AddParts() {
        // Parts come in the order the figure first names them, which fixes the order of their
        // nodes.
        std::vector<std::string> names;
        for (const Shape& shape : d_.figure)
            if (!shape.part.empty() && std::find(names.begin(), names.end(), shape.part) == names.end()) names.push_back(shape.part);
        for (const std::string& name : names) {
            std::vector<int> detailColors;  // figure colour of slot 0, 2, 3, ...
            for (const Shape& shape : d_.figure)
                if (shape.part == name && shape.detail && std::find(detailColors.begin(), detailColors.end(), shape.color) == detailColors.end())
                    detailColors.push_back(shape.color);
            bool wood = false;
            std::vector<Shape> shapes;
            // A copy, because the colour is rewritten from an index into the figure's colours to a
            // slot of this part's mesh.
            for (Shape shape : d_.figure) {
                if (shape.part != name) continue;
                wood = wood || !shape.detail;
                if (shape.detail) {
                    // Slot 1 is taken by the wood, so later colours move up by one: detail colours
                    // 4, 1 and 6 go to slots 0, 2 and 3.
                    const auto k = static_cast<int>(std::find(detailColors.begin(), detailColors.end(), shape.color) - detailColors.begin());
                    shape.color = k == 0 ? 0 : k + 1;
                } else {
                    shape.color = 1;
                }
                shapes.push_back(shape);
            }
            // Checked before the mesh is built: without a detail colour, detail(0) below would
            // index an empty list, and without wood slot 1 would have nothing to paint.
            if (detailColors.empty() || !wood)
                throw AssetError(d_.file + ": field 'figure': part '" + name +
                                 "' needs at least one detail shape (\"detail\": true) and one shape to paint");
            // One slot for each detail colour plus one for the wood: three detail colours make
            // four slots.
            Mesh mesh = Carve(shapes, static_cast<int>(std::max<size_t>(2, detailColors.size() + 1)));
            mesh.name = name;
            CheckInsideBlock(mesh.bounds());
            LayOutUv1(mesh);
            CheckCharts(mesh, "part '" + name + "'");
            std::vector<MaterialRef> materials;
            auto detail = [&](size_t k) {
                const auto& c = d_.colors[static_cast<size_t>(detailColors[k])];
                return MakeMaterial(name + " " + c.name, c.color, 0.45f);
            };
            materials.push_back(detail(0));
            materials.push_back(MakeMaterial(name + " wood", d_.cut, 0.3f));
            for (size_t k = 1; k < detailColors.size(); ++k) materials.push_back(detail(k));
            const int m = AddMesh(std::move(mesh), std::move(materials));
            partNodes_.emplace_back(name, Add(out_.figureNode, name, Vec3(0), kIdentity, m));
        }
    }

    // `field` serves only the message, so that it points at the entry with the unknown name.
    int PartNode(const std::string& part, const std::string& field) const {
        for (const auto& [name, node] : partNodes_)
            if (name == part) return node;
        throw AssetError(d_.file + ": field '" + field + "': no figure shape names the part '" + part + "'");
    }

    // Comes after AddParts, which fills partNodes_. Both template keys are optional: a description
    // without sprayed parts or paint steps gets no such key rather than an empty list.
    void WriteColouring(int views) {
        nlohmann::ordered_json& t = out_.templateJson;
        GltfScene& s = out_.scene;
        if (!d_.sprayedParts.empty()) {
            t["sprayedParts"] = nlohmann::ordered_json::array();
            for (size_t i = 0; i < d_.sprayedParts.size(); ++i) {
                const auto& use = d_.sprayedParts[i];
                t["sprayedParts"].push_back({{"node", s.PathOf(PartNode(use.part, "sprayedParts[" + std::to_string(i) + "].part"))},
                                             {"textureCoveragePercent", use.textureCoveragePercent},
                                             {"inSprayTotalWeight", use.inSprayTotalWeight}});
            }
        }
        if (d_.paintSteps.empty()) return;
        t["paintSteps"] = nlohmann::ordered_json::array();
        for (size_t k = 0; k < d_.paintSteps.size(); ++k) {
            const auto& step = d_.paintSteps[k];
            const std::string index = std::to_string(k);
            // The poses of a step are stored as nodes beneath the views and carry its number: step
            // 0 has paint0Turn, paint0Camera and paint0Brush.
            const int base = Add(views, "paint" + index + "Turn", Vec3(0), EulerToQuat({0, Wrap(step.turn), 0}));
            const int camera = Add(views, "paint" + index + "Camera", step.camera, EulerToQuat(step.cameraRotation));
            const int brush = Add(views, "paint" + index + "Brush", step.brush, EulerToQuat(step.brushRotation));
            nlohmann::ordered_json parts = nlohmann::ordered_json::array();
            for (size_t i = 0; i < step.parts.size(); ++i)
                parts.push_back({{"node", s.PathOf(PartNode(step.parts[i].part, "paintSteps[" + index + "].parts[" + std::to_string(i) + "].part"))},
                                 {"textureCoveragePercent", step.parts[i].textureCoveragePercent}});
            const Color c = step.brushColor;
            t["paintSteps"].push_back({{"baseRotation", s.PathOf(base)},
                                       {"cameraPosition", s.PathOf(camera)},
                                       {"brushInitialPos", s.PathOf(brush)},
                                       {"brushColor", {c.r, c.g, c.b, c.a}},
                                       {"brushSize", step.brushSize},
                                       {"parts", std::move(parts)}});
        }
    }

    // The block is centred on x and z but stands on y = 0. In a block 2 wide and 3 high the figure
    // must stay within -0.96 to 0.96 sideways and 0.04 to 2.96 upwards.
    void CheckInsideBlock(const Bounds& b) const {
        const Vec3 half = 0.5f * d_.blockSize;
        if (b.min.x < -half.x + kFigureMargin || b.max.x > half.x - kFigureMargin || b.min.z < -half.z + kFigureMargin ||
            b.max.z > half.z - kFigureMargin || b.min.y < kFigureMargin || b.max.y > d_.blockSize.y - kFigureMargin)
            throw AssetError(d_.file + ": field 'figure': the figure reaches out of the block (figure from " +
                             Text(b.min) + " to " + Text(b.max) + ", block size " + Text(d_.blockSize) + ")");
    }

    static std::string Text(Vec3 v) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "[%.2f, %.2f, %.2f]", double(v.x), double(v.y), double(v.z));
        return buffer;
    }

    void AddChunks() {
        BlockCut cut = CutBlock(d_.blockSize, d_.chunks, d_.seed);
        out_.volumeError = cut.volumeError;

        // A generator apart from the one for the cut but derived from the same seed, so equal
        // descriptions give equal colours. Its draws follow a fixed order, first the shades, then
        // one for each chunk; an extra draw in between shifts those after it.
        Random random(d_.seed ^ 0x9e3779b97f4a7c15ULL);
        std::vector<MaterialRef> bark;
        for (int i = 0; i < kBarkShades; ++i) {
            const float brightness = random.Range(0.88f, 1.1f), warmth = random.Range(-0.03f, 0.03f);
            bark.push_back(MakeMaterial("wood" + std::to_string(i), Shade(d_.bark, brightness, warmth)));
        }
        const MaterialRef crossSection = MakeMaterial("crossSection", d_.cut);

        const float step = 360.0f / static_cast<float>(d_.sections);
        out_.sectionSizes.assign(static_cast<size_t>(d_.sections), 0);
        for (int k = 0; k < d_.sections; ++k) sections_.push_back(Add(out_.woodBlockNode, "section" + std::to_string(k)));
        for (Chunk& chunk : cut.chunks) {
            // Sector k is centred on the side that faces -z once the turntable has turned by -k steps.
            const float angle = glm::degrees(std::atan2(chunk.center.x, chunk.center.z));
            // Wrap keeps the quotient from going negative, and the remainder closes the circle.
            // With 4 sections, a chunk at 170 degrees gives -10, wrapped to 350; 350 / 90 rounds
            // to 4, which is section 0 again.
            const int k = static_cast<int>(std::lround(Wrap(angle - 180) / step)) % d_.sections;
            // A reference: count++ below both numbers the chunk and grows the section's size, so
            // section 2 starts with chunk2_00.
            int& count = out_.sectionSizes[static_cast<size_t>(k)];
            char name[32];
            std::snprintf(name, sizeof name, "chunk%d_%02d", k, count++);
            chunk.mesh.name = name;
            const MaterialRef& wood = bark[static_cast<size_t>(random.Index(kBarkShades))];
            const int mesh = AddMesh(std::move(chunk.mesh), {wood, crossSection});
            Add(sections_[static_cast<size_t>(k)], name, chunk.center, kIdentity, mesh);
        }
        // Chunks go to sections by direction, not by number, so a section can end up empty; that
        // shows only after the loop.
        for (int k = 0; k < d_.sections; ++k)
            if (out_.sectionSizes[static_cast<size_t>(k)] == 0)
                throw AssetError(d_.file + ": field 'block.sections': section " + std::to_string(k) +
                                 " got no chunks; use more chunks or fewer sections");
    }

    nlohmann::ordered_json Chips() const {
        auto chip = [](const std::string& name, Vec3 size, Color c, float mass) {
            return nlohmann::ordered_json{{"name", name},
                                          {"size", {size.x, size.y, size.z}},
                                          {"color", {c.r, c.g, c.b, c.a}},
                                          {"mass", mass}};
        };
        // Large chips are scaled up 2.5 to 3 times when they fly off, and heavier so they do not fly as far.
        return {{"small", {chip("chip0", {0.09f, 0.06f, 0.07f}, d_.bark, 3), chip("chip1", {0.07f, 0.05f, 0.08f}, d_.cut, 3)}},
                {"large", {chip("chipLarge0", {0.08f, 0.06f, 0.05f}, d_.bark, 5), chip("chipLarge1", {0.06f, 0.07f, 0.05f}, d_.cut, 5)}}};
    }

    // Nodes were added as the tree took shape; a file reads best, and loads the same, depth first.
    void SortDepthFirst() {
        GltfScene& s = out_.scene;
        // `order` lists old indices in their new order, and newIndex is its inverse. If root 0 has
        // children 1 and 2, and 3 hangs under 1, the order is 0, 1, 3, 2, so old node 3 becomes 2
        // and old node 2 becomes 3.
        std::vector<int> order, newIndex(s.nodes.size());
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            newIndex[static_cast<size_t>(n)] = static_cast<int>(order.size());
            order.push_back(n);
            const auto& children = s.nodes[static_cast<size_t>(n)].children;
            // Pushed in reverse, so the first child is popped first and siblings keep their order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        std::vector<GltfNode> sorted;
        for (int n : order) {
            GltfNode node = s.nodes[static_cast<size_t>(n)];
            if (node.parent >= 0) node.parent = newIndex[static_cast<size_t>(node.parent)];
            for (int& c : node.children) c = newIndex[static_cast<size_t>(c)];
            sorted.push_back(std::move(node));
        }
        s.nodes = std::move(sorted);
        // These two leave with the result, so they must follow the new numbering; mesh indices are
        // unaffected.
        out_.figureNode = newIndex[static_cast<size_t>(out_.figureNode)];
        out_.woodBlockNode = newIndex[static_cast<size_t>(out_.woodBlockNode)];
    }

    const ModelDescription& d_;
    BuiltModel out_;
    // The node of each section, by section number, as numbered before SortDepthFirst.
    std::vector<int> sections_;
    std::vector<std::pair<std::string, int>> partNodes_;
};

}  // namespace

BuiltModel BuildModel(const ModelDescription& d) { return Builder(d).Build(); }

}  // namespace chiselry::tools

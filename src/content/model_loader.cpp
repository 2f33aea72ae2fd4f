/*
 * Turns a model folder into a template that can be built many times. The folder is read and
 * checked once into a ModelData, and the template's recipe holds that data and grows a node tree
 * from it on each call. Build works in stages that rely on one another: nodes and renderers first,
 * then the references stored as indices, then colliders, painted parts and paint steps. The
 * functions at the end list the folders, load them in name order and collect refusals beside the
 * templates that loaded, so one bad folder does not stop the rest.
 */
#include "content/model_loader.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "content/json_fields.h"
#include "content/model_data.h"
#include "platform/node.h"
#include "platform/paint/surface_texels.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "level/sculpture_model.h"
#include "level/block_section.h"
#include "level/paint_step.h"
#include "level/painted_part.h"

namespace chiselry {
namespace {

// Indexes without range checks, so the data must already hold what it relies on: node 0 is the
// root, each later node's parent has a smaller index, and animalModels is not empty.
void Build(const ModelData& d, Node& root) {
    // The settings come with the template (ModelTemplate::Instantiate); this is the tree and its references.
    SculptureModel& model = root.Add<SculptureModel>();
    const GltfScene& s = d.scene;
    // Runs parallel to s.nodes, so an index kept in ModelData finds its built node here.
    std::vector<Node*> nodes(s.nodes.size(), nullptr);
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        const GltfNode& g = s.nodes[i];
        // Parents come first, so each parent exists already; the root's pose is where the model is placed.
        Node& n = i == 0 ? root : nodes[static_cast<size_t>(g.parent)]->AddChild(g.name);
        nodes[i] = &n;
        if (i > 0) {
            n.SetLocalPosition(g.position);
            n.SetLocalRotation(g.rotation);
            n.SetLocalScale(g.scale);
        }
        // Stands outside the test above because the root may carry a mesh too.
        if (g.mesh >= 0) {
            const GltfMesh& m = s.meshes[static_cast<size_t>(g.mesh)];
            auto& renderer = n.Add<MeshRenderer>();
            renderer.mesh = m.mesh;
            renderer.materials = m.materials;
        }
    }
    // Turns -1 into null, so a reference the template leaves out stays null in the component that
    // receives it.
    auto at = [&](int index) -> Node* { return index >= 0 ? nodes[static_cast<size_t>(index)] : nullptr; };

    model.basePos = at(d.basePos);
    model.pedestal = at(d.pedestal);
    model.woodBlock = at(d.woodBlock);
    for (int f : d.animalModels) model.animalModels.emplace_back(at(f));
    for (const ModelData::Section& t : d.trunks) {
        // A section's own node is dereferenced at once and must exist; destRot and destChiselPos
        // may be -1 and then become null.
        BlockSection& section = at(t.node)->Add<BlockSection>();
        section.destRot = at(t.destRot);
        section.destChiselPos = at(t.destChiselPos);
        model.sections.emplace_back(&section);
    }
    model.smallChips = d.smallChips;
    model.largeChips = d.largeChips;
    model.cameraScreenFocusPoint = at(d.cameraScreenFocusPoint);

    // The photo aims at the centre of the figure's collider.
    Node& figure = *at(d.animalModels.front());
    // Comes before the painted parts, so that a part on this same node keeps this collider and
    // gets no second one.
    if (d.figureMeshCollider) {
        figure.Add<MeshCollider>();
    } else {
        auto& box = figure.Add<BoxCollider>();
        box.center = d.figureBox.center();
        box.size = d.figureBox.size();
    }

    // One painted part per mesh, whichever phases colour it; the jet and the brush find it by its collider.
    auto part = [&](const ModelData::Part& p) -> Ref<PaintedPart> {
        Node& n = *at(p.node);
        // A node named by several phases gets its component once, and every list then refers to
        // that one. The first mention sets the coverage and weight; sprayed parts are handled
        // first, so their values win over those of a paint step.
        if (PaintedPart* existing = n.Get<PaintedPart>()) return existing;
        auto& painted = n.Add<PaintedPart>();
        painted.textureCoveragePercent = p.textureCoveragePercent;
        painted.inSprayTotalWeight = p.inSprayTotalWeight;
        // A node without a renderer or mesh keeps the texture size the component starts with.
        if (const MeshRenderer* renderer = n.Get<MeshRenderer>(); renderer && renderer->mesh)
            painted.textureSize = PaintTextureSize(*renderer->mesh, PaintedPart::kPaintSlot, PaintedPart::kTexelsPerUnit,
                                                   PaintableTexture::kDefaultSize);
        if (!n.Get<Collider>()) n.Add<MeshCollider>();
        return &painted;
    };
    for (const ModelData::Part& p : d.sprayedParts) {
        model.sprayedParts.push_back(part(p));
        // Only sprayed parts move to this layer; a part that appears in paint steps alone keeps
        // the layer it has.
        at(p.node)->layer = PaintedPart::kSprayLayer;
    }
    for (size_t i = 0; i < d.paintSteps.size(); ++i) {
        const ModelData::Step& stepData = d.paintSteps[i];
        // Step nodes are extra children of the root and are not entered in `nodes`, so no index
        // from the file can refer to them.
        auto& step = root.AddChild("paintStep" + std::to_string(i)).Add<PaintStep>();
        step.baseRotation = at(stepData.baseRotation);
        step.cameraPosition = at(stepData.cameraPosition);
        step.brushInitialPos = at(stepData.brushInitialPos);
        step.brushColor = stepData.brushColor;
        step.brushSize = stepData.brushSize;
        for (const ModelData::Part& p : stepData.parts) step.paintedParts.push_back(part(p));
        model.paintSteps.emplace_back(&step);
    }
}

}  // namespace

LoadResult<ModelTemplateRef> LoadModelTemplate(const std::filesystem::path& dir) {
    try {
        // The recipe captures this pointer, so the data lives as long as the recipe does, and
        // every build reads the same constant object.
        auto data = std::make_shared<const ModelData>(ReadModelData(dir));
        auto model = std::make_shared<ModelTemplate>();
        model->settings = data->settings;
        std::filesystem::path name = dir.lexically_normal();
        if (name.filename().empty()) name = name.parent_path();  // "models/cat/" names "cat" too
        model->recipe = Template(name.filename().string(), [data](Node& root) { Build(*data, root); });
        return LoadResult<ModelTemplateRef>::Ok(std::move(model));
    } catch (const AssetError& e) {
        // Passed on unchanged, since ReadModelData already names the file and field; the handler
        // below has to add the path itself.
        return LoadResult<ModelTemplateRef>::Fail(e.what());
    } catch (const std::exception& e) {
        // Nothing in a file should get here; if something does, it is still a refusal, not a crash.
        return LoadResult<ModelTemplateRef>::Fail((dir / "template.json").string() + ": cannot be loaded: " + e.what());
    }
}

std::vector<std::filesystem::path> ModelFolders(const std::filesystem::path& assetsDir, std::string& error) {
    const std::filesystem::path models = assetsDir / "models";
    std::vector<std::filesystem::path> dirs;
    std::error_code ec;
    // Failures to open or advance come back in ec instead of being thrown, and end the loop.
    for (std::filesystem::directory_iterator it(models, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && it->path().filename().string().front() != '.') dirs.push_back(it->path());
    // A listing that breaks off midway is dropped whole, so an error never comes with a partial
    // list.
    if (ec) {
        error = models.string() + ": cannot be listed: " + ec.message();
        return {};
    }
    // Directory iteration has no fixed order. Names compare as text, so "10-cat" comes before
    // "2-duck"; leading zeros keep numbered folders in sequence.
    std::sort(dirs.begin(), dirs.end(), [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return dirs;
}

ModelTemplateList LoadAllModelTemplates(const std::filesystem::path& assetsDir) {
    ModelTemplateList list;
    std::string error;
    const std::vector<std::filesystem::path> dirs = ModelFolders(assetsDir, error);
    // A failed listing leaves dirs empty, so this is then the only error reported.
    if (!error.empty()) list.errors.push_back(error);
    for (const std::filesystem::path& dir : dirs) {
        LoadResult<ModelTemplateRef> model = LoadModelTemplate(dir);
        if (model) list.models.push_back(std::move(model).value());
        else list.errors.push_back(model.error());
    }
    return list;
}

std::vector<std::string> ValidateModels(const std::filesystem::path& assetsDir) {
    ModelTemplateList list = LoadAllModelTemplates(assetsDir);
    // An empty folder causes no error by itself, and without this message it would look like a set
    // of models that all load.
    if (list.models.empty() && list.errors.empty()) list.errors.push_back((assetsDir / "models").string() + ": holds no model");
    // The move is written out because a member of a local is not moved implicitly on return.
    return std::move(list.errors);
}

}  // namespace chiselry

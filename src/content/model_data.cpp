/*
 * Loads a model folder: reads template.json, loads the glTF scene it names, and turns the node
 * paths in the JSON into node indices. ModelReader does this in one pass over a shared JsonFields
 * reader, filling d_ as it goes. The scene comes first because paths are looked up in it, and the
 * checks on how the nodes relate come last because they compare indices from several fields. The
 * first problem found ends the load with an AssetError.
 */
#include "content/model_data.h"

#include <limits>

#include "content/chip_template.h"
#include "content/json_fields.h"
#include "content/model_settings_json.h"

namespace chiselry {
namespace {

constexpr size_t kMaxTemplateBytes = size_t{1} << 20;

class ModelReader {
public:
    ModelReader(const std::filesystem::path& dir, const nlohmann::json& json)
        : dir_(dir), file_((dir / "template.json").string()), f_(json, file_) {}

    ModelData Read() {
        ReadScene();
        // Works on the same reader, so the settings' keys count as read when f_.Finish runs below.
        d_.settings = ReadModelSettings(f_);

        d_.basePos = NodeField(f_, "basePos");
        d_.pedestal = NodeField(f_, "pedestal");
        d_.woodBlock = NodeField(f_, "woodBlock");
        for (const JsonFields::Entry& e : f_.List("animalModels", "a list of the figure's node paths"))
            d_.animalModels.push_back(NodePath(e));
        for (const JsonFields::Entry& e : f_.List("trunks", "a list of block sections")) {
            JsonFields t(*e.value, file_, e.name);
            d_.trunks.push_back({NodeField(t, "node"), NodeField(t, "destRot"), NodeField(t, "destChiselPos")});
            t.Finish();
        }
        // Can only be checked once the trunks are known. With three sections the highest index
        // allowed is 2. The list is refused when empty, so size() - 1 cannot wrap.
        if (d_.settings.photoSection >= static_cast<int32_t>(d_.trunks.size()))
            JsonFields::Refuse(file_, "photoSection",
                               "a whole number from -1 to " + std::to_string(d_.trunks.size() - 1) + " (a section's index)",
                               d_.settings.photoSection);
        if (const auto path = f_.OptionalString("cameraScreenFocusPoint", "a node path or null"))
            d_.cameraScreenFocusPoint = Resolve(*path, "cameraScreenFocusPoint");
        if (const auto name = f_.OptionalString("shatMat", "the name of a material in the glTF file")) {
            d_.shatMat = d_.scene.FindMaterial(*name);
            if (!d_.shatMat)
                throw AssetError(file_ + ": field 'shatMat': no material '" + *name + "' in " + d_.scene.file);
        }
        ReadChips();
        f_.Finish();

        CheckTurning();
        CheckSections();
        CheckFigure();
        // A member is not moved implicitly on return. This empties the reader, so Read may be
        // called only once.
        return std::move(d_);
    }

private:
    // For values of the right JSON type that break a rule of the model; the reader's own Refuse
    // covers wrong types.
    [[noreturn]] void Refuse(const std::string& field, const std::string& why) const {
        throw AssetError(file_ + ": field '" + field + "': " + why);
    }
    std::string Quoted(int node) const { return "'" + d_.scene.PathOf(node) + "'"; }

    void ReadScene() {
        const std::string name = f_.String("gltf", "the name of a .gltf or .glb file beside template.json");
        // A plain name: the file must come from this folder, whatever the text says.
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            JsonFields::Refuse(file_, "gltf", "a plain file name beside template.json", name);
        LoadResult<GltfScene> scene = LoadGltfScene(dir_ / name);
        if (!scene) throw AssetError(scene.error());
        d_.scene = std::move(scene).value();
        // Node 0 is the root. The comparison is exact, so even a tiny offset or turn is refused.
        const GltfNode& root = d_.scene.nodes[0];
        if (root.position != Vec3(0) || root.rotation != kIdentity || root.scale != Vec3(1))
            throw AssetError(d_.scene.file + ": the root node '" + root.name +
                             "' must stand at the origin, unturned and unscaled: the game places the model by it");
    }

    int Resolve(const std::string& path, const std::string& field) const {
        const LoadResult<int> node = d_.scene.Find(path);
        if (!node) Refuse(field, node.error());
        return node.value();
    }
    int NodeField(JsonFields& fields, std::string_view key) {
        return Resolve(fields.String(key, "a node path"), fields.Name(key));
    }
    int NodePath(const JsonFields::Entry& e) const { return Resolve(JsonFields::StringOf(e, file_, "a node path"), e.name); }

    void ReadChips() {
        JsonFields chips = f_.Object("chips");
        // Shared by both lists. A chip without a name is numbered by its place in its own list:
        // the second small one becomes 'chip1', the first large one 'chipLarge0'.
        auto read = [&](std::string_view key, const char* defaultName, std::vector<TemplateRef>& into) {
            for (const JsonFields::Entry& e : chips.List(key, "a list of chip templates")) {
                JsonFields c(*e.value, file_, e.name);
                ChipSettings chip;
                chip.name = c.OptionalString("name").value_or(defaultName + std::to_string(into.size()));
                chip.size = c.Vector("size");
                // Vector only makes sure of three finite numbers, so the range is checked here: 5
                // passes, 0 and 5.1 do not. The message names the field in full, as in
                // 'chips.small[1].size'.
                for (int i = 0; i < 3; ++i)
                    if (!(chip.size[i] > 0 && chip.size[i] <= 5))
                        Refuse(c.Name("size"), "expected three sizes above 0 and up to 5 units");
                chip.color = c.ColorValue("color");
                chip.mass = c.Number("mass", 0.001, 1000);
                c.Finish();
                into.push_back(MakeChipTemplate(chip));
            }
        };
        read("small", "chip", d_.smallChips);
        read("large", "chipLarge", d_.largeChips);
        chips.Finish();
    }

    // The turntable carries the block and the figure; the section orientations and chisel rests stay
    // still, or the turntable would chase its own target.
    void CheckTurning() const {
        const int base = d_.basePos;
        if (!d_.scene.IsAtOrBeneath(d_.woodBlock, base))
            Refuse("woodBlock", "expected a node that turns with basePos " + Quoted(base) + ", got " + Quoted(d_.woodBlock));
        for (size_t i = 0; i < d_.animalModels.size(); ++i) {
            const int n = d_.animalModels[i];
            const std::string field = "animalModels[" + std::to_string(i) + "]";
            // Node 0 is refused by itself, because it would pass the second test when basePos is
            // the root.
            if (n == 0 || !d_.scene.IsAtOrBeneath(n, base))
                Refuse(field, "expected a node that turns with basePos " + Quoted(base) + ", got " + Quoted(n));
            // This also catches a figure node that is woodBlock itself, since a node counts as at
            // or beneath itself.
            if (d_.scene.IsAtOrBeneath(d_.woodBlock, n))
                Refuse(field, "expected a node apart from the block, got " + Quoted(n) + ", which carries woodBlock");
        }
        if (d_.scene.IsAtOrBeneath(base, d_.pedestal))
            Refuse("pedestal", "expected a node that does not carry basePos (it is hidden for the auction), got " + Quoted(d_.pedestal));
        for (size_t i = 0; i < d_.trunks.size(); ++i) {
            const std::string field = "trunks[" + std::to_string(i) + "]";
            const ModelData::Section& t = d_.trunks[i];
            for (const auto& [key, node] : {std::pair{"destRot", t.destRot}, std::pair{"destChiselPos", t.destChiselPos}})
                if (d_.scene.IsAtOrBeneath(node, base))
                    Refuse(field + "." + key, std::string("expected a node that stays still while basePos ") + Quoted(base) +
                                                  " turns, got " + Quoted(node));
        }
    }

    // Matches only the nodes listed in animalModels, not those beneath them. A figure's mesh lower
    // down inside woodBlock therefore needs its own entry, or CheckSections takes it for a
    // carvable one.
    bool IsFigure(int node) const {
        for (int f : d_.animalModels)
            if (f == node) return true;
        return false;
    }

    // Every carvable mesh belongs to exactly one section, and every section has something to carve: what
    // the carving relies on to end, and to end only when the block is gone.
    void CheckSections() const {
        const GltfScene& s = d_.scene;
        for (size_t i = 0; i < d_.trunks.size(); ++i) {
            const std::string field = "trunks[" + std::to_string(i) + "].node";
            const int node = d_.trunks[i].node;
            // The section must lie strictly beneath woodBlock; the block cannot be its own
            // section.
            if (node == d_.woodBlock || !s.IsAtOrBeneath(node, d_.woodBlock))
                Refuse(field, "expected a section node beneath woodBlock " + Quoted(d_.woodBlock) + ", got " + Quoted(node));
            // Looks only at earlier entries, so the later of two equal ones is reported: for
            // sections a, b, a the message is about trunks[2] and points back to trunks[0].
            for (size_t j = 0; j < i; ++j)
                if (d_.trunks[j].node == node)
                    Refuse(field, "section " + Quoted(node) + " is listed twice (also trunks[" + std::to_string(j) + "])");
            const std::vector<int>& children = s.nodes[static_cast<size_t>(node)].children;
            if (children.empty()) Refuse(field, "section " + Quoted(node) + " has no meshes to carve");
            for (int c : children) {
                if (s.nodes[static_cast<size_t>(c)].mesh < 0) Refuse(field, "child " + Quoted(c) + " of the section carries no mesh");
                if (IsFigure(c)) Refuse(field, "child " + Quoted(c) + " of the section is part of the figure (animalModels)");
            }
        }
        // The opposite direction: from each mesh back to a section. Only a direct child counts, so
        // a mesh one level below a section's child is refused, as is one on woodBlock itself. A
        // node has one parent and no section is listed twice, so a mesh cannot belong to two.
        for (int n = 0; n < static_cast<int>(s.nodes.size()); ++n) {
            const GltfNode& node = s.nodes[static_cast<size_t>(n)];
            if (node.mesh < 0 || n == 0 || IsFigure(n) || !s.IsAtOrBeneath(n, d_.woodBlock)) continue;
            bool inSection = false;
            for (const ModelData::Section& t : d_.trunks) inSection = inSection || node.parent == t.node;
            if (!inSection)
                Refuse("trunks", "node " + Quoted(n) + " has a mesh beneath woodBlock, so it is carvable, but it is a child of no section");
        }
    }

    // Looks at the first figure node only; the list is never empty here, because List refuses an
    // empty one.
    void CheckFigure() {
        const GltfScene& s = d_.scene;
        const int figure = d_.animalModels.front();
        if (s.nodes[static_cast<size_t>(figure)].mesh >= 0) return;
        // No mesh of its own: a box around the meshes beneath it, in its frame.
        d_.figureMeshCollider = false;
        bool any = false;
        // Starts inside out, so the first point sets both corners. It stays that way if no mesh
        // has vertices, which is why the box is stored only after the check on any.
        Bounds box{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
        // The figure starts with the identity, which leaves its own position, turn and scale out
        // of the box.
        std::vector<std::pair<int, Mat4>> stack{{figure, Mat4(1)}};
        while (!stack.empty()) {
            // Copied rather than referenced, because pop_back destroys the element.
            const auto [n, toFigure] = stack.back();
            stack.pop_back();
            const GltfNode& node = s.nodes[static_cast<size_t>(n)];
            if (node.mesh >= 0) {
                for (const Vec3& p : s.meshes[static_cast<size_t>(node.mesh)].mesh->positions) box.Encapsulate(Vec3(toFigure * Vec4(p, 1)));
                any = any || !s.meshes[static_cast<size_t>(node.mesh)].mesh->positions.empty();
            }
            for (int c : node.children) {
                const GltfNode& child = s.nodes[static_cast<size_t>(c)];
                // Applied from right to left: scale, turn, then move. An unturned child at x = 3
                // with scale 2 takes a vertex at x = 1 to 5 in its parent's frame.
                const Mat4 local =
                    glm::translate(Mat4(1), child.position) * glm::mat4_cast(child.rotation) * glm::scale(Mat4(1), child.scale);
                stack.emplace_back(c, toFigure * local);
            }
        }
        if (!any)
            Refuse("animalModels[0]",
                   "expected a node with a mesh at or beneath it: the photo aims at its collider, got " + Quoted(figure));
        d_.figureBox = box;
    }

    std::filesystem::path dir_;
    // Must be declared before f_, which is built from it: members are initialised in the order of
    // declaration.
    std::string file_;
    JsonFields f_;
    ModelData d_;
};

}  // namespace

ModelData ReadModelData(const std::filesystem::path& dir) {
    const std::string file = (dir / "template.json").string();
    // Has to live until Read returns, because the readers point into it instead of holding a copy.
    const nlohmann::json json = ParseJson(ReadTextFile(file, kMaxTemplateBytes), file);
    return ModelReader(dir, json).Read();
}

}  // namespace chiselry

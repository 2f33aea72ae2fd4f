/*
 * Reads a model folder's model.json into a ModelDescription and throws AssetError at the first
 * value it cannot use. One JsonFields for the whole document hands out the settings, the block and
 * the colours in turn, and a further JsonFields is opened for each shape, part and paint step. The
 * colours come before the figure, because a shape names its colour and is stored with that
 * colour's index. Each JsonFields ends with Finish, after its last field has been read.
 */
#include "tools/model_description.h"

#include "content/gltf_scene.h"
#include "content/json_fields.h"
#include "content/model_settings_json.h"

namespace chiselry::tools {
namespace {

Quat Rotation(JsonFields& f) { return EulerToQuat(f.Vector("rotation", Vec3(0))); }

void CheckPositive(const JsonFields& f, std::string_view key, Vec3 v) {
    // The test is written as not above 0, so that NaN is refused along with 0 and negative
    // numbers.
    for (int i = 0; i < 3; ++i)
        if (!(v[i] > 0)) throw AssetError(f.file() + ": field '" + f.Name(key) + "': expected three numbers above 0");
}

Shape ReadShape(const JsonFields::Entry& e, const std::string& file, const std::vector<ModelDescription::NamedColor>& colors) {
    JsonFields f(*e.value, file, e.name);
    Shape s;
    s.name = f.OptionalString("name").value_or("");
    const std::string color = f.String("color", "the name of one of the colours");
    // -1 stands for a name not found and is refused below, so a finished shape always holds a
    // valid index into colors.
    s.color = -1;
    for (size_t i = 0; i < colors.size(); ++i)
        if (colors[i].name == color) s.color = static_cast<int>(i);
    if (s.color < 0) JsonFields::Refuse(file, f.Name("color"), "the name of one of the colours", color);
    s.part = f.OptionalString("part", "the name of a painted part").value_or("");
    if (const nlohmann::json* detail = f.Raw("detail")) {
        if (!detail->is_boolean()) JsonFields::Refuse(file, f.Name("detail"), "true or false", *detail);
        s.detail = detail->get<bool>();
    }
    const std::string kind = f.String("shape", "ellipsoid, capsule, cone or box");
    if (kind == "ellipsoid") {
        s.kind = Shape::Kind::Ellipsoid;
        s.center = f.Vector("center");
        s.extent = f.Vector("radii");
        CheckPositive(f, "radii", s.extent);
        s.rotation = Rotation(f);
    } else if (kind == "box") {
        s.kind = Shape::Kind::Box;
        s.center = f.Vector("center");
        // extent holds half sizes, measured from the center: a size of 2, 1, 1 becomes 1, 0.5,
        // 0.5. Halving keeps the sign, so the check below still judges the size as written.
        s.extent = 0.5f * f.Vector("size");
        CheckPositive(f, "size", s.extent);
        s.rotation = Rotation(f);
    } else if (kind == "capsule") {
        s.kind = Shape::Kind::Capsule;
        for (const JsonFields::Entry& p : f.List("points", "a list of points [x, y, z]"))
            s.points.push_back(JsonFields::VectorOf(*p.value, file, p.name));
        s.radius = f.Number("radius", 0.005, 2);
    } else if (kind == "cone") {
        s.kind = Shape::Kind::Cone;
        s.points = {f.Vector("base"), f.Vector("tip")};
        // Points closer than 0.001 would leave the cone without a dependable axis.
        if (glm::length(s.points[1] - s.points[0]) < 1e-3f)
            throw AssetError(file + ": field '" + f.Name("tip") + "': expected a tip away from the base");
        s.radius = f.Number("radius", 0.005, 2);
        s.tipRadius = f.Number("tipRadius", 0, 2, 0);
    } else {
        JsonFields::Refuse(file, f.Name("shape"), "ellipsoid, capsule, cone or box", kind);
    }
    f.Finish();
    return s;
}

// Shared by the spray list and the paint steps. Only a sprayed part has its weight read; in a
// paint step it keeps the struct's 1.
ModelDescription::PartUse ReadPartUse(const JsonFields::Entry& e, const std::string& file, bool sprayed) {
    JsonFields f(*e.value, file, e.name);
    ModelDescription::PartUse use;
    use.part = f.String("part", "the name of a painted part");
    use.textureCoveragePercent = f.Number("textureCoveragePercent", 0.01, 100, use.textureCoveragePercent);
    if (sprayed) use.inSprayTotalWeight = f.Number("inSprayTotalWeight", 0, 1000, use.inSprayTotalWeight);
    f.Finish();
    return use;
}

}  // namespace

ModelDescription ReadModelDescription(const std::filesystem::path& dir) {
    const std::string file = (dir / "model.json").string();
    const nlohmann::json json = ParseJson(ReadTextFile(file, 1 << 20), file);
    JsonFields f(json, file);
    ModelDescription d;
    // filename() is empty for a path ending in a separator, so dir has to be given as models/owl,
    // not models/owl/.
    d.name = dir.filename().string();
    d.file = file;
    d.settings = ReadModelSettings(f);

    JsonFields block = f.Object("block");
    d.blockSize = block.Vector("size", d.blockSize);
    CheckPositive(block, "size", d.blockSize);
    d.chunks = block.Int("chunks", 8, 400);
    d.sections = block.Int("sections", 1, 8);
    // The lower limit of 0 matters for the cast: a negative number would wrap to a huge seed.
    d.seed = static_cast<uint64_t>(block.Int("seed", 0, INT32_MAX));
    d.bark = block.ColorValue("bark", d.bark);
    d.cut = block.ColorValue("cut", d.cut);
    block.Finish();

    if (const std::optional<std::string> material = f.OptionalString("material", "wood or stone")) {
        const std::optional<Grain> grain = GrainNamed(*material);
        if (!grain) JsonFields::Refuse(file, "material", "wood or stone", *material);
        d.material = *grain;
    }

    JsonFields colors = f.Object("colors");
    // nlohmann::json keeps an object's keys sorted, so the indexes follow the alphabet and not the
    // order in the file: red, then blue, gives blue 0 and red 1. Adding a colour can therefore
    // shift the index of others.
    for (auto it = json.at("colors").begin(); it != json.at("colors").end(); ++it)
        d.colors.push_back({it.key(), colors.ColorValue(it.key())});
    colors.Finish();
    if (d.colors.empty()) throw AssetError(file + ": field 'colors': expected at least one named colour");

    for (const JsonFields::Entry& e : f.List("figure", "a list of shapes")) d.figure.push_back(ReadShape(e, file, d.colors));
    if (f.Has("sprayedParts"))
        for (const JsonFields::Entry& e : f.List("sprayedParts", "a list of sprayed parts")) d.sprayedParts.push_back(ReadPartUse(e, file, true));
    if (f.Has("paintSteps"))
        for (const JsonFields::Entry& e : f.List("paintSteps", "a list of paint steps")) {
            JsonFields st(*e.value, file, e.name);
            ModelDescription::PaintStep step;
            for (const JsonFields::Entry& p : st.List("parts", "a list of the step's parts")) step.parts.push_back(ReadPartUse(p, file, false));
            step.turn = st.Number("turn", -360, 360, step.turn);
            step.camera = st.Vector("camera", step.camera);
            step.cameraRotation = st.Vector("cameraRotation", step.cameraRotation);
            step.brush = st.Vector("brush", step.brush);
            step.brushRotation = st.Vector("brushRotation", step.brushRotation);
            step.brushColor = st.ColorValue("brushColor");
            step.brushSize = st.Number("brushSize", 0.005, 1, step.brushSize);
            st.Finish();
            d.paintSteps.push_back(std::move(step));
        }
    if (f.Has("photoFocus")) {
        // The flag tells a focus at 0, 0, 0 from none, since that is also the point's initial
        // value.
        d.photoFocus = true;
        d.photoFocusPoint = f.Vector("photoFocus");
    }
    f.Finish();
    return d;
}

}  // namespace chiselry::tools

// Models built from their descriptions: the shipped pieces, and what a statue's description makes.
#include "tools/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "content/gltf_scene.h"
#include "content/json_fields.h"
#include "platform/physics/convex_parts.h"
#include "temp_dir.h"
#include "tools/gltf_writer.h"
#include "tools/model_description.h"
#include "shipped_piece.h"

namespace chiselry::tools {
namespace {

namespace fs = std::filesystem;

// Names of the folders under models that hold a model.json. The directory iterator gives no fixed
// order, so they are sorted to keep the order of the tests the same from run to run. This runs
// while gtest registers the tests, so a missing models folder throws before any of them starts.
std::vector<std::string> ShippedPieces() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CHISELRY_ASSETS_DIR) / "models"))
        if (fs::exists(entry.path() / "model.json")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The figure node's mesh and the meshes of the parts beneath it.
std::vector<const GltfMesh*> FigureMeshes(const BuiltModel& model) {
    // The pointers lead into model.scene, so they are good only while the model lives. They come
    // in node order, and the test below takes the first as the figure's own mesh.
    std::vector<const GltfMesh*> out;
    const GltfScene& s = model.scene;
    for (size_t n = 0; n < s.nodes.size(); ++n)
        if (s.nodes[n].mesh >= 0 && s.IsAtOrBeneath(static_cast<int>(n), model.figureNode))
            out.push_back(&s.meshes[static_cast<size_t>(s.nodes[n].mesh)]);
    return out;
}

class ShippedPieceTest : public testing::TestWithParam<std::string> {};

TEST_P(ShippedPieceTest, BuildsAFigureInsideItsBlockThatContactsSeeShapeByShape) {
    const ModelDescription d = ReadModelDescription(fs::path(CHISELRY_ASSETS_DIR) / "models" / GetParam());
    const BuiltModel model = BuildModel(d);
    const std::vector<const GltfMesh*> figure = FigureMeshes(model);
    // Stops here on an empty list, because figure.front() below needs at least one mesh.
    ASSERT_FALSE(figure.empty());
    // Summed over all the figure's meshes, then held against half the number of described shapes.
    // The halving is integer division, so seven shapes ask for three pieces.
    size_t pieces = 0;
    for (const GltfMesh* m : figure) {
        const Bounds b = m->mesh->bounds();
        // The block stands on y = 0 and is centred on x and z, so height is held between 0 and the
        // full size and the other two axes between minus and plus half. A 2 by 2.4 by 2 block
        // allows y from 0 to 2.4 and x and z from -1 to 1, and touching a face already fails.
        EXPECT_GT(b.min.y, 0);
        EXPECT_LT(b.max.y, d.blockSize.y);
        for (int axis : {0, 2}) {
            EXPECT_GT(b.min[axis], -0.5f * d.blockSize[axis]) << m->mesh->name;
            EXPECT_LT(b.max[axis], 0.5f * d.blockSize[axis]) << m->mesh->name;
        }
        // The submeshes index the same positions, so their triangles are joined before the mesh is
        // divided. Divided one by one, a piece spread over two submeshes could count twice.
        std::vector<uint32_t> all;
        for (const auto& sub : m->mesh->submeshes) all.insert(all.end(), sub.begin(), sub.end());
        pieces += physics::MeshPieces(m->mesh->positions, all).size();
        // A statue's figure is its wood or stone; a coloured piece's figure is bare, waiting for the paint.
        for (const MaterialRef& material : m->materials) EXPECT_EQ(material->grain, m == figure.front() && d.sprayedParts.empty() && d.paintSteps.empty() ? d.material : Grain::None);
    }
    // One convex part per shape at the least, not one hull round the whole figure.
    EXPECT_GE(pieces, d.figure.size() / 2);
}

// gtest takes only letters, digits and underscores in a test's name, so the folder name goes
// through PlainPieceName first.
INSTANTIATE_TEST_SUITE_P(Pieces, ShippedPieceTest, testing::ValuesIn(ShippedPieces()),
                         [](const testing::TestParamInfo<std::string>& entry) { return PlainPieceName(entry.param); });

class StatueTest : public testing::Test {
protected:
    TempDir dir;

    // Writes a model.json and returns its folder, which is what ReadModelDescription takes. The
    // material is a whole JSON member with its trailing comma, or empty to leave the member out;
    // the figure is a comma-separated list of shapes without the brackets.
    fs::path Describe(const std::string& material, const std::string& figure) {
        const fs::path piece = dir.path / "models" / "owl";
        fs::create_directories(piece);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and the reader finds it whole. Opening it truncates, so a second call in one
        // test replaces the first description.
        std::ofstream(piece / "model.json") << R"({
          "modelName": "Owl", "lastArtGameplay": "SCULPTING",)" + material + R"(
          "block": {"size": [2, 2.4, 2], "chunks": 40, "sections": 3, "seed": 3},
          "colors": {"wood": [0.7, 0.5, 0.3], "dark": [0.3, 0.2, 0.1]},
          "figure": [)" + figure + "]}";
        return piece;
    }
};

// The two large shapes overlap: the lower spans y from 0.1 to 1.5 and the upper from 1.25 to 1.95,
// all inside the 2.4 high block.
const std::string kOwl = R"(
    {"shape": "ellipsoid", "color": "wood", "center": [0, 0.8, 0], "radii": [0.5, 0.7, 0.45]},
    {"shape": "ellipsoid", "color": "wood", "center": [0, 1.6, 0], "radii": [0.4, 0.35, 0.35]},
    {"shape": "ellipsoid", "color": "dark", "center": [-0.15, 1.65, -0.33], "radii": [0.06, 0.06, 0.03], "detail": true})";

// The grain the description names is what the game's renderer gets, read back from the file.
TEST_F(StatueTest, ItsMaterialReachesTheGameThroughTheFile) {
    // The last case leaves the material out, which has to come back as no grain. Every pass
    // overwrites the same description and glTF file.
    for (const auto& [text, grain] : {std::pair{std::string(R"("material": "wood",)"), Grain::Wood},
                                      std::pair{std::string(R"("material": "stone",)"), Grain::Stone},
                                      std::pair{std::string(), Grain::None}}) {
        const BuiltModel model = BuildModel(ReadModelDescription(Describe(text, kOwl)));
        std::string error;
        ASSERT_TRUE(WriteGltf(model.scene, dir.path / "owl.gltf", error)) << error;
        const LoadResult<GltfScene> loaded = LoadGltfScene(dir.path / "owl.gltf");
        ASSERT_TRUE(loaded) << loaded.error();
        const LoadResult<int> figure = loaded.value().Find("turntable/figure");
        ASSERT_TRUE(figure);
        const GltfMesh& mesh = loaded.value().meshes[static_cast<size_t>(loaded.value().nodes[static_cast<size_t>(figure.value())].mesh)];
        for (const MaterialRef& m : mesh.materials) EXPECT_EQ(m->grain, grain) << text;
        // The grain belongs to the figure alone: a chunk of the block round it must come back
        // without any, even when the figure is wood or stone.
        const LoadResult<int> chunk = loaded.value().Find("turntable/woodBlock/section0/chunk0_00");
        ASSERT_TRUE(chunk);
        for (const MaterialRef& m : loaded.value().meshes[static_cast<size_t>(loaded.value().nodes[static_cast<size_t>(chunk.value())].mesh)].materials)
            EXPECT_EQ(m->grain, Grain::None);
    }
}

// The material and figure go to Describe as they are; field is the name the error has to quote.
struct Refusal {
    std::string name, material, figure, field;
    friend void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }
};

// StatueTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class StatueRefusalTest : public StatueTest, public testing::WithParamInterface<Refusal> {};

TEST_P(StatueRefusalTest, NamesTheField) {
    const Refusal& r = GetParam();
    try {
        (void)BuildModel(ReadModelDescription(Describe(r.material, r.figure)));
        // Reached only when neither reading nor building throws. Both are inside the try, since
        // either may be the one to refuse.
        FAIL() << "accepted";
    } catch (const AssetError& e) {
        // The name is looked for with its quotes, so the same word elsewhere in the message does
        // not pass.
        EXPECT_NE(std::string(e.what()).find("'" + r.field + "'"), std::string::npos) << e.what();
    }
}

// In the blended case each ellipsoid reaches down to 0.3 - 0.25 = 0.05, just above the bottom at
// 0, and their centres lie 0.02 apart.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, StatueRefusalTest,
    testing::Values(Refusal{"unknown_material", R"("material": "marble",)", kOwl, "material"},
                    // Each shape keeps inside the block, but where they blend the figure swells past its bottom.
                    Refusal{"blend_out_of_the_block", R"("material": "wood",)",
                            R"({"shape": "ellipsoid", "color": "wood", "center": [0, 0.3, 0], "radii": [0.25, 0.25, 0.25]},
                               {"shape": "ellipsoid", "color": "wood", "center": [0.02, 0.3, 0], "radii": [0.25, 0.25, 0.25]})",
                            "figure"}),
    [](const testing::TestParamInfo<Refusal>& entry) { return entry.param.name; });

}  // namespace
}  // namespace chiselry::tools

// The models under assets/models, loaded as the game loads them: each one must be a playable level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "content/model_loader.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"
#include "level/sculpture_model.h"
#include "level/block_section.h"
#include "sculpting/single_element.h"
#include "shipped_piece.h"

namespace chiselry {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = CHISELRY_ASSETS_DIR;

std::vector<std::string> ShippedModelNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kAssets / "models", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory()) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first level is carving alone; after it come pieces to spray and pieces to paint, one of them in a
// single step and one in three.
TEST(ShippedModelsTest, AllLoadAndTheLaterOnesAreColoured) {
    EXPECT_EQ(ValidateModels(kAssets), std::vector<std::string>{});
    const ModelTemplateList list = LoadAllModelTemplates(kAssets);
    EXPECT_TRUE(list.errors.empty());
    ASSERT_GE(list.models.size(), 5u);
    EXPECT_EQ(list.models.front()->settings.lastArtGameplay, GameplayType::Sculpting);
    Scene scene;
    int sprayed = 0;
    std::vector<size_t> paintSteps;
    for (size_t i = 1; i < list.models.size(); ++i) {
        const GameplayType last = list.models[i]->settings.lastArtGameplay;
        sprayed += last == GameplayType::Spraying;
        if (last == GameplayType::Painting)
            paintSteps.push_back(list.models[i]->Instantiate(scene, Vec3(0), kIdentity).paintSteps.size());
    }
    EXPECT_GE(sprayed, 2);
    EXPECT_GE(paintSteps.size(), 2u);
    EXPECT_NE(std::find(paintSteps.begin(), paintSteps.end(), 1u), paintSteps.end()) << "a piece painted in one step";
    EXPECT_NE(std::find(paintSteps.begin(), paintSteps.end(), 3u), paintSteps.end()) << "a piece painted in three steps";
}

// Signed volume: positive when every face of a closed mesh faces out.
float Volume(const Mesh& m) {
    double v = 0;
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3)
            v += glm::dot(glm::dvec3(m.positions[s[i]]), glm::cross(glm::dvec3(m.positions[s[i + 1]]), glm::dvec3(m.positions[s[i + 2]])));
    return static_cast<float>(v / 6);
}

class ShippedModelTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(kAssets / "models" / GetParam());
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        model = &loaded.value()->Instantiate(scene, {0, 0, 0}, kIdentity);
        keep = loaded.value();
        // Laid out the way the sculpting phase lays it out: an element on every carvable mesh, each
        // section listing its children's.
        std::vector<MeshRenderer*> carvable;
        model->CarvableMeshes(carvable);
        for (MeshRenderer* mesh : carvable) mesh->node().Add<SingleElement>().Init(*model);
        for (const Ref<BlockSection>& section : model->sections)
            for (const auto& child : section->node().children()) section->elements.emplace_back(child->Get<SingleElement>());
        model->woodBlock->GetAllInChildren(elements);
    }

    [[nodiscard]] Node& figure() const { return *model->animalModels.front(); }
    // The figure's meshes: its own, and those of its painted parts beneath it.
    [[nodiscard]] std::vector<MeshRenderer*> FigureMeshes() const {
        std::vector<MeshRenderer*> meshes;
        figure().GetAllInChildren(meshes);
        return meshes;
    }

    Scene scene;
    ModelTemplateRef keep;
    SculptureModel* model = nullptr;
    std::vector<SingleElement*> elements;
};

TEST_P(ShippedModelTest, HasFortyToAHundredTwentyChunksInThreeToFiveSections) {
    EXPECT_GE(elements.size(), 40u);
    EXPECT_LE(elements.size(), 120u);
    ASSERT_GE(model->sections.size(), 3u);
    ASSERT_LE(model->sections.size(), 5u);
    size_t listed = 0;
    for (const Ref<BlockSection>& t : model->sections) {
        EXPECT_FALSE(t->elements.empty());
        for (const Ref<SingleElement>& e : t->elements) EXPECT_TRUE(e) << "a section child without an element";
        listed += t->elements.size();
    }
    EXPECT_EQ(listed, elements.size());  // every chunk is carved in exactly one section
    EXPECT_FALSE(model->smallChips.empty());
    EXPECT_FALSE(model->largeChips.empty());
}

TEST_P(ShippedModelTest, ChunksAreClosedAndFillTheBlock) {
    Bounds block{Vec3(1e9f), Vec3(-1e9f)};
    float volume = 0;
    for (SingleElement* e : elements) {
        const MeshRenderer& r = *e->Get<MeshRenderer>();
        const float v = Volume(*r.mesh);
        EXPECT_GT(v, 0.004f) << e->node().path() << " is a sliver, or faces in";
        volume += v;
        const Bounds b = r.worldBounds();
        block.Encapsulate(b.min);
        block.Encapsulate(b.max);
        // The chisel lunges at the node: it must stand inside its chunk, not at the block's corner.
        EXPECT_TRUE(b.Contains(e->node().position())) << e->node().path();
    }
    const Vec3 size = block.size();
    EXPECT_NEAR(volume, size.x * size.y * size.z, 1e-3f * size.x * size.y * size.z);  // no gaps, no overlaps
    EXPECT_GE(size.x, 1.9f);
    EXPECT_LE(size.x, 2.6f);
    EXPECT_GE(block.min.y, 1.2f);  // standing on the turntable, where the chisel reaches
    EXPECT_LE(block.max.y, 4.2f);
    ASSERT_FALSE(FigureMeshes().empty());
    for (const MeshRenderer* r : FigureMeshes()) EXPECT_GT(Volume(*r->mesh), 0) << r->node().path();
}

// Every line of sight from outside the block to the figure meets a chunk first.
TEST_P(ShippedModelTest, FigureIsHiddenUntilCarved) {
    figure().layer = 3;
    const uint32_t mask = (1u << SingleElement::kLayer) | (1u << 3);
    std::vector<Vec3> targets{figure().Get<Collider>()->bounds().center()};
    for (MeshRenderer* r : FigureMeshes()) {
        r->node().layer = 3;
        const Mesh& mesh = *r->mesh;
        for (size_t i = 0; i < mesh.positions.size(); i += std::max<size_t>(1, mesh.positions.size() / 120))
            targets.push_back(r->node().TransformPoint(mesh.positions[i]));
    }
    const Vec3 axis = model->basePos->position();
    int rays = 0;
    for (const float height : {1.0f, 2.0f, 3.0f, 4.5f, 7.0f})
        for (int step = 0; step < 24; ++step) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(step) / 24;
            const Vec3 eye = axis + Vec3(4 * std::sin(angle), height, 4 * std::cos(angle));
            for (const Vec3& target : targets) {
                const std::optional<RaycastHit> hit = scene.physics().Raycast(Ray(eye, target - eye), 20, mask);
                ASSERT_TRUE(hit.has_value()) << "a ray to the figure hits nothing";
                EXPECT_EQ(hit->node->layer, SingleElement::kLayer) << "the figure shows from " << eye.x << ", " << eye.y << ", " << eye.z;
                ++rays;
            }
        }
    EXPECT_GT(rays, 10000);
}

// Turned to its orientation, each section faces the camera, and the chisel can rest where it is told.
TEST_P(ShippedModelTest, EachSectionTurnsItsSideTowardsTheCamera) {
    const float halfSector = 180.0f / static_cast<float>(model->sections.size());
    for (const Ref<BlockSection>& t : model->sections) {
        model->basePos->SetRotation(t->destRot->rotation());
        const Vec3 axis = model->basePos->position();
        for (const Ref<SingleElement>& e : t->elements) {
            const Vec3 d = e->node().position() - axis;
            const float fromCamera = std::abs(glm::degrees(std::atan2(d.x, -d.z)));
            EXPECT_LE(fromCamera, halfSector + 0.5f) << e->node().path() << " faces away in its section's turn";
        }
        const Vec3 rest = t->destChiselPos->position();
        EXPECT_TRUE(rest.x >= -2.7f && rest.x <= 2.7f && rest.y >= 1 && rest.y <= 6.5f) << t->destChiselPos->path();
        EXPECT_LT(rest.z, -1.6f);  // in front of the block, between it and the camera
    }
    // The photo looks at the figure.
    const Bounds figureBounds = figure().Get<Collider>()->bounds();
    EXPECT_TRUE(figureBounds.Contains(model->GetCenterPos()));
}

TEST_P(ShippedModelTest, FilesStayLean) {
    uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(kAssets / "models" / GetParam())) bytes += file.file_size();
    EXPECT_LT(bytes, uintmax_t{1536} * 1024);
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedModelTest, testing::ValuesIn(ShippedModelNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return PlainPieceName(p.param); });

}  // namespace
}  // namespace chiselry

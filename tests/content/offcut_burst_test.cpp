#include "content/offcut_burst.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/box_mesh.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/scene.h"
#include "sculpting/random_shatter.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// A bench with an offcut and a cue that plays for half a second each time it is played, as the confetti
// of a finished piece does; the bench is switched off and on again as the workshop is between levels.
class OffcutBurstTest : public ::testing::Test {
protected:
    OffcutBurstTest() {
        cue = &scene.CreateNode("cue").Add<ParticleSystem>();
        cue->looping = false;
        cue->duration = 0.5f;
        Node& bench = scene.CreateNode("bench");
        bench.SetPosition({3, 1, 2});
        bench.SetActive(false);  // wakes once the cue and the template are set
        burst = &bench.Add<OffcutBurst>();
        burst->cue = cue;
        burst->crossSection = std::make_shared<Material>();
        const auto mesh = std::make_shared<Mesh>(BoxMesh({0.9f, 0.4f, 0.4f}));
        burst->offcut = std::make_shared<Template>("Offcut", [mesh](Node& root) {
            root.Add<MeshRenderer>().mesh = mesh;
            root.Get<MeshRenderer>()->materials.push_back(std::make_shared<Material>());
        });
        bench.SetActive(true);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kDt); ++i) scene.RunFrame(kDt);
    }
    [[nodiscard]] Node& bench() const { return burst->node(); }

    Scene scene;
    ParticleSystem* cue = nullptr;
    OffcutBurst* burst = nullptr;
};

TEST_F(OffcutBurstTest, BurstsOncePerPieceAndLiesFreshOnTheBenchForTheNext) {
    Seconds(0.5f);
    const Ref<RandomShatter> first = burst->shutter();
    ASSERT_TRUE(first);
    const Ref<Node> offcut = first->objectToShatter;
    EXPECT_TRUE(offcut->activeInHierarchy());
    EXPECT_EQ(offcut->position(), bench().position());
    EXPECT_TRUE(first->prevShatters.empty());

    cue->Play();
    Seconds(0.1f);
    EXPECT_FALSE(offcut->activeSelf()) << "burst";
    const size_t pieces = first->prevShatters.size();
    EXPECT_GT(pieces, 2u);
    Seconds(1);
    cue->Play();  // the same offcut bursts once
    Seconds(0.1f);
    EXPECT_EQ(first->prevShatters.size(), pieces);

    // The next level: the workshop opens again with a fresh offcut, and the old one goes with its pieces.
    bench().SetActive(false);
    Seconds(1);
    bench().SetActive(true);
    Seconds(0.1f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(offcut);
    const Ref<RandomShatter> second = burst->shutter();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->objectToShatter->activeInHierarchy());
    cue->Play();
    Seconds(0.1f);
    EXPECT_FALSE(second->objectToShatter->activeSelf());
    EXPECT_FALSE(second->prevShatters.empty());
}

TEST_F(OffcutBurstTest, ACueStillPlayingWhenTheWorkshopOpensBurstsNothing) {
    bench().SetActive(false);
    cue->Play();
    bench().SetActive(true);
    Seconds(0.2f);
    EXPECT_TRUE(burst->shutter()->prevShatters.empty());
}

}  // namespace
}  // namespace chiselry

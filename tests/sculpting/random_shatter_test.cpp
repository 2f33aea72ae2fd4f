/*
 * Breaks a box with RandomShatter and reads the results from prevShatters, the list that the cuts
 * both draw from and extend. The first cut takes objectToShatter; later ones take a listed piece,
 * hide it and append two more. A piece that is hidden or destroyed keeps its entry, so indices 0
 * and 1 stay the first cut's pair, which the delay and speed tests rely on. The fixture's scene
 * supplies time and random draws, and its log sink shows which path a cut took.
 */
#include "sculpting/random_shatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "sculpting/test_model.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

class RandomShutterTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so it can use cap and the scene although they are
    // declared further down.
    RandomShutterTest() {
        shutter.node().SetPosition({0, 10, 4});
        shutter.objectToShatter = &Block("block");
        shutter.crossSectionMaterial = cap;
    }
    // A closed box around its own origin: every plane through that origin cuts it.
    Node& Block(const std::string& name) {
        Node& node = scene.CreateNode(name);
        node.SetPosition({1, 2, 3});
        auto& renderer = node.Add<MeshRenderer>();
        renderer.mesh = sculpttest::MakeBoxMesh({2, 1, 1.5f});
        // The block starts with one material of its own, so finding cap at the end of a piece's
        // list shows that the cut put it there.
        renderer.materials.push_back(std::make_shared<Material>());
        return node;
    }
    void Seconds(float s) {
        // Rounding keeps a quotient that falls just short of a whole number from losing a frame:
        // 1.45 s is 87 frames.
        for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) scene.RunFrame(kDt);
    }
    // Keeps the log's order, which the first test compares, and drops unrelated lines. No prefix
    // begins another, so a line is taken at most once.
    [[nodiscard]] std::vector<std::string> shatterLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            for (const char* start : {"Rand shut", "shats len : ", "In if ", "Returning "})
                if (line.starts_with(start)) lines.push_back(line);
        return lines;
    }

    // Declared before the scene, so it is built first and destroyed last.
    MemoryLogSink log;
    Scene scene;
    RandomShatter& shutter = scene.CreateNode("shutter").Add<RandomShatter>();
    MaterialRef cap = std::make_shared<Material>();
};

TEST_F(RandomShutterTest, OneCutOfTheWholeThenLaterCutsOfEarlierPieces) {
    // The frame's length is the number that ends each of the expected log lines.
    scene.RunFrame(0.5f);
    shutter.Shatter();

    // Only the cut of the whole object logs.
    EXPECT_EQ(shatterLines(), (std::vector<std::string>{"Rand shut0.5", "shats len : 2 0.5", "In if 0.5", "Returning 0.5"}));
    EXPECT_FALSE(shutter.objectToShatter->activeSelf());

    // Two pieces a successful cut: the first two, then up to 30 more pairs.
    const size_t count = shutter.prevShatters.size();
    EXPECT_EQ(count % 2, 0u);
    EXPECT_GE(count, 4u);
    EXPECT_LE(count, 62u);
    int inactive = 0;
    for (const Ref<Node>& piece : shutter.prevShatters) {
        ASSERT_TRUE(piece);
        inactive += !piece->activeSelf();
        EXPECT_NE(piece->Get<RigidBody>(), nullptr);
        const MeshRenderer* renderer = piece->Get<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->materials.back(), cap);
    }
    // Every later cut hides the piece it cut; a piece may be cut more than once.
    EXPECT_GE(inactive, 1);
    // A successful later cut adds two entries and hides at most one new piece, so 62 entries allow
    // 30 hidden ones. The whole object is not in the list and is not counted.
    EXPECT_LE(inactive, static_cast<int>(count - 2) / 2);
    // The newest piece is never the one cut.
    EXPECT_TRUE(shutter.prevShatters.back()->activeSelf());
}

// While nothing has been cut the list stays empty, so the 30 further cuts go back to the whole
// object as well: 1 + 30 = 31 tries.
TEST_F(RandomShutterTest, AnObjectThatCannotBeCutStaysAndEveryCallTriesItAgain) {
    Node& bare = scene.CreateNode("bare");
    shutter.objectToShatter = &bare;
    scene.RunFrame(0.25f);
    shutter.Shatter();

    const std::vector<std::string> lines = shatterLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Rand shut0.25"), 31);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "shats len : 0 0.25"), 31);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Returning 0.25"), 31);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "In if 0.25"), 0);
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_TRUE(shutter.prevShatters.empty());
}

TEST_F(RandomShutterTest, PiecesOfTheFirstCutScatterAndGoAfterTheDelay) {
    shutter.SetDestroyDelay(1.5f);
    shutter.Shatter();
    const std::vector<Ref<Node>> pieces = shutter.prevShatters;
    for (size_t i = 0; i < 2; ++i) {
        const RigidBody& body = *pieces[i]->Get<RigidBody>();
        EXPECT_LE(glm::length(body.velocity()), 15.001f);
        EXPECT_LE(glm::length(body.angularVelocity()), 120.01f);
    }

    // 87 frames end at 1.45 s and 6 more at 1.55 s, on either side of the 1.5 s delay.
    Seconds(1.45f);
    for (const Ref<Node>& piece : pieces) EXPECT_TRUE(piece);
    Seconds(0.1f);
    EXPECT_FALSE(pieces[0]);
    EXPECT_FALSE(pieces[1]);
    for (size_t i = 2; i < pieces.size(); ++i) EXPECT_TRUE(pieces[i]) << i;
}

TEST_F(RandomShutterTest, LaterPiecesFlyTowardTheShuttersNode) {
    shutter.Shatter();
    ASSERT_GT(shutter.prevShatters.size(), 2u);
    for (size_t i = 2; i < shutter.prevShatters.size(); ++i) {
        SCOPED_TRACE(i);
        const Node& piece = *shutter.prevShatters[i];
        const Vec3 v = piece.Get<RigidBody>()->velocity();
        EXPECT_GE(glm::length(v), 4 - 1e-3f);
        EXPECT_LE(glm::length(v), 8 + 1e-3f);
        // No frame has run since the cuts, so the pieces have not moved and their velocity can be
        // compared with the direction from where they stand.
        const Vec3 toward = glm::normalize(shutter.node().position() - piece.position());
        EXPECT_NEAR(glm::dot(glm::normalize(v), toward), 1, 1e-4f);
        EXPECT_LE(glm::length(piece.Get<RigidBody>()->angularVelocity()), 120.01f);
    }
}

TEST_F(RandomShutterTest, WithOneOrTwoPiecesListedTheFirstIsCut) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        for (size_t listed : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(seed) + " with " + std::to_string(listed));
            // Several seeds show that the choice does not hang on the draw when one or two pieces
            // are listed.
            scene.random().Seed(seed);
            // Blocks of earlier cases stay in the scene but leave the list, so each case starts
            // with exactly the pieces it adds.
            shutter.prevShatters.clear();
            for (size_t i = 0; i < listed; ++i) shutter.prevShatters.emplace_back(&Block("piece"));
            const Ref<Node> first = shutter.prevShatters[0];
            shutter.CutOnce();
            ASSERT_EQ(shutter.prevShatters.size(), listed + 2);
            EXPECT_EQ(shutter.prevShatters[0], first);  // still listed, now hidden
            EXPECT_FALSE(first->activeSelf());
            for (size_t i = 1; i < shutter.prevShatters.size(); ++i) EXPECT_TRUE(shutter.prevShatters[i]->activeSelf());
        }
    }
}

// The first cut's pieces are gone by the time a second Shatter runs: choosing one of them cuts nothing,
// and the remaining pieces go on breaking.
TEST_F(RandomShutterTest, ASecondShatterPassesOverPiecesThatAreGone) {
    shutter.SetDestroyDelay(0.5f);
    shutter.Shatter();
    const size_t before = shutter.prevShatters.size();
    // Past the 0.5 s delay the first two entries are empty but still listed, so the second run can
    // draw them.
    Seconds(0.6f);
    shutter.Shatter();
    EXPECT_GT(shutter.prevShatters.size(), before);
    EXPECT_FALSE(shutter.prevShatters[0]);
    EXPECT_FALSE(shutter.objectToShatter->activeSelf());
    scene.RunFrame(kDt);
}

}  // namespace
}  // namespace chiselry

/*
 * Checks a scene's service lookup by type: what was provided is found, a later provide replaces
 * the earlier one, and an entry ends with the node it belongs to. Both tests destroy that node and
 * run one frame before they expect null.
 */
#include "platform/services.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

namespace chiselry {
namespace {

struct Sound : Component {};
struct Interface {
    int screens = 0;
};

TEST(ServicesTest, AServiceIsFoundByItsTypeUntilItGoesAndEachSceneHasItsOwn) {
    Scene scene, other;
    Sound& first = scene.CreateNode("first").Add<Sound>();
    EXPECT_EQ(scene.services().Find<Sound>(), nullptr);
    scene.services().Provide<Sound>(first);
    EXPECT_EQ(scene.services().Find<Sound>(), &first);
    EXPECT_EQ(&scene.services().Get<Sound>(), &first);
    EXPECT_EQ(other.services().Find<Sound>(), nullptr);

    // The first Sound stays alive throughout, so the final null shows that replacing drops the old
    // entry instead of stacking it.
    Sound& second = scene.CreateNode("second").Add<Sound>();
    scene.services().Provide<Sound>(second);  // the later one takes the place
    EXPECT_EQ(scene.services().Find<Sound>(), &second);
    scene.Destroy(second.node());
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(scene.services().Find<Sound>(), nullptr) << "gone with its object, not back to the first";
}

TEST(ServicesTest, AServiceThatIsNoObjectLivesAsLongAsTheObjectItIsProvidedWith) {
    Scene scene;
    Interface screens{3};
    Node& owner = scene.CreateNode("owner");
    // Interface is no Component, so a node is named to give the entry its lifetime.
    scene.services().Provide<Interface>(screens, owner);
    EXPECT_EQ(scene.services().Get<Interface>().screens, 3);
    scene.Destroy(owner);
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(scene.services().Find<Interface>(), nullptr);
}

}  // namespace
}  // namespace chiselry

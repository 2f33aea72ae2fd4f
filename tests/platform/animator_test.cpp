/*
 * Covers boolean parameters on an Animator attached to a scene node. They are declared, set and
 * read back with an empty log, then an undeclared name is tried, which is refused with an error.
 * The log sink is declared before the scene, so it is destroyed after it.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

TEST(AnimatorTest, DeclaredParametersHoldTheirValueAndOthersAreRefused) {
    MemoryLogSink log;
    Scene scene;
    Animator& animator = scene.CreateNode("figure").Add<Animator>();
    animator.AddBool("wave");
    animator.AddBool("cheer", true);

    animator.SetBool("wave", true);
    EXPECT_TRUE(animator.GetBool("wave"));
    EXPECT_TRUE(animator.GetBool("cheer"));
    animator.SetBool("wave", false);
    EXPECT_FALSE(animator.GetBool("wave"));
    EXPECT_TRUE(log.entries.empty());

    animator.SetBool("Wave", true);  // names are exact
    EXPECT_FALSE(animator.HasParameter("Wave"));
    EXPECT_FALSE(animator.GetBool("Wave"));
    EXPECT_FALSE(animator.GetBool("wave"));
    // Setting, querying and reading the undeclared name leave one entry between them.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries[0].line, "Animator on figure has no parameter Wave");

    animator.AddBool("cheer");  // declared again: back to its new start value, still once
    EXPECT_FALSE(animator.GetBool("cheer"));
    EXPECT_EQ(animator.parameters().size(), 2u);
}

}  // namespace
}  // namespace chiselry

/*
 * Checks how a command line becomes either a set of run options or an exit code. Each case goes
 * through Parse, which builds the argument array that ParseCommandLine reads. Accepted input is
 * judged by the options it fills in, refused or merely answered input by having no options and by
 * its exit code.
 */
#include "app/cli_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace chiselry {
namespace {

// Takes the list by value so that the program name can be put in front as argv[0], where argument
// arrays conventionally carry it; callers list just the real arguments.
ParsedCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "chiselry");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CliOptionsTest, ReadsWhatARunIsAskedToDo) {
    const ParsedCommandLine plain = Parse({});
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->command, CliOptions::Command::Play);
    EXPECT_FALSE(plain.options->headless);
    EXPECT_FALSE(plain.options->seed);
    EXPECT_EQ(plain.options->levels, 0);
    EXPECT_FALSE(plain.options->noMusic);
    EXPECT_FALSE(plain.options->noSound);

    const ParsedCommandLine bot =
        Parse({"--headless", "--autoplay", "--levels", "2", "--seed", "18446744073709551615", "--data-dir", "/tmp/d",
               "--screenshot", "/tmp/s.png", "--draw-every", "3", "--no-music", "--no-sound"});
    ASSERT_TRUE(bot.options);
    const CliOptions& o = *bot.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.levels, 2);
    // The largest unsigned 64-bit number, 2^64 - 1: a seed read through a signed or narrower type
    // would not come back whole.
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.screenshot, "/tmp/s.png");
    EXPECT_EQ(o.drawEvery, 3);
    EXPECT_TRUE(o.noMusic);
    EXPECT_TRUE(o.noSound);
    // The arguments are joined by single spaces, without the program name Parse added.
    EXPECT_EQ(o.commandLine,
              "--headless --autoplay --levels 2 --seed 18446744073709551615 --data-dir /tmp/d --screenshot /tmp/s.png "
              "--draw-every 3 --no-music --no-sound");

    const ParsedCommandLine validate = Parse({"validate", "--assets", "/"});
    ASSERT_TRUE(validate.options);
    EXPECT_EQ(validate.options->command, CliOptions::Command::Validate);
    EXPECT_EQ(validate.options->assets, "/");
}

TEST(CliOptionsTest, MistakesEndTheRunWithAnErrorCode) {
    // Zero levels is refused when asked for, though 0 is what the option holds when left out. The
    // long seed exceeds 2^64 - 1, and "12abc" shows that a leading number is not enough.
    const std::vector<std::vector<const char*>> mistakes = {
        {"--bogus"},
        {"--levels", "0"},
        {"--levels", "many"},
        {"--frames", "-1"},
        {"--seed", "-3"},
        {"--seed", "99999999999999999999999"},
        {"--seed", "12abc"},
        {"--assets", "/no/such/folder"},
        {"validate", "--assets", "/no/such/folder"},
    };
    for (const auto& args : mistakes) {
        const ParsedCommandLine parsed = Parse(args);
        EXPECT_FALSE(parsed.options) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(parsed.exitCode, 0) << args[0];
    }
    // These also leave no options, so a caller must look at the exit code to tell an answered
    // request from a mistake.
    for (const char* answered : {"--help", "--version"}) {
        const ParsedCommandLine parsed = Parse({answered});
        EXPECT_FALSE(parsed.options) << answered;
        EXPECT_EQ(parsed.exitCode, 0) << answered;
    }
}

}  // namespace
}  // namespace chiselry

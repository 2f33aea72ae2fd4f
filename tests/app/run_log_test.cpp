/*
 * Checks the run log's text: the header line built from a RunHeader, and the file that two runs in
 * a row leave behind. Log's game clock is shared by both runs, so each one sets it and clears it
 * again before ending.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RunLogTest, HeaderNamesWhenWhichVersionTheSeedAndTheOptions) {
    // The start is one day plus 3661 s after the Unix epoch, and 3661 = 3600 + 60 + 1, hence
    // 1970-01-02 01:01:01.
    const RunHeader header{.version = "1.2.3", .seed = 42, .options = "--levels 1 --no-music", .started = 86400 + 3661};
    EXPECT_EQ(HeaderLine(header),
              "Chiselry 1.2.3, run started 1970-01-02 01:01:01 UTC, seed 42, options: --levels 1 --no-music");
    EXPECT_NE(HeaderLine({.version = "1.2.3", .seed = 0, .options = "", .started = 0}).find("options: none"), std::string::npos);
}

TEST(RunLogTest, EachRunStartsWithItsHeaderAfterASeparatorAndEveryLineCarriesTheGameTime) {
    TempDir dir;
    const std::filesystem::path file = dir.path / "logs" / "chiselry.log";
    double gameTime = 12.3456;
    for (uint64_t seed : {1u, 2u}) {
        // Destroyed at the end of each pass, so the second run opens a file that already has
        // content: 3 lines, then a separator and 3 more make the 7 expected.
        const RunLog log(file, {.version = "0.1.0", .seed = seed, .options = "", .started = 0});
        Log::Info("before the game");
        Log::SetGameClock(&gameTime);
        Log::Warning("during the game");
        Log::SetGameClock(nullptr);
    }
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].starts_with("Chiselry 0.1.0, run started ")) << lines[0];
    EXPECT_NE(lines[0].find("seed 1,"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "[    -    ] [info] before the game");
    // The time is rounded to three decimals and padded to 9 characters, the width of the dash
    // field above, so the columns line up.
    EXPECT_EQ(lines[2], "[   12.346] [warning] during the game");
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("-{20,}"))) << lines[3];
    EXPECT_NE(lines[4].find("seed 2,"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[6], "[   12.346] [warning] during the game");
}

}  // namespace
}  // namespace chiselry::apptest

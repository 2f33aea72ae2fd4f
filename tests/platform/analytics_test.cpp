/*
 * Checks an analytics sink that writes each event as one JSON object on its own line. The tests
 * send events through it and read the file back, mostly through a parser and once as raw text.
 * Between them they cover writing at once, appending across runs, escaping of awkward level names,
 * and dropping events when the file can't be opened.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

// A file that can't be opened gives an empty list, so callers check the count before they index.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));  // throws on bad JSON
    return lines;
}

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::filesystem::path path = dir / JsonLinesAnalytics::kFileName;
};

TEST_F(JsonLinesAnalyticsTest, EachEventIsALineOnDiskAtOnce) {
    // Clock readings taken before and after the writes bracket the time in each event; the checks
    // allow a millisecond either side for rounding.
    const double before = UnixNow();
    JsonLinesAnalytics analytics(path);
    ASSERT_TRUE(analytics.isOpen());
    analytics.LevelStarted("1-1", 0);
    analytics.LevelComplete("3-2", 1250);

    const std::vector<nlohmann::json> lines = ReadLines(path);  // the sink is still open: nothing waits in a buffer
    const double after = UnixNow();
    ASSERT_EQ(lines.size(), 2u);
    std::ifstream raw(path);
    std::string first;
    std::getline(raw, first);
    // Parsing would hide the order of the keys, so the raw text is compared, up to the time, which
    // differs between runs. Searching backwards from position 0 can match only at the start, which
    // makes this a prefix test.
    EXPECT_EQ(first.rfind(R"({"event":"level_started","level":"1-1","score":0,"time":)", 0), 0u) << first;
    EXPECT_EQ(lines[0].size(), 4u) << lines[0];
    EXPECT_EQ(lines[1]["event"], "level_complete");
    EXPECT_EQ(lines[1]["level"], "3-2");
    EXPECT_EQ(lines[1]["score"], 1250);
    for (const nlohmann::json& line : lines) {
        ASSERT_TRUE(line["time"].is_number_float()) << line;
        EXPECT_GE(line["time"].get<double>(), before - 1e-3);
        EXPECT_LE(line["time"].get<double>(), after + 1e-3);
    }
}

TEST_F(JsonLinesAnalyticsTest, ANewRunAppendsToTheFile) {
    { JsonLinesAnalytics(path).LevelStarted("1-1", 0); }
    { JsonLinesAnalytics(path).LevelStarted("2-1", 40); }
    // Each sink above was a temporary, gone before the next one opened the same file.
    const std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], "1-1");
    EXPECT_EQ(lines[1]["level"], "2-1");
    EXPECT_EQ(lines[1]["score"], 40);
}

TEST_F(JsonLinesAnalyticsTest, LevelTextSurvivesAsJson) {
    // The string with the zero byte is given its length of 8, since a plain literal would end at
    // that byte.
    const std::vector<std::string> levels = {
        "say \"hi\"", "back\\slash", "line\nbreak\ttab\r", std::string("nul\0byte", 8), "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x9c\x93", "",
    };
    {
        JsonLinesAnalytics analytics(path);
        for (const std::string& level : levels) analytics.LevelComplete(level, -3);
    }
    // A line break written unescaped would split an event over two lines, and the parser would
    // throw on the first.
    const std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(lines[i]["level"].get<std::string>(), levels[i]) << i;
        EXPECT_EQ(lines[i]["score"], -3);
    }
}

TEST_F(JsonLinesAnalyticsTest, UnwritablePlaceIsLoggedAndEventsAreDropped) {
    MemoryLogSink log;
    JsonLinesAnalytics analytics(dir / "missing" / JsonLinesAnalytics::kFileName);
    EXPECT_FALSE(analytics.isOpen());
    analytics.LevelStarted("1-1", 0);
    // One entry in all, so the dropped event adds no message of its own.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_NE(log.entries[0].line.find("missing"), std::string::npos) << log.entries[0].line;
}

}  // namespace
}  // namespace chiselry

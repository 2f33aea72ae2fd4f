// The bot plays a whole level of the shipped game headless, through the loop the executable runs and
// the real pointer path, in a data folder of its own; checked by the files the run leaves behind.

#include "app/game_loop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "auction/auction_rules.h"
#include "content/model_loader.h"
#include "gl_test_scene.h"
#include "platform/log.h"
#include "platform/store/sqlite_preference_store.h"
#include "temp_dir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace chiselry::apptest {
namespace {

std::vector<std::pair<std::string, std::string>> AnalyticsEvents(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::string>> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(e.is_discarded()) << line;
        if (!e.is_discarded()) events.emplace_back(e.value("event", ""), e.value("level", ""));
    }
    return events;
}

struct Png {
    int width = 0, height = 0;
    std::set<uint32_t> colours;
};

Png LoadPng(const std::filesystem::path& path) {
    Png png;
    int n = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &png.width, &png.height, &n, 4);
    EXPECT_NE(pixels, nullptr) << path;
    if (!pixels) return png;
    for (size_t i = 0, end = static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4; i < end; i += 4)
        png.colours.insert(uint32_t{pixels[i]} << 16 | uint32_t{pixels[i + 1]} << 8 | pixels[i + 2]);
    stbi_image_free(pixels);
    return png;
}

TEST(GameLoopTest, TheBotPlaysTheFirstLevelHeadlessToItsSaleAndPayment) {
    TempDir dir;
    MemoryLogSink log;
    GameSettings settings;
    settings.autoplay = true;
    settings.levels = 1;
    settings.seed = 7;
    settings.dataDir = dir.path;
    settings.assetsDir = CHISELRY_ASSETS_DIR;
    settings.screenshot = dir.path / "last-frame.png";
    // No --draw-every: headless, only the photo and the screenshot are drawn, and both are real pictures.

    GlRenderer& renderer = TestRenderer();
    if (renderer.softwareRasteriser()) renderer.samples = 1;  // as the executable starts on one
    ASSERT_EQ(RunGame(settings, TestContext(), renderer), 0);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"level_started", "1-1"}, {"level_complete", "1-1"}, {"level_started", "1-2"}, {"level_complete", "1-2"}};
    EXPECT_EQ(AnalyticsEvents(dir.path / "analytics.jsonl"), expected);

    // The sale stored the next level and the price, one of the cat's bids, and the run ended once the
    // price was paid.
    const LoadResult<ModelTemplateRef> cat = LoadModelTemplate(std::filesystem::path(CHISELRY_ASSETS_DIR) / "models" / "cat");
    ASSERT_TRUE(cat.ok()) << cat.error();
    const int basePrice = cat.value()->settings.auctionPrice;
    const auto store = SqlitePreferenceStore::Open({dir.path / "prefs.db", {}});
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_GE(store->GetInt("coins"), basePrice);
    EXPECT_LE(store->GetInt("coins"), basePrice + BidSpread(basePrice));

    // The photo of the finished cat, and the last frame: real pictures, not a flat colour.
    const Png photo = LoadPng(dir.path / "photos" / "level-1-cat.png");
    EXPECT_EQ(photo.width, 800);
    EXPECT_EQ(photo.height, 800);
    EXPECT_GT(photo.colours.size(), 100u);
    const Png last = LoadPng(settings.screenshot);
    EXPECT_EQ(last.width, kWidth);
    EXPECT_EQ(last.height, kHeight);
    EXPECT_GT(last.colours.size(), 100u);
}

}  // namespace
}  // namespace chiselry::apptest

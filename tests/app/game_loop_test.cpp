// The bot plays a whole level of the shipped game headless, through the loop the executable runs and
// the real pointer path, in a data folder of its own; checked by the files the run leaves behind.

#include "app/game_loop.h"
#include "app/photo_album.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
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
#include "shipped_piece.h"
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

// The folder of the first level's piece: the first of the shipped ones by name.
std::string FirstPiece() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CHISELRY_ASSETS_DIR) / "models"))
        if (std::filesystem::exists(entry.path() / "template.json")) names.push_back(entry.path().filename().string());
    return names.empty() ? std::string() : *std::min_element(names.begin(), names.end());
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

    // The sale stored the next level and the price, one of the first piece's bids, and the run ended once
    // the price was paid.
    const std::string first = FirstPiece();
    const LoadResult<ModelTemplateRef> piece = LoadModelTemplate(std::filesystem::path(CHISELRY_ASSETS_DIR) / "models" / first);
    ASSERT_TRUE(piece.ok()) << piece.error();
    const int basePrice = piece.value()->settings.auctionPrice;
    const auto store = SqlitePreferenceStore::Open({dir.path / "prefs.db", {}});
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_GE(store->GetInt("coins"), basePrice);
    EXPECT_LE(store->GetInt("coins"), basePrice + BidSpread(basePrice));

    // The photo of the finished piece, and the last frame: real pictures, not a flat colour.
    const Png photo = LoadPng(dir.path / "photos" / PhotoAlbum::FileName(1, piece.value()->settings.modelName));
    EXPECT_EQ(photo.width, 800);
    EXPECT_EQ(photo.height, 800);
    EXPECT_GT(photo.colours.size(), 100u);
    const Png last = LoadPng(settings.screenshot);
    EXPECT_EQ(last.width, kWidth);
    EXPECT_EQ(last.height, kHeight);
    EXPECT_GT(last.colours.size(), 100u);
}

// Pixels of a sprayed yellow: warm, light, and far more green than blue, where the bare wood and the
// orange beak are not.
int YellowPixels(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    EXPECT_NE(pixels, nullptr) << path;
    if (!pixels) return 0;
    int yellow = 0;
    for (size_t i = 0, end = static_cast<size_t>(w) * static_cast<size_t>(h) * 4; i < end; i += 4) {
        const float r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        yellow += g > 120 && r < 1.25f * g && g > 2 * b;
    }
    stbi_image_free(pixels);
    return yellow;
}

// A piece carved and sprayed (the duck), and one carved, sprayed and painted in one step (the chick): the
// bot colours each through the pointer to its sale, and the photo shows the colour.
struct ColouredPiece {
    const char* folder;
    int phases;  // art phases, the auction follows
};
class ColouredGameLoopTest : public ::testing::TestWithParam<ColouredPiece> {};

TEST_P(ColouredGameLoopTest, TheBotColoursThePieceToItsSale) {
    TempDir dir;
    const std::filesystem::path shipped = CHISELRY_ASSETS_DIR;
    const std::filesystem::path assets = dir.path / "assets";
    std::filesystem::create_directories(assets / "models");
    std::filesystem::create_directory_symlink(shipped / "sounds", assets / "sounds");
    std::filesystem::create_directory_symlink(ShippedPiece(GetParam().folder), assets / "models" / GetParam().folder);
    MemoryLogSink log;
    GameSettings settings;
    settings.autoplay = true;
    settings.levels = 1;
    settings.seed = 7;
    settings.dataDir = dir.path / "data";
    settings.assetsDir = assets;
    settings.drawEvery = 8;

    GlRenderer& renderer = TestRenderer();
    if (renderer.softwareRasteriser()) renderer.samples = 1;
    ASSERT_EQ(RunGame(settings, TestContext(), renderer), 0);

    std::vector<std::pair<std::string, std::string>> expected;
    for (int step = 1; step <= GetParam().phases + 1; ++step)
        for (const char* event : {"level_started", "level_complete"}) expected.emplace_back(event, "1-" + std::to_string(step));
    EXPECT_EQ(AnalyticsEvents(settings.dataDir / "analytics.jsonl"), expected);
    auto logged = [&](const std::string& start) {
        return std::any_of(log.entries.begin(), log.entries.end(), [&](const auto& e) { return e.line.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(logged("Spraying finished! "));
    EXPECT_EQ(logged("Painting finished! "), GetParam().phases == 3);
    const LoadResult<ModelTemplateRef> piece = LoadModelTemplate(ShippedPiece(GetParam().folder));
    ASSERT_TRUE(piece.ok()) << piece.error();
    EXPECT_GT(YellowPixels(settings.dataDir / "photos" / PhotoAlbum::FileName(1, piece.value()->settings.modelName)), 2000)
        << "the spray shows in the photo";
}

INSTANTIATE_TEST_SUITE_P(Pieces, ColouredGameLoopTest, ::testing::Values(ColouredPiece{"duck", 2}, ColouredPiece{"chick", 3}),
                         [](const auto& p) { return std::string(p.param.folder); });

}  // namespace
}  // namespace chiselry::apptest

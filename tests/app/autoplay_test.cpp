#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "headless_settings.h"
#include "shipped_piece.h"
#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

namespace fs = std::filesystem;

// An assets folder holding only the named shipped pieces, in that level order, and the shipped sounds.
void ShippedPieces(const fs::path& assets, std::initializer_list<const char*> pieces) {
    const fs::path shipped = CHISELRY_ASSETS_DIR;
    fs::create_directories(assets / "models");
    fs::create_directory_symlink(shipped / "sounds", assets / "sounds");
    int level = 0;
    for (const char* piece : pieces)
        fs::copy(ShippedPiece(piece), assets / "models" / (std::to_string(level++) + "-" + piece));
}

// The bot paints every step of each piece it plays, also when a piece follows one painted in as many
// steps as it paints first: its plan of strokes belongs to a step, not to the step's number.
TEST(AutoplayTest, PaintsEachPieceAfterAPiecePaintedInOneStep) {
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case c : {Case{"chick", "ladybird"}, Case{"chick", "rabbit"}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        TempDir dir;
        ShippedPieces(dir.path / "assets", {c.first, c.second});
        GameSettings settings = Headless(dir.path / "data");
        settings.seed = 8;
        settings.assetsDir = dir.path / "assets";
        settings.autoplay = true;
        settings.levels = 2;
        std::string error;
        const std::unique_ptr<Game> game = Game::Create(settings, nullptr, error);
        ASSERT_TRUE(game) << error;
        for (int frames = 0; frames < 60 * 600 && game->Step(1 / 60.0f);) ++frames;
        EXPECT_EQ(game->end(), Game::End::LevelsPlayed) << game->Status();
        EXPECT_EQ(game->sales(), 2);
    }
}

}  // namespace
}  // namespace chiselry::apptest

#include "app/game_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/game_engine.h"
#include "gl_test_scene.h"
#include "headless_settings.h"
#include "level/custom_gameplay.h"
#include "level/model_template.h"
#include "level/sculpture_model.h"
#include "platform/image.h"
#include "sound/sound_engine.h"
#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

int Difference(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The frame the workshop's view camera draws, once the camera has reached its carving pose: at the point
// where the piece stands on screen its pixels are drawn, not the clear colour nor the room behind it.
TEST(GameSessionTest, TheWorkshopFrameShowsThePieceWhereItStands) {
    TempDir dir;
    std::string error;
    GlRenderer& renderer = TestRenderer();
    if (renderer.softwareRasteriser()) renderer.samples = 1;
    GameSettings settings = Headless(dir.path);
    settings.drawEvery = 1;
    const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
    ASSERT_TRUE(game) << error;
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(game->Step(1 / 60.0f));

    Scene& scene = game->scene();
    const Camera* view = renderer.ViewCamera(scene);
    ASSERT_NE(view, nullptr);
    const Ref<SculptureModel> model = game->workshop().engine->SculptedModel();
    ASSERT_TRUE(model);
    const Vec2 centre = Vec2(view->WorldToScreenPoint(model->GetCenterPos()));
    ASSERT_GT(centre.x, 0);
    ASSERT_LT(centre.x, kWidth);
    ASSERT_GT(centre.y, 0);
    ASSERT_LT(centre.y, kHeight);

    Texture withPiece, without;
    ASSERT_TRUE(renderer.ReadLastFrame(withPiece));
    model->node().SetActive(false);
    renderer.RenderFrame(scene);
    ASSERT_TRUE(renderer.ReadLastFrame(without));

    const Rgba shown = PixelAt(withPiece, centre);
    EXPECT_FALSE(Near(shown, view->clearColor, 8)) << shown;
    EXPECT_GT(Difference(shown, PixelAt(without, centre)), 30) << shown << " against " << PixelAt(without, centre);
}

// Logic only, two levels: the bot goes on from the first sale through the next level button, and the run
// ends once the second sale is paid, before a third level starts.
TEST(GameSessionTest, TheBotPlaysOnIntoTheNextLevelAndStopsAfterTheLastSale) {
    TempDir dir;
    GameSettings settings = Headless(dir.path);
    settings.autoplay = true;
    settings.levels = 2;
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, nullptr, error);
    ASSERT_TRUE(game) << error;
    for (int frames = 0; frames < 60 * 600 && game->Step(1 / 60.0f);) ++frames;
    EXPECT_EQ(game->end(), Game::End::LevelsPlayed);
    EXPECT_EQ(game->sales(), 2);
    EXPECT_EQ(game->workshop().engine->currentModelIndex, 2);
    EXPECT_EQ(game->workshop().engine->SculptedModel()->settings.modelName, "Fluffy Chick") << "the sold chick still stands";
    // The engine already counts level 3; the status pairs the sold piece with its own level.
    EXPECT_NE(game->Status().find("level 2 (Fluffy Chick) sold"), std::string::npos) << game->Status();
}

// One analytics line, as the run's file has it.
struct AnalyticsLine {
    std::string event, level;
    int score = 0;
};

std::vector<AnalyticsLine> ReadAnalytics(const std::filesystem::path& path) {
    static const std::regex kLine(R"re(\{"event":"(\w+)","level":"([\d-]+)","score":(-?\d+),)re");
    std::vector<AnalyticsLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(text, m, kLine)) << text;
        if (!m.empty()) lines.push_back({m[1], m[2], std::stoi(m[3])});
    }
    return lines;
}

// Every shipped piece, in one run, played by the bot to its sale with nothing drawn but the photos. Each
// level reports its phases in order, one start and one completion a phase, scored with the coins it began
// with; each photo is 800 x 800 and shows the figure: drawn again from the same pose with the figure
// hidden, a good share of its pixels change.
TEST(GameSessionTest, TheBotSellsEveryShippedPieceWithItsPhasesReportedAndItsFigureInThePhoto) {
    TempDir dir;
    GlRenderer& renderer = TestRenderer();
    if (renderer.softwareRasteriser()) renderer.photoSamples = 1;
    GameSettings settings = Headless(dir.path);
    settings.autoplay = true;
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
    ASSERT_TRUE(game) << error;
    GameEngine& engine = *game->workshop().engine;
    const size_t pieces = engine.modelTemplates.size();
    ASSERT_GE(pieces, 1u);

    std::vector<int> phasesOfPiece;
    for (const ModelTemplateRef& piece : engine.modelTemplates)
        phasesOfPiece.push_back(static_cast<int>(piece->settings.lastArtGameplay) + 2);  // the art phases and the auction

    size_t photosChecked = 0;
    for (int frames = 0; game->sales() < static_cast<int>(pieces); ++frames) {
        ASSERT_LT(frames, 60 * 300 * static_cast<int>(pieces)) << "the bot is stuck on level " << engine.currentModelIndex + 1;
        ASSERT_TRUE(game->Step(1 / 60.0f));
        if (game->photos().size() == photosChecked) continue;
        photosChecked = game->photos().size();
        SCOPED_TRACE(engine.CurrentModelTemplate().name());

        const Texture& photo = *game->workshop().ui.photo->sprite->texture;
        ASSERT_EQ(photo.width, 800);
        ASSERT_EQ(photo.height, 800);
        const Ref<SculptureModel> model = engine.CurrentGameplay().model;
        ASSERT_TRUE(model);
        for (const Ref<Node>& part : model->animalModels) part->SetActive(false);
        auto empty = std::make_shared<Texture>(photo.width, photo.height);
        empty->depthBits = photo.depthBits;
        engine.photoCamera->node().SetActive(true);
        engine.photoCamera->RenderToTexture(empty);
        engine.photoCamera->node().SetActive(false);
        for (const Ref<Node>& part : model->animalModels) part->SetActive(true);

        int changed = 0;
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x) changed += Difference(PixelAt(photo, x, y), PixelAt(*empty, x, y)) > 24;
        EXPECT_GT(changed, photo.width * photo.height / 20) << "of " << photo.width * photo.height << " pixels";
    }
    EXPECT_EQ(photosChecked, pieces);

    const std::vector<AnalyticsLine> lines = ReadAnalytics(game->analyticsPath());
    size_t at = 0;
    int previousScore = -1;
    for (size_t piece = 0; piece < pieces; ++piece) {
        SCOPED_TRACE(engine.modelTemplates[piece]->name());
        const int score = at < lines.size() ? lines[at].score : -1;
        EXPECT_GT(score, previousScore) << "each level starts with the coins of the sales before it";
        previousScore = score;
        for (int phase = 1; phase <= phasesOfPiece[piece]; ++phase) {
            const std::string level = std::to_string(piece + 1) + "-" + std::to_string(phase);
            for (const char* event : {"level_started", "level_complete"}) {
                ASSERT_LT(at, lines.size()) << "missing " << event << " " << level;
                EXPECT_EQ(lines[at].event, event);
                EXPECT_EQ(lines[at].level, level);
                EXPECT_EQ(lines[at].score, score);
                ++at;
            }
        }
    }
    EXPECT_EQ(at, lines.size()) << "nothing else is reported";
}

TEST(GameSessionTest, TheSwitchesOfTheSettingsHoldFromTheFirstFrame) {
    struct Case {
        bool music, sound;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
        TempDir dir;
        GameSettings settings = Headless(dir.path);
        settings.music = c.music;
        settings.sound = c.sound;
        std::string error;
        const std::unique_ptr<Game> game = Game::Create(settings, nullptr, error);
        ASSERT_TRUE(game) << error;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(game->Step(1 / 60.0f));
        SoundEngine* sound = game->workshop().root->GetInChildren<SoundEngine>(true);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetMusic(), c.music);
        EXPECT_EQ(sound->GetSound(), c.sound);
        EXPECT_EQ(sound->HasMusicPlaying(), c.music) << "the engine's start of play starts the music only if on";
    }
}

TEST(GameSessionTest, TheAnalyticsFileCountsAsWrittenOnlyOnceThisRunAddedToIt) {
    TempDir dir;
    std::string error;
    {
        const std::unique_ptr<Game> game = Game::Create(Headless(dir.path), nullptr, error);
        ASSERT_TRUE(game) << error;
        EXPECT_FALSE(game->wroteAnalytics());
        ASSERT_TRUE(game->Step(1 / 60.0f));  // the level starts: one event
        EXPECT_TRUE(game->wroteAnalytics());
    }
    const std::unique_ptr<Game> again = Game::Create(Headless(dir.path), nullptr, error);
    ASSERT_TRUE(again) << error;
    EXPECT_FALSE(again->wroteAnalytics()) << "the last run's lines are not this one's";
}

// A bot that can do nothing (the touch surface is gone, so no drag reaches the chisel) is caught after a
// minute of game time without progress, and the run ends.
TEST(GameSessionTest, ABotThatMakesNoProgressForAMinuteEndsTheRun) {
    TempDir dir;
    GameSettings settings = Headless(dir.path);
    settings.autoplay = true;
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, nullptr, error);
    ASSERT_TRUE(game) << error;
    game->workshop().touchSurface->SetActive(false);
    int frames = 0;
    while (frames < 60 * 70 && game->Step(1 / 60.0f)) ++frames;
    EXPECT_EQ(game->end(), Game::End::Stuck);
    EXPECT_GE(frames, 60 * 60);
    EXPECT_EQ(game->sales(), 0);
}

TEST(GameSessionTest, AnAssetsFolderWithoutModelsIsRefusedWithItsName) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "assets" / "models" / "broken");
    GameSettings settings = Headless(dir.path);
    settings.assetsDir = dir.path / "assets";
    std::string error;
    EXPECT_EQ(Game::Create(settings, nullptr, error), nullptr);
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
}

}  // namespace
}  // namespace chiselry::apptest

// chiselry: the game's executable.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/data_dir.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/sqlite_preference_store.h"
#include "progress/player_vals.h"

using namespace chiselry;

int main(int argc, char** argv) {
    CLI::App cli{"Chiselry: carve a figure out of a block, paint it, sell it."};
    bool headless = false;
    uint64_t seed = 0;
    std::string dataDir;
    int frames = 120;
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--data-dir", dataDir, "Folder of the player's data (default: the XDG data folder)");
    cli.add_option("--frames", frames, "Frames to run headless")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);

    const std::filesystem::path data = ResolveDataDir(dataDir);
    std::error_code ec;
    std::filesystem::create_directories(data, ec);

    auto store = OpenPreferenceStore({data / "prefs.db", {}});
    JsonLinesAnalytics analytics((data / JsonLinesAnalytics::kFileName).string());

    Scene scene;
    if (seed) scene.random().Seed(seed);
    scene.SetPreferences(store.get());
    scene.SetAnalytics(&analytics);
    PlayerVals& vals = AddPlayerVals(scene.CreateNode("PlayerVals"));

    for (int i = 0; i < frames; ++i) scene.RunFrame(1.0f / 60.0f);

    std::printf("Chiselry: the engine layer, player progress, sound and interface library run; the game's phases\n"
                "and screens are not built yet, so there is nothing to play. Ran %d frames headless%s.\n",
                frames, headless ? "" : " (no window yet)");
    std::printf("Stored progress in %s: coins %d, diamonds %d, likes %d, level %d\n", data.c_str(),
                vals.getValue(ValueType::COINS), vals.getValue(ValueType::DIAMONDS), vals.getValue(ValueType::LIKES),
                vals.getValue(ValueType::LEVEL));
    return 0;
}

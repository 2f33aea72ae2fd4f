#pragma once
// The command line of the chiselry executable.
//
//   chiselry [--headless] [--autoplay] [--levels N] [--frames N] [--seed S] [--data-dir DIR]
//            [--assets DIR] [--screenshot PATH] [--draw-every N] [--no-music] [--no-sound] [--bench]
//   chiselry validate [--assets DIR]      every piece under assets/models checked (app/validate_pieces.h)

#include <cstdint>
#include <optional>
#include <string>

namespace chiselry {

struct CliOptions {
    enum class Command { Play, Validate };
    Command command = Command::Play;
    bool headless = false;
    bool autoplay = false;
    bool bench = false;
    bool noMusic = false;  // the sound engine's switches start off; the interface's buttons still turn them on
    bool noSound = false;
    int levels = 0;  // stop after this many sales; 0: no limit
    int frames = 0;  // stop after this many frames; 0: no limit
    int drawEvery = 0;  // headless: draw the view on one frame in this many; 0: only the photos and screenshot
    std::optional<uint64_t> seed;
    std::string dataDir;     // empty: the XDG data folder
    std::string assets;      // empty: found next to the executable or the source tree
    std::string screenshot;  // empty: none
    std::string commandLine;  // the arguments as given, for the log
};

struct ParsedCommandLine {
    std::optional<CliOptions> options;  // none: exit with exitCode (help shown, or a mistake reported)
    int exitCode = 0;
};

// Help and mistakes are printed here, so the caller only has to exit.
[[nodiscard]] ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace chiselry

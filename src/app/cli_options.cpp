/*
 * Declares each option to CLI11 with a reference into one local CliOptions, lets the library fill
 * it, then sets by hand what the library does not: the subcommand, the seed and the log's copy of
 * the arguments. Validators refuse bad values during the parse, so the steps after it see accepted
 * input only. Help, version and mistakes leave by the exception path, with no options and an exit
 * code.
 */
#include "app/cli_options.h"

#include <CLI/CLI.hpp>

#include <charconv>

#ifndef CHISELRY_VERSION
#define CHISELRY_VERSION "unknown"
#endif

namespace chiselry {

namespace {
// The lower bound of 1 keeps an explicit 0 out, so a 0 left in levels, frames or drawEvery means
// the option was not given. The upper bound fits in an int.
const CLI::Range kCount(1, 1'000'000'000);
// Read by hand: the library's conversion to unsigned would take "-3" or an overlong number for some seed.
std::optional<uint64_t> ParseSeed(const std::string& text) {
    uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // The whole text must be digits: "12x" stops at the x, before the end, and 2^64 reports out of
    // range, so both give no seed.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return seed;
}
// CLI11 takes an empty string from a validator as acceptance and any other as the error to show.
const CLI::Validator kSeed(
    [](const std::string& s) { return ParseSeed(s) ? std::string() : "a seed is a whole number from 0 to 2^64 - 1"; },
    "SEED");
}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CliOptions o;
    CLI::App cli{"Chiselry: carve a figure out of a wooden block, have it photographed and sell it at an auction. "
                 "With no options it opens a window (or plays headless when there is no display)."};
    cli.set_version_flag("--version", std::string("chiselry ") + CHISELRY_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window, rendering offscreen at the fixed 1/60 s step");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play, through the same pointer as a person");
    cli.add_option("--levels", o.levels, "Stop after this many sales (default: no limit)")->check(kCount);
    cli.add_option("--frames", o.frames,
                   "Stop after this many frames (default: no limit; headless without --autoplay: 600)")
        ->check(kCount);
    // Kept as text, so the library never converts it to a number.
    std::string seed;
    cli.add_option("--seed", seed, "Seed of the random source (default: a fresh one, printed and logged)")
        ->check(kSeed);
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the player's data (default: $XDG_DATA_HOME/chiselry, else ~/.local/share/chiselry)");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG file when the run ends");
    cli.add_option("--draw-every", o.drawEvery,
                   "Headless: also draw the view on one frame in N (default: none; photos and the screenshot always)")
        ->check(kCount);
    cli.add_flag("--no-music", o.noMusic, "Start with the music off (the MUSIC button turns it on again)");
    cli.add_flag("--no-sound", o.noSound, "Start with the sound effects off (the SOUND button turns them on again)");
    cli.add_flag("--bench", o.bench,
                 "Measure headless carving: frame times of the logic alone and drawn, time to the first frame, peak "
                 "memory");
    cli.add_option("--assets", o.assets,
                   "The assets folder (default: $CHISELRY_ASSETS, then share/chiselry of the prefix the program is "
                   "installed in, then the source tree it was built from)")
        ->check(CLI::ExistingDirectory);

    CLI::App* validate = cli.add_subcommand(
        "validate", "Check every piece (its model.json, that its generated files are current, that it loads and plays) "
                    "and print what is wrong");
    validate->add_option("--assets", o.assets, "The assets folder")->check(CLI::ExistingDirectory);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and returns the code for the process, 0 for help.
        return {std::nullopt, cli.exit(e)};
    }
    if (validate->parsed()) o.command = CliOptions::Command::Validate;
    // The text has already passed kSeed, so this second parse yields a value.
    if (!seed.empty()) o.seed = ParseSeed(seed);
    for (int i = 1; i < argc; ++i) o.commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return {o, 0};
}

}  // namespace chiselry

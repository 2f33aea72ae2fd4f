#pragma once
// Where the log of a run goes: every line to a file in the player's data folder, and only warnings and
// errors to standard error, so a terminal shows what went wrong and the progress lines, not the chatter.
// Each run in the file starts with a header line (when, which version, the seed, the options), after a
// separator line when runs came before it; every other line carries the game time.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace chiselry {

struct RunHeader {
    std::string version;
    uint64_t seed = 0;
    std::string options;  // the command line's arguments as given
    std::time_t started = 0;
};

// "Chiselry 0.1.0, run started 2026-12-25 20:05:12 UTC, seed 42, options: --levels 1"
[[nodiscard]] std::string HeaderLine(const RunHeader& header);
inline constexpr std::string_view kRunSeparator =
    "------------------------------------------------------------------------------------------------";

class RunLog {
public:
    // An empty path keeps no file.
    RunLog(const std::filesystem::path& file, const RunHeader& header);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

private:
    class ProblemsToStderr final : public LogSink {
    public:
        void Write(LogLevel level, std::string_view line) override;
    };
    std::optional<FileLogSink> file_;
    ProblemsToStderr problems_;
};

}  // namespace chiselry

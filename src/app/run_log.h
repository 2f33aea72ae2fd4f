#pragma once
// Where the log of a run goes: every line to a file in the player's data folder, and only warnings and
// errors to standard error, so a terminal shows what went wrong and the progress lines, not the chatter.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/log.h"

namespace chiselry {

class RunLog {
public:
    // An empty path keeps no file.
    explicit RunLog(const std::filesystem::path& file);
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

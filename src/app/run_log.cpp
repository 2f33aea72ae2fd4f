#include "app/run_log.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace chiselry {

RunLog::RunLog(const std::filesystem::path& file) {
    Log::SetStderrEnabled(false);
    Log::AddSink(&problems_);
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    file_.emplace(file.string());
    if (file_->isOpen())
        Log::AddSink(&*file_);
    else
        Log::Warning("Cannot write the log file " + file.string());
}

RunLog::~RunLog() {
    Log::RemoveSink(&problems_);
    if (file_ && file_->isOpen()) Log::RemoveSink(&*file_);
    Log::SetStderrEnabled(true);
}

void RunLog::ProblemsToStderr::Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Info) return;
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
}

}  // namespace chiselry

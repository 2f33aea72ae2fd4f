/*
 * Sets up logging for one run: warnings and errors go to stderr, and everything logged goes to the
 * file if one opens. The object's lifetime is the run's, as the destructor undoes the setup.
 */
#include "app/run_log.h"

#include <cstdio>
#include <system_error>

namespace chiselry {

std::string HeaderLine(const RunHeader& header) {
    std::tm utc{};
    gmtime_r(&header.started, &utc);
    char when[40];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return "Chiselry " + header.version + ", run started " + when + ", seed " + std::to_string(header.seed) +
           ", options: " + (header.options.empty() ? "none" : header.options);
}

RunLog::RunLog(const std::filesystem::path& file, const RunHeader& header) {
    Log::SetStderrEnabled(false);
    // Attached before the file is tried, so the warning about a file that cannot be opened has
    // somewhere to go.
    Log::AddSink(&problems_);
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    file_.emplace(file.string());
    if (!file_->isOpen()) {
        Log::Warning("Cannot write the log file " + file.string());
        return;
    }
    if (file_->hadLines()) file_->WritePlain(kRunSeparator);
    file_->WritePlain(HeaderLine(header));
    // Added after the header is written, so the header comes before the run's first logged line.
    Log::AddSink(&*file_);
}

RunLog::~RunLog() {
    // Both sinks are members registered by address and must be removed before they are destroyed.
    Log::RemoveSink(&problems_);
    if (file_ && file_->isOpen()) Log::RemoveSink(&*file_);
    Log::SetStderrEnabled(true);
}

void RunLog::ProblemsToStderr::Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Info) return;
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
}

}  // namespace chiselry

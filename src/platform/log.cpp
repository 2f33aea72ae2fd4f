/*
 * Sends each line to standard error, unless that is turned off, and then to the registered sinks
 * in the order they were added. All state sits in one router, which holds bare pointers to the
 * sinks and the game clock and owns neither. Each must therefore stay alive until it is removed or
 * replaced.
 */
#include "platform/log.h"

#include <algorithm>

namespace chiselry {
namespace {

struct Router {
    std::vector<LogSink*> sinks;
    bool stderrEnabled = true;
    StderrLogSink stderrSink;
    const double* gameClock = nullptr;
};

// Built on the first call, so a sink registered during static initialisation finds it ready.
Router& router() {
    static Router r;
    return r;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view line) {
    Router& r = router();
    if (r.stderrEnabled) r.stderrSink.Write(level, line);
    for (LogSink* sink : r.sinks) sink->Write(level, line);
}

void Log::AddSink(LogSink* sink) { router().sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = router().sinks;
    // Drops every entry equal to the pointer, so a sink added twice goes completely; an unknown
    // pointer changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) { router().stderrEnabled = enabled; }

void Log::SetGameClock(const double* seconds) { router().gameClock = seconds; }

const double* Log::gameClock() { return router().gameClock; }

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
    // Seeks first because the starting position of a stream opened for appending is not the end on
    // every platform.
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) hadLines_ = std::ftell(file_) > 0;
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (!file_) return;
    // Looked up for each line, so stamps begin as soon as a clock is set. The dashes fill the same
    // width, which keeps the columns aligned.
    if (const double* clock = Log::gameClock())
        std::fprintf(file_, "[%9.3f] ", *clock);
    else
        std::fputs("[    -    ] ", file_);
    std::fprintf(file_, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

void FileLogSink::WritePlain(std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

bool MemoryLogSink::Contains(std::string_view line) const { return Count(line) > 0; }

// Matches whole lines, not parts of them, and ignores the level; Contains follows the same rule.
int MemoryLogSink::Count(std::string_view line) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.line == line; }));
}

std::vector<std::string> MemoryLogSink::Lines() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.line);
    return out;
}

}  // namespace chiselry

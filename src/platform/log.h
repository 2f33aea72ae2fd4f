#pragma once
// The game's diagnostic log: plain text lines at three levels, fanned out to sinks.
// Lines are built by the caller (concatenation); the log only routes them.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace chiselry {

enum class LogLevel { Info, Warning, Error };

[[nodiscard]] const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Process-wide router. Standard error is attached by default; tests usually add a memory sink.
class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Quietens standard error (the headless runner and benchmarks use it).
    static void SetStderrEnabled(bool enabled);
    // The game time sinks may stamp lines with: seconds, read when a line is written. Null: none yet.
    static void SetGameClock(const double* seconds);
    [[nodiscard]] static const double* gameClock();
};

class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};

// Appends each line to a file and flushes it, so a crash loses nothing already logged. Each line starts with
// the game time ("[   12.345] [info] ..."; dashes before the game has a clock).
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    // Whether the file held something before this sink opened it.
    [[nodiscard]] bool hadLines() const { return hadLines_; }
    void Write(LogLevel level, std::string_view line) override;
    // A line as it is, without stamp or level (headers, separators).
    void WritePlain(std::string_view line);

private:
    std::FILE* file_ = nullptr;
    bool hadLines_ = false;
};

// Keeps every line in memory; registers itself for its lifetime.
class MemoryLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
    };
    MemoryLogSink() { Log::AddSink(this); }
    ~MemoryLogSink() override { Log::RemoveSink(this); }
    MemoryLogSink(const MemoryLogSink&) = delete;
    MemoryLogSink& operator=(const MemoryLogSink&) = delete;

    void Write(LogLevel level, std::string_view line) override { entries.push_back({level, std::string(line)}); }
    [[nodiscard]] bool Contains(std::string_view line) const;
    [[nodiscard]] int Count(std::string_view line) const;
    [[nodiscard]] std::vector<std::string> Lines() const;
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};

}  // namespace chiselry

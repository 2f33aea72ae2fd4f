#pragma once
// The analytics service: two events, each with the level label ("3-2") and the score (the stored coins).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace chiselry {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LevelStarted(std::string_view level, int score) = 0;
    virtual void LevelComplete(std::string_view level, int score) = 0;
};

// Appends one JSON object a line, flushed at once:
//   {"event":"level_started","level":"1-1","score":0,"time":1718000000.250000}
// time is Unix seconds. A file that cannot be opened is logged once; its events are dropped.
class JsonLinesAnalytics final : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalytics(const std::filesystem::path& path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    void LevelStarted(std::string_view level, int score) override { Write("level_started", level, score); }
    void LevelComplete(std::string_view level, int score) override { Write("level_complete", level, score); }

private:
    void Write(std::string_view event, std::string_view level, int score);
    std::FILE* file_ = nullptr;
};

// Keeps every event, for tests.
class RecordingAnalytics final : public Analytics {
public:
    enum class Kind { LevelStarted, LevelComplete };
    struct Event {
        Kind kind;
        std::string level;
        int score;
        friend bool operator==(const Event&, const Event&) = default;
    };

    void LevelStarted(std::string_view level, int score) override { events.push_back({Kind::LevelStarted, std::string(level), score}); }
    void LevelComplete(std::string_view level, int score) override { events.push_back({Kind::LevelComplete, std::string(level), score}); }

    std::vector<Event> events;
};

// `text` as the inside of a JSON string: quote, backslash and control characters escaped.
void AppendJsonEscaped(std::string& out, std::string_view text);

}  // namespace chiselry

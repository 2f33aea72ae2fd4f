/*
 * Writes analytics events as JSON lines. Each event is assembled in memory, with the level label
 * escaped, and then written and flushed as one piece. If the file could not be opened, the object
 * stays usable and Write returns early.
 */
#include "platform/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/log.h"

namespace chiselry {

void AppendJsonEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
        // control characters below; as unsigned they are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
}

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& path) {
    // Append mode keeps the events of earlier runs.
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) Log::Error("Analytics: cannot open " + path.string() + ": " + std::strerror(errno) + "; events are not kept");
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::Write(std::string_view event, std::string_view level, int score) {
    if (!file_) return;
    // Whole microseconds printed by hand: %f would follow the locale's decimal mark.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char time[40];
    // The remainder is padded to six digits: 1718000000005000 microseconds print as
    // 1718000000.005000, where an unpadded 5000 would read as half a second.
    std::snprintf(time, sizeof time, "%lld.%06lld", static_cast<long long>(us / 1000000), static_cast<long long>(us % 1000000));

    std::string line;
    line += "{\"event\":\"";
    // Goes in unescaped, so event names must need no escaping; both callers pass plain literals.
    line += event;
    line += "\",\"level\":\"";
    AppendJsonEscaped(line, level);
    line += "\",\"score\":";
    line += std::to_string(score);
    line += ",\"time\":";
    line += time;
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    // Hands the line to the system now, so it isn't lost in the stdio buffer if the process dies.
    std::fflush(file_);
}

}  // namespace chiselry

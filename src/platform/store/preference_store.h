#pragma once
// The player's key-value store: string keys holding a 32-bit integer, a float, a 64-bit integer or a
// string. One key holds one value; setting a key with another type replaces it. Reading a key that is
// absent, or that holds another type, yields the caller's default.

#include <cstdint>
#include <string>
#include <string_view>

namespace chiselry {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    [[nodiscard]] virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    [[nodiscard]] virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
    [[nodiscard]] virtual int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    // Each set is written through at once and says whether it was written. The value reads back at
    // once either way; one that could not be written stays pending and goes with the next set or Save.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetLong(std::string_view key, int64_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;

    // Makes every pending write durable; false when some could not be written (they stay pending).
    virtual bool Save() = 0;
};

}  // namespace chiselry

#pragma once
// A preference store that lives only as long as the process. Tests use it, and the game falls back to
// it when no file can be opened. It counts writes and saves so a test can tell "written at once" from
// "saved".

#include <map>
#include <variant>

#include "platform/store/preference_store.h"

namespace chiselry {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    [[nodiscard]] int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0) const override;
    [[nodiscard]] int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool SetInt(std::string_view key, int32_t value) override { return set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return set(key, value); }
    bool SetLong(std::string_view key, int64_t value) override { return set(key, value); }
    bool SetString(std::string_view key, std::string_view value) override { return set(key, std::string(value)); }

    [[nodiscard]] bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool Save() override {
        ++saveCount_;
        return true;
    }

    // Sets and deletes so far.
    [[nodiscard]] int writeCount() const { return writeCount_; }
    [[nodiscard]] int saveCount() const { return saveCount_; }

private:
    using Value = std::variant<int32_t, float, int64_t, std::string>;

    bool set(std::string_view key, Value value);
    template <typename T>
    [[nodiscard]] const T* find(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
    int writeCount_ = 0;
    int saveCount_ = 0;
};

}  // namespace chiselry

#pragma once
// The scalar stored values: StoredInt, StoredFloat and StoredLong, each kept by the store as a number
// of its own type and held in memory obscured. A set writes the number at once; it does not ask the
// store to save (the store's write-through makes it durable).

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/store/obscured.h"
#include "platform/store/preference_store.h"
#include "progress/stored_value.h"

namespace chiselry {

template <typename T>
class StoredNumber : public StoredValue {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, int64_t>);

public:
    using StoredValue::StoredValue;

    void Save() override {
        if constexpr (std::is_same_v<T, int32_t>) store().SetInt(storeKey, value);
        if constexpr (std::is_same_v<T, float>) store().SetFloat(storeKey, value);
        if constexpr (std::is_same_v<T, int64_t>) store().SetLong(storeKey, value);
    }

    // The default is `val` converted to T (a float, or widened with its sign), else 0.
    void Load(std::optional<int32_t> val = std::nullopt) override {
        const T fallback = static_cast<T>(val.value_or(0));
        if constexpr (std::is_same_v<T, int32_t>) value = store().GetInt(storeKey, fallback);
        if constexpr (std::is_same_v<T, float>) value = store().GetFloat(storeKey, fallback);
        if constexpr (std::is_same_v<T, int64_t>) value = store().GetLong(storeKey, fallback);
    }

    [[nodiscard]] StoredObject GetValue() const override { return value.get(); }

    [[nodiscard]] bool SetValue(StoredObject obj) override {
        const T* number = std::get_if<T>(&obj);
        if (!number) return Refuse(kTypeName);
        value = *number;
        Save();
        return true;
    }

protected:
    static constexpr const char* kTypeName = std::is_same_v<T, int32_t> ? "a 32-bit integer"
                                             : std::is_same_v<T, float> ? "a float"
                                                                        : "a 64-bit integer";
    Obscured<T> value;  // 0 until the first load
};

class StoredInt final : public StoredNumber<int32_t> {
public:
    using StoredNumber::StoredNumber;
};

class StoredFloat final : public StoredNumber<float> {
public:
    using StoredNumber::StoredNumber;
};

class StoredLong final : public StoredNumber<int64_t> {
public:
    using StoredNumber::StoredNumber;
};

}  // namespace chiselry

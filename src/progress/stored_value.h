#pragma once
// StoredValue: one named piece of player data kept in the scene's preference store between runs. It
// holds the value in memory, loads it, hands it out and writes it back. Values pass in and out
// dynamically typed (StoredObject); a collection is handed out as the held object itself, and a
// collection passed in is held, not copied.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "progress/ordered_map.h"

namespace chiselry {

class PreferenceStore;

using IntList = std::vector<int32_t>;
using IntMap = OrderedMap<int32_t, int32_t>;
using FloatMap = OrderedMap<int32_t, float>;
using StoredObject = std::variant<int32_t, float, int64_t, std::shared_ptr<IntList>, std::shared_ptr<IntMap>,
                                  std::shared_ptr<FloatMap>>;

class StoredValue : public Component {
public:
    explicit StoredValue(std::string key = {}) : storeKey(std::move(key)) {}

    std::string storeKey;  // this value's key in the store; every stored value has its own

    // Writes the held value to the store under storeKey.
    virtual void Save() = 0;
    // Reads the value from the store; `val` is the default of the scalar kinds (0 when not given).
    virtual void Load(std::optional<int32_t> val = std::nullopt) = 0;
    [[nodiscard]] virtual StoredObject GetValue() const = 0;
    // Replaces the held value and saves it. A value of another type (or no collection) is a
    // programming error: refused and logged, nothing changes in memory or in the store.
    [[nodiscard]] virtual bool SetValue(StoredObject obj) = 0;
    virtual void clear() {}

protected:
    [[nodiscard]] PreferenceStore& store() const;
    // Logs a refused setValue; always false, for `return Refuse(...)`.
    bool Refuse(std::string_view expected) const;
};

}  // namespace chiselry

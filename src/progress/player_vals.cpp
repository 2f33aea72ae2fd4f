#include "progress/player_vals.h"

#include <algorithm>
#include <limits>

#include "platform/assert.h"
#include "platform/node.h"

namespace chiselry {
namespace {

// Totals stop at the ends of the 32-bit range instead of wrapping round to the other sign.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

PlayerVals& PlayerVals::getInstance() {
    if (!instance) instance = this;
    return *instance;
}

void PlayerVals::Awake() {
    getInstance();
    loadPrefs();
}

// Next scene's registry starts clean (the Ref would also turn falsy by itself once this is gone).
void PlayerVals::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerVals::loadPrefs() {
    for (int t = 0; t < kValueTypeCount; ++t) value(static_cast<ValueType>(t)).load();
}

int32_t PlayerVals::getValue(ValueType t) const { return std::get<int32_t>(value(t).getValue()); }

void PlayerVals::setValue(ValueType t, int32_t newValue, [[maybe_unused]] bool save) {
    const bool stored = value(t).setValue(newValue);
    CHISELRY_ASSERT(stored, "a StoredInt takes a 32-bit integer");
}

void PlayerVals::saveValue(ValueType t) { value(t).save(); }

void PlayerVals::increaseValue(ValueType t, int32_t val) { setValue(t, SaturatingAdd(getValue(t), val), false); }

void PlayerVals::increaseTotalCoins(int32_t coins) { setValue(ValueType::COINS, SaturatingAdd(getTotalCoins(), coins), false); }

void PlayerVals::decreaseCoins(int32_t val) {
    setValue(ValueType::COINS, SaturatingAdd(getTotalCoins(), -static_cast<int64_t>(val)), false);
}

const std::string& PlayerVals::getKey(ValueType t) const { return value(t).storeKey; }

StoredInt& PlayerVals::value(ValueType t) const {
    const auto index = static_cast<std::size_t>(t);
    CHISELRY_ASSERT(index < values.size(), "ValueType out of range");
    return *values[index];  // a missing value is a mistake in the scene, caught by Ref
}

PlayerVals& AddPlayerVals(Node& node) {
    static constexpr const char* kKeys[kValueTypeCount] = {"coins", "diamonds", "likes", "level"};
    PlayerVals::Values values;
    for (int t = 0; t < kValueTypeCount; ++t) values[static_cast<std::size_t>(t)] = &node.Add<StoredInt>(kKeys[t]);
    return node.Add<PlayerVals>(values);
}

}  // namespace chiselry

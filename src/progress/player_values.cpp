#include "progress/player_values.h"

#include <algorithm>
#include <limits>

#include "platform/assert.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

// Totals stop at the ends of the 32-bit range instead of wrapping round to the other sign.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void PlayerValues::Awake() {
    // The first registry of a scene is its registry; a second one only loads its own values.
    if (!scene().services().Find<PlayerValues>()) scene().services().Provide<PlayerValues>(*this);
    LoadPrefs();
}

void PlayerValues::LoadPrefs() {
    for (int t = 0; t < kValueTypeCount; ++t) value(static_cast<ValueType>(t)).Load();
}

int32_t PlayerValues::GetValue(ValueType type) const { return std::get<int32_t>(value(type).GetValue()); }

void PlayerValues::SetValue(ValueType type, int32_t newValue, [[maybe_unused]] bool save) {
    const bool stored = value(type).SetValue(newValue);
    CHISELRY_ASSERT(stored, "a StoredInt takes a 32-bit integer");
}

void PlayerValues::SaveValue(ValueType type) { value(type).Save(); }

void PlayerValues::IncreaseValue(ValueType type, int32_t amount) { SetValue(type, SaturatingAdd(GetValue(type), amount), false); }

void PlayerValues::IncreaseTotalCoins(int32_t coins) { SetValue(ValueType::Coins, SaturatingAdd(GetTotalCoins(), coins), false); }

void PlayerValues::DecreaseCoins(int32_t amount) {
    SetValue(ValueType::Coins, SaturatingAdd(GetTotalCoins(), -static_cast<int64_t>(amount)), false);
}

const std::string& PlayerValues::GetKey(ValueType type) const { return value(type).storeKey; }

StoredInt& PlayerValues::value(ValueType type) const {
    const auto index = static_cast<std::size_t>(type);
    CHISELRY_ASSERT(index < values.size(), "ValueType out of range");
    return *values[index];  // a missing value is a mistake in the scene, caught by Ref
}

PlayerValues& AddPlayerValues(Node& node) {
    static constexpr const char* kKeys[kValueTypeCount] = {"coins", "diamonds", "likes", "level"};
    PlayerValues::Values values;
    for (int t = 0; t < kValueTypeCount; ++t) values[static_cast<std::size_t>(t)] = &node.Add<StoredInt>(kKeys[t]);
    return node.Add<PlayerValues>(values);
}

}  // namespace chiselry

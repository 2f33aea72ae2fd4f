#pragma once
// PlayerValues: the registry of the player's four persistent values (coins, diamonds, likes and the
// level index), each a StoredInt. It loads them all when it is created, before any start-of-play
// step, and every change is written to the store at once.

#include <array>
#include <cstdint>
#include <string>

#include "platform/ref.h"
#include "progress/stored_number.h"

namespace chiselry {

class Node;

enum class ValueType : int32_t { Coins = 0, Diamonds = 1, Likes = 2, Level = 3 };
inline constexpr int kValueTypeCount = 4;

class PlayerValues final : public Component {
public:
    using Values = std::array<Ref<StoredInt>, kValueTypeCount>;

    // The values are given at creation because the registry loads them in Awake, which runs when it
    // is added to an active node.
    explicit PlayerValues(Values storedValues = {}) : values(std::move(storedValues)) {}

    Values values;  // indexed by ValueType; each with its own storeKey

    // The scene's registry is found through its services once it has woken.
    // Loads every value without a default, in ValueType order: 0 where the store has nothing.
    void LoadPrefs();

    [[nodiscard]] int32_t GetValue(ValueType type) const;
    // Written at once whatever `save` says (each set saves itself); kept for callers that pass it.
    void SetValue(ValueType type, int32_t value, bool save);
    void SaveValue(ValueType type);
    void IncreaseValue(ValueType type, int32_t amount);

    [[nodiscard]] int32_t GetTotalCoins() const { return GetValue(ValueType::Coins); }
    void IncreaseTotalCoins(int32_t coins);
    // No lower limit: the coins can go negative.
    void DecreaseCoins(int32_t amount);

protected:
    [[nodiscard]] const std::string& GetKey(ValueType type) const;
    void Awake() override;

private:
    [[nodiscard]] StoredInt& value(ValueType type) const;
};

// The standard registry on `node`: four StoredInts keyed "coins", "diamonds", "likes" and "level",
// then the PlayerValues over them (which loads them at once if the node is active).
PlayerValues& AddPlayerValues(Node& node);

}  // namespace chiselry

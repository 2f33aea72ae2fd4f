#pragma once
// PlayerVals: the registry of the player's four persistent values (coins, diamonds, likes and the
// level index), each a StoredInt. It loads them all when it is created, before any start-of-play
// step, and every change is written to the store at once.

#include <array>
#include <cstdint>
#include <string>

#include "platform/ref.h"
#include "progress/stored_number.h"

namespace chiselry {

class Node;

enum class ValueType : int32_t { COINS = 0, DIAMONDS = 1, LIKES = 2, LEVEL = 3 };
inline constexpr int kValueTypeCount = 4;

class PlayerVals final : public Component {
public:
    using Values = std::array<Ref<StoredInt>, kValueTypeCount>;

    // The values are given at creation because the registry loads them in Awake, which runs when it
    // is added to an active node.
    explicit PlayerVals(Values storedValues = {}) : values(std::move(storedValues)) {}

    Values values;  // indexed by ValueType; each with its own storeKey

    // The first registry created; none once it is destroyed.
    inline static Ref<PlayerVals> instance;
    // Makes this registry the instance when there is none; returns the instance.
    PlayerVals& getInstance();
    // Loads every value without a default, in ValueType order: 0 where the store has nothing.
    void loadPrefs();

    [[nodiscard]] int32_t getValue(ValueType t) const;
    // Written at once whatever `save` says (each set saves itself); kept for callers that pass it.
    void setValue(ValueType t, int32_t value, bool save);
    void saveValue(ValueType t);
    void increaseValue(ValueType t, int32_t val);

    [[nodiscard]] int32_t getTotalCoins() const { return getValue(ValueType::COINS); }
    void increaseTotalCoins(int32_t coins);
    // No lower limit: the coins can go negative.
    void decreaseCoins(int32_t val);

protected:
    [[nodiscard]] const std::string& getKey(ValueType t) const;
    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] StoredInt& value(ValueType t) const;
};

// The standard registry on `node`: four StoredInts keyed "coins", "diamonds", "likes" and "level",
// then the PlayerVals over them (which loads them at once if the node is active).
PlayerVals& AddPlayerVals(Node& node);

}  // namespace chiselry

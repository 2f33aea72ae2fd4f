#include "screens/league.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "screens/rank_row.h"

namespace chiselry {
namespace {

constexpr std::array<const char*, 6> kLeagueNames = {"PINE", "BIRCH", "OAK", "MAPLE", "WALNUT", "EBONY"};
constexpr std::array<const char*, 20> kRivalNames = {"ADA",  "BRUNO", "CLARA", "DARIO", "ELSA", "FARID", "GRETA",
                                                     "HUGO", "INES",  "JONAS", "KIRA",  "LUCA", "MILA",  "NILS",
                                                     "OLGA", "PAVEL", "ROSA",  "SVEN",  "TARA", "VERA"};
// Each level the rivals gain this share of a level's likes; the rest of it is the player's lead per level,
// which is also the gap between two rivals.
constexpr double kRivalShare = 0.25;
constexpr double kJitter = 0.25;  // of the gap: rivals look less regular and stay in order

// The same numbers for the same league on every machine.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Unit(uint64_t& state) { return static_cast<double>(SplitMix(state) >> 11) * 0x1.0p-53; }

std::string LeagueName(int64_t league) {
    const auto last = static_cast<int64_t>(kLeagueNames.size()) - 1;
    if (league <= last) return std::string(kLeagueNames[static_cast<size_t>(league)]) + " LEAGUE";
    return std::string(kLeagueNames.back()) + " LEAGUE " + std::to_string(league - last + 1);
}

int32_t ClampedLikes(double likes) {
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::round(likes), 0.0, kMost));
}

}  // namespace

League MakeLeague(int32_t levelsPlayed, float likesPerLevel) {
    const int64_t played = std::max<int64_t>(1, levelsPlayed);
    const int64_t league = (played - 1) / kLevelsPerLeague;
    const int64_t intoLeague = (played - 1) % kLevelsPerLeague;
    const double pace = likesPerLevel >= 1 ? static_cast<double>(likesPerLevel) : 1.0;  // NaN too
    const double rivalGain = kRivalShare * pace;
    const double gap = pace - rivalGain;
    // A player on pace has this many likes after the league's first level; that level passes rival 0, and
    // each further one the next rival.
    const double opening = pace * static_cast<double>(league * kLevelsPerLeague + 1);

    uint64_t state = static_cast<uint64_t>(league);
    std::array<size_t, kRivalNames.size()> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = i;

    League out{LeagueName(league), {}};
    out.rivals.reserve(kLeagueRivals);
    for (int i = 0; i < kLeagueRivals; ++i) {
        // A partial shuffle: five different names.
        const size_t pick = static_cast<size_t>(i) + SplitMix(state) % (names.size() - static_cast<size_t>(i));
        std::swap(names[static_cast<size_t>(i)], names[pick]);
        const double jitter = kJitter * (2 * Unit(state) - 1);
        const double likes = opening + gap * (static_cast<double>(i) - 0.5 + jitter) + rivalGain * static_cast<double>(intoLeague);
        out.rivals.emplace_back(kRivalNames[names[static_cast<size_t>(i)]], ClampedLikes(likes));
    }
    return out;
}

std::vector<EnemyData> Standings(const League& league, int32_t playerLikes) {
    std::vector<EnemyData> entries = league.rivals;
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const EnemyData& rival) { return rival.enemyLikes >= playerLikes; });
    entries.emplace(at, kPlayerEntryName, playerLikes);
    return entries;
}

}  // namespace chiselry

#include "platform/store/obscured.h"

#include <sodium.h>

#include "platform/log.h"

namespace chiselry::obscured_detail {
namespace {

// splitmix64: spreads a counter into well-mixed words, so masks differ from object to object
// without asking the system for randomness each time.
uint64_t Mix(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t Seed() {
    uint64_t seed = 0;
    if (sodium_init() < 0) return 0x2545F4914F6CDD1Dull;  // no randomness: still masked, just predictable
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

}  // namespace

uint64_t NextMask() {
    static uint64_t state = Seed();
    state += 0x9E3779B97F4A7C15ull;
    return Mix(state);
}

void ReportTamper() { Log::Warning("Obscured value failed its check and reads as 0"); }

}  // namespace chiselry::obscured_detail

// A stored collection's text, as a damaged or edited store could hold it: every kind loads what it can,
// and what it then saves loads back to the same collection.

#include "fuzz_files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "progress/stored_collections.h"
#include "progress/value_text.h"

#include <bit>
#include <cmath>
#include <string>

namespace {

using namespace chiselry;

struct Bench {
    MemoryPreferenceStore store;
    Scene scene;
    Node& node = scene.CreateNode("values");
    StoredIntList& list = node.Add<StoredIntList>("value");
    StoredIntDictionary& ints = node.Add<StoredIntDictionary>("value");
    StoredFloatDictionary& floats = node.Add<StoredFloatDictionary>("value");
    Bench() {
        Log::SetStderrEnabled(false);
        scene.SetPreferences(&store);
    }
};

// Equal entry by entry, floats by their bits; any NaN stands for any other (text keeps no NaN payload).
template <typename Held>
bool Same(const Held& a, const Held& b) {
    if constexpr (std::is_same_v<Held, FloatMap>) {
        if (a.size() != b.size()) return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            const bool bothNan = std::isnan(x->second) && std::isnan(y->second);
            if (x->first != y->first || (!bothNan && std::bit_cast<uint32_t>(x->second) != std::bit_cast<uint32_t>(y->second)))
                return false;
        }
        return true;
    } else {
        return a == b;
    }
}

template <typename Held>
void RoundTrip(Bench& b, StoredValue& value, const std::string& text) {
    b.store.SetString("value", text);
    value.Load();
    const Held first = *std::get<std::shared_ptr<Held>>(value.GetValue());
    value.Save();
    value.Load();
    if (!Same(*std::get<std::shared_ptr<Held>>(value.GetValue()), first)) fuzz::Fail("a saved collection loads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench bench;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<IntList>(bench, bench.list, text);
    RoundTrip<IntMap>(bench, bench.ints, text);
    RoundTrip<FloatMap>(bench, bench.floats, text);
    if (const auto number = ParseFloat(text); number && !std::isnan(*number)) {
        const auto back = ParseFloat(FloatToText(*number));
        if (!back || std::bit_cast<uint32_t>(*back) != std::bit_cast<uint32_t>(*number)) fuzz::Fail("float text does not read back");
    }
    return 0;
}

// A stored collection's text, as a damaged or edited store could hold it: every kind loads what it can,
// and what it then saves loads back to the same collection.

#include "fuzz_files.h"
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
    Node* node = nullptr;
    Bench() {
        Log::SetStderrEnabled(false);
        scene.SetPreferences(&store);
        node = &scene.CreateNode("values");
    }
};

template <typename Kind, typename Held>
void RoundTrip(Bench& b, const std::string& text) {
    b.store.SetString("value", text);
    auto& value = b.node->Add<Kind>("value");
    value.load();
    const auto first = *std::get<std::shared_ptr<Held>>(value.getValue());
    value.save();
    value.load();
    if (*std::get<std::shared_ptr<Held>>(value.getValue()) != first) fuzz::Fail("a saved collection loads back different");
    b.scene.DestroyNow(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench bench;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<StoredIntList, IntList>(bench, text);
    RoundTrip<StoredIntDictionary, IntMap>(bench, text);
    RoundTrip<StoredFloatDictionary, FloatMap>(bench, text);
    if (const auto number = ParseFloat(text); number && !std::isnan(*number)) {
        const auto back = ParseFloat(FloatToText(*number));
        if (!back || std::bit_cast<uint32_t>(*back) != std::bit_cast<uint32_t>(*number)) fuzz::Fail("float text does not read back");
    }
    return 0;
}

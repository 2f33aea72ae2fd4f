/*
 * Checks that the gains per sound category leave room for sounds to overlap without clipping. The
 * first test covers how a gain is found, from a folder name or from a clip's path. The second
 * reads the peaks of real WAV files, multiplies each by its category's gain and adds up the
 * combinations heard together.
 */
#include "app/mix_headroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace chiselry {
namespace {

// The largest sample of a 16-bit PCM WAV file, 0..1 of full scale.
float FilePeak(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 44u) << file;
    // After the 12-byte RIFF header come chunks of a 4-byte id, a 4-byte size and the data, so
    // chunks ahead of the samples are stepped over.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            int peak = 0;
            // The end is capped at the file's length, so a data size larger than the file cannot
            // read past the buffer.
            for (size_t i = at + 8; i + 1 < std::min(bytes.size(), at + 8 + size); i += 2) {
                int16_t v = 0;
                std::memcpy(&v, &bytes[i], 2);
                peak = std::max(peak, std::abs(int{v}));
            }
            return static_cast<float>(peak) / 32767.0f;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << file << " has no data chunk";
    return 0;
}

TEST(MixHeadroomTest, ACategoryIsKnownByItsFolderAndEveryOneLeavesHeadroom) {
    for (const char* folder : {"music", "gameplay_effect", "gameplay_looped", "addons", "ui", "elsewhere"}) {
        SCOPED_TRACE(folder);
        EXPECT_GT(CategoryGain(folder), 0.2f);
        EXPECT_LT(CategoryGain(folder), 1.0f);
    }
    AudioClip strike;
    strike.path = "/opt/game/sounds/addons/pop.wav";
    EXPECT_EQ(CategoryGain(strike), CategoryGain("addons"));
    const AudioClip inMemory;
    EXPECT_EQ(CategoryGain(inMemory), CategoryGain(""));
}

TEST(MixHeadroomTest, TheUsualOverlapsOfTheShippedClipsStayUnderFullScale) {
    const std::filesystem::path sounds = std::filesystem::path(CHISELRY_ASSETS_DIR) / "sounds";
    const auto level = [&](const char* folder, const char* clip) {
        return CategoryGain(folder) * FilePeak(sounds / folder / (std::string(clip) + ".wav"));
    };
    struct Overlap {
        const char* what;
        float peakSum;
    };
    // Adding the peaks assumes that the clips reach their loudest samples at the same moment and
    // with the same sign, so the result holds whatever their timing.
    const Overlap overlaps[] = {
        {"a strike: music, the swing and the hit",
         level("music", "default") + level("addons", "whoosh") + level("gameplay_effect", "hit_1")},
        {"spraying with the music", level("music", "default") + level("gameplay_looped", "spray")},
        {"the auction: music, crowd and a pop",
         level("music", "level1") + level("gameplay_looped", "crowd_auction") + level("addons", "pop")},
    };
    for (const Overlap& o : overlaps) EXPECT_LT(o.peakSum, 1.0f) << o.what;
}

}  // namespace
}  // namespace chiselry

/*
 * Lists the clip files of each sound category in constant tables and turns them into bank setups.
 * A clip's position in its table is the index it is played by, so compile-time checks hold the
 * tables to their order, and an unreadable file leaves a silent clip instead of shifting the ones
 * after it.
 */
#include "content/sound_banks.h"

#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "content/wav_header.h"
#include "platform/log.h"

namespace chiselry {
namespace {

struct ClipFile {
    int index;  // the value of the category's enumeration that names this clip
    const char* name;
};

// `files` only views one of the tables below, which are constants with static lifetime, so the
// view stays valid.
struct Category {
    ClipType type;
    const char* folder;
    std::span<const ClipFile> files;
    bool loop;
};

// A bank plays clip i for enumeration value i, so the files must stand in enumeration order.
constexpr bool InEnumerationOrder(std::span<const ClipFile> files) {
    // Swapping "spray" and "coin", for example, would put index 2 in place 0 and stop the build.
    // Only listed entries are compared, so a value added at the end of an enumeration needs its
    // file added by hand.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].index != static_cast<int>(i)) return false;
    return true;
}

constexpr ClipFile kMusic[] = {{static_cast<int>(MusicType::Default), "default"}, {static_cast<int>(MusicType::Level1), "level1"}};
// Strikes take the variants in turn (shuffled), so any number of them works.
constexpr ClipFile kHits[] = {{0, "hit_1"}, {1, "hit_2"}, {2, "hit_3"}, {3, "hit_4"}};
constexpr ClipFile kLooped[] = {{static_cast<int>(GameplayLooped::Spray), "spray"},
                                {static_cast<int>(GameplayLooped::CrowdAuction), "crowd_auction"},
                                {static_cast<int>(GameplayLooped::Coin), "coin"}};
constexpr ClipFile kAddons[] = {{static_cast<int>(AddonsEffect::Whoosh), "whoosh"},
                                {static_cast<int>(AddonsEffect::Applause), "applause"},
                                {static_cast<int>(AddonsEffect::Pop), "pop"}};
constexpr ClipFile kUi[] = {{static_cast<int>(UIClipType::Click), "click"}, {static_cast<int>(UIClipType::Fanfare), "fanfare"}};
static_assert(InEnumerationOrder(kMusic) && InEnumerationOrder(kHits) && InEnumerationOrder(kLooped) &&
              InEnumerationOrder(kAddons) && InEnumerationOrder(kUi));

constexpr Category kCategories[] = {
    {ClipType::Music, "music", kMusic, true},
    {ClipType::GameplayEffect, "gameplay_effect", kHits, false},
    {ClipType::GameplayLooped, "gameplay_looped", kLooped, true},
    {ClipType::Addons, "addons", kAddons, false},
    {ClipType::UiEffect, "ui", kUi, false},
};
// Checks the count as well as the order, so a table whose length differs from kClipTypeCount does
// not compile.
constexpr bool InClipTypeOrder() {
    for (size_t i = 0; i < std::size(kCategories); ++i)
        if (kCategories[i].type != static_cast<ClipType>(i)) return false;
    return std::size(kCategories) == kClipTypeCount;
}
static_assert(InClipTypeOrder());

// Never returns null. The name is set before the header is read, so even a refused clip tells
// which sound it stands for.
AudioClipRef LoadClip(const std::filesystem::path& file, const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    const WavHeader header = ReadWavHeader(file);
    if (!header.format) {
        Log::Error("Sound clip refused: " + header.error);
        return clip;
    }
    clip->path = file.string();
    clip->length = static_cast<float>(header.format->seconds());
    clip->sampleRate = header.format->sampleRate;
    return clip;
}

}  // namespace

std::vector<SoundBankSetup> StandardSoundBanks(const std::filesystem::path& assetsDir) {
    std::vector<SoundBankSetup> banks;
    for (const Category& category : kCategories) {
        // The reference stays valid because the vector does not grow again until the next round.
        SoundBankSetup& bank = banks.emplace_back();
        bank.type = category.type;
        bank.loop = category.loop;
        // The path is put together from the tables: category "ui" and name "click" give
        // sounds/ui/click.wav under the assets folder.
        for (const ClipFile& file : category.files)
            bank.clips.push_back(LoadClip(assetsDir / "sounds" / category.folder / (std::string(file.name) + ".wav"), file.name));
    }
    return banks;
}

}  // namespace chiselry

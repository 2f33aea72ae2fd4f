/*
 * Converts a piece's settings between JSON and ModelSettings. The reader gives each optional field
 * the struct's own value as its default and checks numbers against a range, and the writer puts
 * out the same nine keys. A new setting must go into both functions to survive a round trip.
 */
#include "content/model_settings_json.h"

#include "content/json_fields.h"

namespace chiselry {
namespace {

// Likes are paid up to twice the base, so that must still fit a 32-bit count.
constexpr int64_t kMaxAmount = 1'000'000'000;

// Matches against ToString, the same spelling the writer uses. AUCTION is a known phase but gets
// its own message, and any other name is refused; Refuse must not return, as no value follows it.
GameplayType ReadArtPhase(JsonFields& f) {
    constexpr std::string_view kExpected = "SCULPTING, SPRAYING or PAINTING";
    const std::string name = f.String("lastArtGameplay", kExpected);
    for (GameplayType type : {GameplayType::Sculpting, GameplayType::Spraying, GameplayType::Painting})
        if (name == ToString(type)) return type;
    if (name == ToString(GameplayType::Auction))
        throw AssetError(f.file() + ": field 'lastArtGameplay': expected SCULPTING, SPRAYING or PAINTING, got \"AUCTION\": " +
                         "the auction is no art phase");
    JsonFields::Refuse(f.file(), f.Name("lastArtGameplay"), kExpected, name);
}

}  // namespace

ModelSettings ReadModelSettings(JsonFields& f) {
    ModelSettings s;
    s.modelName = f.String("modelName", "the piece's display name");
    if (s.modelName.empty()) JsonFields::Refuse(f.file(), f.Name("modelName"), "the piece's display name", "");
    // At the top of the range, twice the base is 2,000,000,000, still below the 32-bit limit of
    // 2,147,483,647.
    s.baseLikes = f.Int("baseLikes", 0, kMaxAmount, s.baseLikes);
    s.auctionPrice = f.Int("auctionPrice", 0, kMaxAmount, s.auctionPrice);
    s.lastArtGameplay = ReadArtPhase(f);
    s.sprayColor = f.ColorValue("sprayColor", s.sprayColor);
    s.auctionTime = f.Number("auctionTime", 0, 3600, s.auctionTime);
    s.cameraScreenshotDistanceFactor = f.Number("cameraScreenshotDistanceFactor", 0.01, 100, s.cameraScreenshotDistanceFactor);
    s.finalRotDiff = f.Number("finalRotDiff", -360, 360, s.finalRotDiff);
    // The upper end stays open because the number of sections is not known here.
    s.photoSection = f.Int("photoSection", -1, INT32_MAX, s.photoSection);
    return s;
}

void WriteModelSettings(const ModelSettings& s, nlohmann::ordered_json& out) {
    out["modelName"] = s.modelName;
    out["baseLikes"] = s.baseLikes;
    out["auctionPrice"] = s.auctionPrice;
    out["lastArtGameplay"] = ToString(s.lastArtGameplay);
    out["sprayColor"] = {s.sprayColor.r, s.sprayColor.g, s.sprayColor.b, s.sprayColor.a};
    out["auctionTime"] = s.auctionTime;
    out["photoSection"] = s.photoSection;
    out["finalRotDiff"] = s.finalRotDiff;
    out["cameraScreenshotDistanceFactor"] = s.cameraScreenshotDistanceFactor;
}

}  // namespace chiselry

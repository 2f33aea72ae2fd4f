#pragma once
// One run of the game: the player's store and analytics file, the audio device, the workshop scene with
// its interface, and, when asked for, the autoplay bot; plus what the executable adds around each frame
// (the photo album, progress lines, the end of a run of N levels, and a watch for a bot that is stuck).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/interface_fit.h"
#include "app/photo_album.h"
#include "content/workshop_scene.h"
#include "platform/analytics.h"
#include "platform/scene.h"
#include "platform/store/preference_store.h"

namespace chiselry {

class AudioDevice;
class Camera;
class SdlMixerAudioDevice;
class GlRenderer;
struct Texture;
class SingleElement;
class SculptureModel;

struct GameSettings {
    bool headless = false;  // fixed steps, no audio device, no waiting for the wall clock
    bool autoplay = false;
    int levels = 0;  // stop after this many sales (once the last one is paid); 0: no limit
    int frames = 0;  // stop after this many frames; 0: no limit
    std::optional<uint64_t> seed;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path screenshot;  // empty: none
    glm::ivec2 screen{540, 960};       // pixels
    // The view is drawn on one frame in this many (0: never); photos and the screenshot are always
    // drawn. Headless runs skip the drawing nobody sees.
    int drawEvery = 0;
    bool music = true;  // the sound engine's switches at the start; the interface's buttons turn them over
    bool sound = true;
};

// A seed nobody chose: from the system's random device.
[[nodiscard]] uint64_t FreshSeed();

class Game {
public:
    enum class End { Running, Quit, LevelsPlayed, FramesRun, Stuck };

    // Nullptr, with the reason in `error`, when a model is refused or none can be played. `renderer` may be
    // null (then nothing is drawn and photos stay blank); it is lit and aimed for the workshop.
    [[nodiscard]] static std::unique_ptr<Game> Create(const GameSettings& settings, GlRenderer* renderer,
                                                      std::string& error);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame of dt seconds: the bot's finger, the scene's frame, then the executable's own bookkeeping.
    // Returns whether the run goes on.
    bool Step(float dt);
    // Ends the run (the window was closed).
    void Quit() { end_ = End::Quit; }
    // While the player is away the loop steps no frames; this holds the sound too, and lets it go on
    // where it was.
    void SetAway(bool away);
    void SetDrawEvery(int frames) { settings_.drawEvery = frames; }
    // Draws the view now if the last frame was not drawn, so the last frame on screen is the current one.
    void DrawCurrentFrame();

    [[nodiscard]] Scene& scene() { return scene_; }
    [[nodiscard]] const Workshop& workshop() const { return workshop_; }
    [[nodiscard]] End end() const { return end_; }
    [[nodiscard]] int sales() const { return sales_; }
    [[nodiscard]] const std::vector<std::filesystem::path>& photos() const { return album_.saved(); }
    [[nodiscard]] std::filesystem::path analyticsPath() const;
    // Whether this run added anything to the analytics file.
    [[nodiscard]] bool wroteAnalytics() const;
    [[nodiscard]] uint64_t seed() const { return seed_; }
    // "t=12.0s level 2 (Penguin), SCULPTING, 14 elements left"; after a sale, until the next level starts,
    // "t=60.2s level 1 (Sitting Cat) sold, AUCTION".
    [[nodiscard]] std::string Status();

private:
    // Passes photos through always, the view's frames only when asked to.
    class ThinnedRenderer final : public Renderer {
    public:
        void RenderFrame(Scene& scene) override;
        void RenderCamera(Camera& camera, Texture& target) override;
        GlRenderer* renderer = nullptr;
        bool drawNext = true;
        bool drewLast = false;
    };

    explicit Game(const GameSettings& settings);
    void afterFrame();
    void watchProgress();
    [[nodiscard]] int elementsLeft();
    [[nodiscard]] std::string soldName() const;

    GameSettings settings_;
    uint64_t seed_ = 0;
    // Declared before the scene, so they outlive it.
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<AudioDevice> audio_;
    SdlMixerAudioDevice* mixer_ = nullptr;  // audio_, when it makes sound
    ThinnedRenderer renderer_;
    Scene scene_;
    Workshop workshop_;
    std::optional<Autoplay> bot_;
    std::optional<InterfaceFit> fit_;
    PhotoAlbum album_;

    End end_ = End::Running;
    uint64_t frames_ = 0;
    int sales_ = 0;
    int storedLevel_ = 0;
    uintmax_t analyticsBytesAtStart_ = 0;
    int coinsAtSale_ = 0;
    double lastSale_ = 0;
    int coinsBefore_ = 0;  // the coins after the last frame, so a sale's own frame shows its price
    Ref<SculptureModel> sold_;  // the piece last sold, while it still stands on the turntable
    int soldLevel_ = 0;         // its level, counted from 1
    std::vector<SingleElement*> elements_;  // reused for counting

    // Progress: what the player would notice changing. A bot that changes none of it for a minute is stuck.
    struct Progress {
        int phase = -1;
        int elementsLeft = -1;
        int sales = 0;
        size_t photos = 0;
        int bubbles = 0;
        bool auctionButton = false;
        bool nextLevelButton = false;
        bool nextButton = false;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    Progress progress_;
    double progressSince_ = 0;
    double lastReport_ = 0;
};

}  // namespace chiselry

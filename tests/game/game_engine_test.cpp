/*
 * Checks the engine's level loop: which model a level picks, how its art phases follow one another
 * up to the auction, what is reported on the way, and how the view is set. A test builds a
 * Workshop with its stored values and, where play matters, runs one frame so that the engine
 * starts the level. It then drives the loop by ending the current scripted phase or by calling the
 * engine as the interface would. Results are read back from the recorded analytics, the log, the
 * interface and the phases' own counters. Scene time moves only through Frames, so whatever holds
 * before the next Frames call happened at once.
 */
#include "game/game_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/engine_scene.h"
#include "game/game_scene.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "progress/player_values.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/build_sound_engine.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

using gametest::Complete;
using gametest::Event;
using gametest::ScriptedPhase;
using gametest::ScriptedPhaseOf;
using gametest::Started;
using gametest::TestModel;
using GT = GameplayType;

// A fixed step makes every wait a count of frames: 11 frames are 0.183 s, 14 are 0.233 s, and 60
// are one second.
constexpr float kDt = 1 / 60.0f;

// Thirty seconds is far longer than a test here runs, so a clip that was started is still playing
// when it is checked.
AudioClipRef Clip(std::string name) { return gametest::Clip(std::move(name), 30); }

// The workshop reduced to what the level loop touches: stored values, sound, the interface, four scripted
// phases (the first makes the model as sculpting does), cameras, and one template per entry of
// `lastArts`, named m0, m1, ...
struct Workshop {
    // The stored values go in first, so they are in place before the player values are built and
    // before the first frame reads the level. No frame runs in here, which leaves a test free to
    // change the engine or its phases before play starts.
    explicit Workshop(const std::vector<GT>& lastArts, const std::map<std::string, int>& stored = {}) {
        for (const auto& [key, value] : stored) store.SetInt(key, value);
        scene.SetPreferences(&store);
        scene.SetAnalytics(&analytics);
        AddPlayerValues(scene.CreateNode("player"));
        const std::vector<SoundBankSetup> banks = {
            {ClipType::Music, {Clip("music")}, true, false},
            {ClipType::UiEffect, {Clip("click"), Clip("fanfare")}, false, false},
        };
        sound = &BuildSoundEngine(scene.CreateNode("sound"), banks);
        ui = gametest::BuildInterface(scene);
        gui = ui.gui.get();

        engine = &scene.CreateNode("engine").Add<GameEngine>();
        engine->gui = gui;
        for (size_t i = 0; i < lastArts.size(); ++i) engine->modelTemplates.push_back(TestModel("m" + std::to_string(i), lastArts[i]));
        // The loop index doubles as the GameplayType, so phases and the engine's gameplays must
        // keep the enumerators' order. The nodes stand 10 units apart and start inactive, which
        // means an active phase node was turned on by the engine.
        for (size_t i = 0; i < phases.size(); ++i) {
            const auto type = static_cast<GT>(i);
            Node& node = scene.CreateNode(ToString(type));
            node.SetPosition({10.0f * static_cast<float>(i), 0, 0});
            node.SetActive(false);
            ScriptedPhase& p = node.Add<ScriptedPhase>();
            p.gameplayType = type;
            p.newModelPos = &node.AddChild("newModelPos");
            phases[i] = &p;
            engine->gameplays[i] = &p;
        }
        phases[0]->makesModel = true;
        // Sets the engine's cameraMover and viewCamera, which the field of view and camera move
        // tests read back.
        gametest::AddView(scene, *engine);
        Node& photo = scene.CreateNode("renderCam");
        photo.SetPosition({0, 2, -5});
        engine->photoCamera = &photo.Add<Camera>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    [[nodiscard]] ScriptedPhase& phase(GT t) const { return *phases[static_cast<size_t>(t)]; }
    [[nodiscard]] CustomGameplay& current() const { return engine->CurrentGameplay(); }
    [[nodiscard]] InGameScreen& inGame() const { return *ui.inGame; }
    // The engine's lines, without the interface's own.
    [[nodiscard]] std::vector<std::string> reports() const {
        // Keeps the order of the log, so a test can compare the whole list or just its first or
        // last line.
        std::vector<std::string> lines;
        for (const auto& e : log.entries)
            if (e.line.starts_with("Reporting ")) lines.push_back(e.line);
        return lines;
    }
    [[nodiscard]] int errors() const { return gametest::ErrorCount(log); }

    MemoryLogSink log;
    // The scene holds pointers to store and analytics. Members are destroyed in reverse order, so
    // declaring both before the scene keeps them alive until it is gone.
    MemoryPreferenceStore store;
    RecordingAnalytics analytics;
    Scene scene;
    // These raw pointers, like those in phases, own nothing: they refer to parts that live in the
    // scene and are valid only as long as it is.
    SoundEngine* sound = nullptr;
    GameInterface ui;
    GUIController* gui = nullptr;
    GameEngine* engine = nullptr;
    std::array<ScriptedPhase*, 4> phases{};
};

// Five entries let the stored levels 7 and 12 run past the end and wrap to the same one, m2, the
// only model here that ends with painting.
const std::vector<GT> kFiveModels = {GT::Sculpting, GT::Spraying, GT::Painting, GT::Sculpting, GT::Spraying};

TEST(GameEngineTest, StartOfPlayTakesTheStoredLevelAndFillsTheInterface) {
    Workshop w(kFiveModels, {{"level", 7}, {"coins", 120}, {"diamonds", 4}, {"likes", 900}});
    // Read before any frame has run, so the rate has to be set while the scene is being built and
    // not when play starts.
    EXPECT_EQ(w.scene.clock().targetFrameRate, 60);
    w.Frames(1);

    ASSERT_FALSE(w.reports().empty());
    // The number in this line is the step within the level, not the level: the stored 7 counts
    // from zero and shows up as the 8 of "8-1" in the event below.
    EXPECT_EQ(w.reports().front(), "Reporting lev started 1 SCULPTING");
    EXPECT_EQ(w.analytics.events, std::vector{Started("8-1", 120)});
    EXPECT_EQ(w.engine->LevelLabel(), "8-1");
    // The sculpting phase is both the old and the new phase of the first switch.
    EXPECT_EQ(w.phase(GT::Sculpting).deactivations, 1);
    // With one phase on both sides of the switch, the deactivation has to come first; the other
    // way round its node would end up inactive.
    EXPECT_EQ(w.phase(GT::Sculpting).activations, 1);
    EXPECT_TRUE(w.phase(GT::Sculpting).node().activeSelf());

    Ref<SculptureModel> model = w.engine->SculptedModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->settings.modelName, "m2");  // 7 mod 5
    EXPECT_EQ(model->node().parent(), &w.phase(GT::Sculpting).node());

    EXPECT_TRUE(w.inGame().visible);
    EXPECT_EQ(w.inGame().levelText->text, "LEVEL 8");
    EXPECT_EQ(w.inGame().toolsBar->availableTools, 3);  // m2 ends with painting
    EXPECT_EQ(w.ui.hints->ShownType(), GT::Sculpting);
    EXPECT_TRUE(w.ui.hints->gameplayHints[0]->visible);
    EXPECT_EQ(w.ui.coins->text, "120");
    EXPECT_EQ(w.ui.diamonds->text, "4");
    EXPECT_EQ(w.ui.likes->text, "900");
    EXPECT_NEAR(w.engine->viewCamera->fieldOfView, 67.317f, 1e-3f);  // the default 1080 x 1920 screen
    EXPECT_TRUE(w.sound->GetBank(ClipType::Music)->audSource->isPlaying());
    EXPECT_EQ(w.errors(), 0);

    // The sculpting hint shown at the start stays up until it is told to go, and hiding takes
    // effect without another frame.
    w.gui->HideHint();
    EXPECT_FALSE(w.ui.hints->gameplayHints[0]->visible);
}

TEST(GameEngineTest, LevelsPlayTheTemplatesInListOrder) {
    struct Case {
        std::map<std::string, int> stored;
        int forced;  // currentModelIndex as the scene sets it
        const char* model;
        const char* label;
    };
    // Only the choice of template wraps, not the label: level 12 plays m2 (12 mod 5) but reads
    // "13-1". A forced index of 3 wins over the stored 7 in both, and -1 leaves the choice to the
    // store.
    const Case cases[] = {
        {{}, -1, "m0", "1-1"},             // a first run
        {{{"level", 12}}, -1, "m2", "13-1"},  // past the end of the list the levels repeat
        {{{"level", 7}}, 3, "m3", "4-1"},     // the scene forces a level
        {{{"level", -4}}, -1, "m0", "1-1"},   // a damaged store plays the first level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Workshop w(kFiveModels, c.stored);
        // The engine reads this when play starts, so it has to be written before the first frame.
        w.engine->currentModelIndex = c.forced;
        w.Frames(1);
        EXPECT_EQ(w.engine->SculptedModel()->settings.modelName, c.model);
        ASSERT_EQ(w.analytics.events.size(), 1u);
        EXPECT_EQ(w.analytics.events[0].level, c.label);
    }
}

// Each art phase up to the model's last one, then the auction as the interface starts it.
TEST(GameEngineTest, ALevelRunsTheArtPhasesUpToTheModelsLastOne) {
    for (GT lastArt : {GT::Sculpting, GT::Spraying, GT::Painting}) {
        SCOPED_TRACE(ToString(lastArt));
        Workshop w({lastArt}, {{"coins", 50}});
        w.Frames(1);
        const Ref<SculptureModel> model = w.engine->SculptedModel();
        std::vector<Event> events;
        std::vector<std::string> lines;
        const int last = static_cast<int>(lastArt);
        // No frame runs inside this loop. Finish has to bring in the next phase before it returns,
        // or the ASSERT at the top of the next round fails.
        for (int i = 0; i <= last; ++i) {
            const auto type = static_cast<GT>(i);
            const std::string label = "1-" + std::to_string(i + 1);
            ASSERT_EQ(&w.current(), &w.phase(type));
            EXPECT_EQ(w.current().model, model);  // one model passes from phase to phase
            EXPECT_EQ(model->node().parent(), &w.phase(type).node());
            if (lastArt != GT::Sculpting) {
                EXPECT_EQ(w.inGame().toolsBar->CurrentIndex(), i);
            }
            events.push_back(Started(label, 50));
            events.push_back(Complete(label, 50));
            lines.push_back("Reporting lev started " + std::to_string(i + 1) + " " + ToString(type));
            lines.push_back("Reporting lev completed in done " + label + " " + ToString(type));
            w.phase(type).Finish();
        }
        // Done: the last art phase stays current and the phase indicator goes.
        EXPECT_EQ(&w.current(), &w.phase(lastArt));
        EXPECT_TRUE(w.phase(lastArt).node().activeSelf());
        EXPECT_FALSE(w.inGame().gameplayIndicator->visible);
        EXPECT_EQ(w.analytics.events, events);

        // Passing false asks for the switch with the fade, which waits 0.2 s or 12 frames; 14
        // leaves a margin for rounding.
        w.engine->SwitchGameplay(GT::Auction, false);
        w.Frames(14);
        // Steps count from one and the auction follows the last art phase, hence the 2: a model
        // ending with sculpting (0) is sold in "1-2", one ending with painting (2) in "1-4".
        const std::string auctionStep = std::to_string(last + 2);
        events.push_back(Started("1-" + auctionStep, 50));
        lines.push_back("Reporting lev started " + auctionStep + " AUCTION");
        EXPECT_EQ(&w.current(), &w.phase(GT::Auction));
        EXPECT_EQ(model->node().parent(), &w.phase(GT::Auction).node());
        EXPECT_FALSE(w.phase(lastArt).node().activeSelf());
        EXPECT_EQ(w.analytics.events, events);
        EXPECT_EQ(w.reports(), lines);
        // Art phases beyond the model's last one are passed over, not entered and left again. For
        // painting there are none and the loop is empty.
        for (int i = last + 1; i < 3; ++i) EXPECT_EQ(w.phase(static_cast<GT>(i)).activations, 0);
    }
}

TEST(GameEngineTest, AFadeSwitchWaitsAFifthOfASecondWithTheOldPhaseInCharge) {
    Workshop w({GT::Sculpting}, {{"coins", 120}});
    w.Frames(1);
    ScriptedPhase& sculpting = w.phase(GT::Sculpting);
    ScriptedPhase& auction = w.phase(GT::Auction);
    sculpting.Finish();
    // Counted after Finish, so the completed event of sculpting is already in and any growth
    // during the fade would come from the switch.
    const size_t eventsBefore = w.analytics.events.size();

    w.engine->SwitchGameplay(GT::Auction, false);
    EXPECT_TRUE(w.ui.fade->visible);
    w.scene.services().Get<PlayerValues>().IncreaseTotalCoins(30);  // the event reports the coins of its own moment
    const int inputsBefore = sculpting.inputs;
    w.Frames(11);  // 0.18 s
    EXPECT_EQ(&w.current(), &sculpting);
    EXPECT_EQ(sculpting.inputs - inputsBefore, 11);
    EXPECT_EQ(auction.activations, 0);
    EXPECT_EQ(w.analytics.events.size(), eventsBefore);

    w.Frames(3);
    // The 11 and 14 frames lie on either side of the 0.2 s wait, so a switch that came clearly
    // early or late would fail one of the two checks.
    EXPECT_EQ(&w.current(), &auction);
    EXPECT_EQ(sculpting.inputs - inputsBefore + auction.inputs, 14);  // each frame's pointer went to one phase
    EXPECT_EQ(w.analytics.events.back(), Started("1-2", 150));
    EXPECT_EQ(w.reports().back(), "Reporting lev started 2 AUCTION");
}

TEST(GameEngineTest, ConfirmingPlaysTheNextStepOrFinishesThePhase) {
    Workshop w({GT::Painting});
    w.Frames(1);
    w.phase(GT::Sculpting).Finish();
    ScriptedPhase& spraying = w.phase(GT::Spraying);
    ScriptedPhase& painting = w.phase(GT::Painting);
    // Taken once spraying has started, so an event sent by CanFinish would show up as a
    // difference.
    const size_t events = w.analytics.events.size();

    // Letting the player finish only shows the next button, however often it is said.
    spraying.CanFinish();
    spraying.CanFinish();
    EXPECT_TRUE(w.inGame().nextScreen->visible);
    EXPECT_EQ(&w.current(), &spraying);
    EXPECT_FALSE(spraying.finished());
    EXPECT_EQ(w.analytics.events.size(), events);

    // One step: the confirmation finishes the phase.
    w.engine->ConfirmDone();
    EXPECT_FALSE(w.inGame().nextScreen->visible);
    EXPECT_EQ(spraying.confirmedSteps, 1);
    EXPECT_TRUE(spraying.finished());
    EXPECT_EQ(&w.current(), &painting);

    // Two steps: the first confirmation plays the second, the next one finishes.
    painting.moreSteps = 1;
    // CanFinish is not called on painting in this test: the confirmation works whether or not the
    // next button was offered.
    w.engine->ConfirmDone();
    EXPECT_EQ(painting.confirmedSteps, 1);
    EXPECT_EQ(painting.playedSteps, 1);
    EXPECT_FALSE(painting.finished());
    // The last event is still the start of painting, so moving on to a further step within a phase
    // reports nothing.
    EXPECT_EQ(w.analytics.events.back(), Started("1-3", 0));
    w.engine->ConfirmDone();
    EXPECT_EQ(painting.confirmedSteps, 2);
    EXPECT_EQ(painting.playedSteps, 1);
    EXPECT_TRUE(painting.finished());
    EXPECT_EQ(w.analytics.events.back(), Complete("1-3", 0));
    EXPECT_EQ(&w.current(), &painting);
}

TEST(GameEngineTest, TheBarFollowsThePhaseThatIsCurrentAfterItsInput) {
    Workshop w({GT::Painting});
    ScriptedPhase& spraying = w.phase(GT::Spraying);
    ScriptedPhase& painting = w.phase(GT::Painting);
    spraying.hasCompletionBar = painting.hasCompletionBar = true;
    spraying.completion = 0.5f;
    painting.completion = 0.25f;
    Image& fill = *w.inGame().fillBar;
    w.Frames(1);
    EXPECT_EQ(fill.fillAmount, 0);
    EXPECT_FALSE(w.inGame().progressScreen->visible);  // sculpting has no bar

    w.phase(GT::Sculpting).Finish();
    EXPECT_TRUE(w.inGame().progressScreen->visible);
    // Finish shows the bar at once, but its fill is written during a frame, so spraying's 0.5
    // appears only after the next one.
    EXPECT_EQ(fill.fillAmount, 0);
    w.Frames(1);
    EXPECT_EQ(fill.fillAmount, 0.5f);

    spraying.finishOnInput = true;  // switches to painting inside the frame's input
    // The fill has to be updated after the input in the same frame. Updated before it, the bar
    // would still show spraying's 0.5 here instead of painting's 0.25.
    w.Frames(1);
    EXPECT_EQ(&w.current(), &painting);
    EXPECT_EQ(fill.fillAmount, 0.25f);
}

TEST(GameEngineTest, TheNextLevelReplacesTheSoldModel) {
    Workshop w({GT::Sculpting, GT::Sculpting});
    w.Frames(1);
    w.phase(GT::Sculpting).Finish();
    w.engine->SwitchGameplay(GT::Auction, false);
    w.Frames(14);
    const Ref<SculptureModel> sold = w.engine->SculptedModel();
    ASSERT_EQ(sold->node().parent(), &w.phase(GT::Auction).node());

    // PlayNextLevel does not raise the index itself. Without this line the engine would play m0
    // again as level 1.
    ++w.engine->currentModelIndex;  // as the sale does
    w.engine->PlayNextLevel();
    EXPECT_EQ(w.inGame().levelText->text, "LEVEL 2");
    EXPECT_EQ(&w.current(), &w.phase(GT::Sculpting));
    EXPECT_FALSE(w.phase(GT::Auction).node().activeSelf());
    const Ref<SculptureModel> next = w.engine->SculptedModel();
    EXPECT_EQ(next->settings.modelName, "m1");
    EXPECT_EQ(next->node().parent(), &w.phase(GT::Sculpting).node());
    EXPECT_EQ(w.analytics.events.back(), Started("2-1", 0));
    const AudioSource& ui = *w.sound->GetBank(ClipType::UiEffect)->audSource;
    EXPECT_TRUE(ui.isPlaying());
    EXPECT_EQ(ui.clip->name, "click");

    // The sold model goes only as the scene runs on. A Ref does not keep its object alive and
    // turns false once that is gone, while the new model has to survive the same frame.
    w.Frames(1);
    EXPECT_FALSE(sold);
    EXPECT_TRUE(next);
}

TEST(GameEngineTest, TheViewWidensWithTheScreensProportions) {
    struct Case {
        int width, height;
        float fov;
    };
    // The expected angles fit 60 x ((height / width) / (4 / 3)) ^ 0.4. For 1080 x 1920 that is 60
    // x 1.3333 ^ 0.4 = 67.317; a screen wider than 3:4 falls below 60, as the last case does.
    const Case cases[] = {{768, 1024, 60}, {1080, 1920, 67.317f}, {1125, 2436, 72.843f}, {1440, 2960, 71.342f}, {1024, 768, 47.665f}};
    Workshop w({GT::Sculpting});
    for (const Case& c : cases) {
        w.scene.screen() = {c.width, c.height};
        // One engine serves all the cases, so the angle has to be worked out afresh from the
        // screen on each call and not from the angle before it.
        w.engine->SetCameraFieldOfView();
        EXPECT_NEAR(w.engine->viewCamera->fieldOfView, c.fov, 1e-3f) << c.width << " x " << c.height;
    }
}

// Painting ends by sending the camera back to where sculpting begins: one second, linear, at once.
TEST(GameEngineTest, TheCameraGoesBackToTheSculptingStartPose) {
    Workshop w({GT::Sculpting});
    Node& node = w.scene.CreateNode("sculpting");
    node.SetActive(false);
    // The start pose belongs to SculptingGameplay, so this test needs a scripted phase built on
    // that type instead of the plain one from Workshop.
    auto& sculpting = node.Add<ScriptedPhaseOf<SculptingGameplay>>();
    sculpting.makesModel = true;
    sculpting.newModelPos = &node.AddChild("newModelPos");
    Node& start = w.scene.CreateNode("startCamPos");
    start.SetPosition({0, 4, -8});
    start.SetEulerAngles({20, 0, 0});
    sculpting.startCamPos = &start;
    // Replaced before the first frame, so play starts in this phase. Workshop's own phases array
    // still points to the old one, so phase(GT::Sculpting) must not be used in this test.
    w.engine->gameplays[0] = &sculpting;
    w.Frames(1);

    Node& view = w.engine->cameraMover->node();
    w.engine->MoveCameraToStartPos();
    // Half a second of a linear one-second move from the origin to (0, 4, -8) gives (0, 2, -4); an
    // eased move could pass here only if it were symmetric.
    w.Frames(30);
    EXPECT_NEAR(glm::distance(view.position(), Vec3(0, 2, -4)), 0, 1e-3f);
    // Makes 61 frames in all, one more than the second needs, so that rounding in the summed steps
    // cannot leave the move just short of its end.
    w.Frames(31);
    EXPECT_NEAR(glm::distance(view.position(), start.position()), 0, 1e-3f);
    EXPECT_NEAR(AngleBetween(view.rotation(), start.rotation()), 0, 0.05f);
}

}  // namespace
}  // namespace chiselry

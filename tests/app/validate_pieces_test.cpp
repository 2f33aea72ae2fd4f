/*
 * Runs CheckPieces and RunValidate on folders of pieces and compares the reported problems, kinds
 * and exit codes with the state of the files. The shipped assets are checked as they stand, while
 * other tests build a folder with PieceFolder, change or remove a file and check the result.
 * CheckPieces also takes a game engine, so a test that calls it builds a workshop through
 * WorkshopEngine. Make comes before the damage, which is done to files it has put in place.
 */
#include "app/validate_pieces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/model_loader.h"
#include "content/workshop_scene.h"
#include "game/game_engine.h"
#include "level/custom_gameplay.h"
#include "piece_folder.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"

namespace chiselry::apptest {
namespace {

// The workshop the game builds; its engine says which phases there are.
struct WorkshopEngine {
    // The scene is given a pointer to this store, so the store is declared first: members are
    // destroyed in reverse order, and it outlives the scene and the workshop.
    MemoryPreferenceStore store;
    Scene scene;
    Workshop workshop;
    WorkshopEngine() {
        scene.SetPreferences(&store);
        scene.screen() = {540, 960};
        workshop = BuildWorkshop(scene, WorkshopOptions{.assetsDir = CHISELRY_ASSETS_DIR, .models = {}});
    }
    GameEngine& engine() { return *workshop.engine; }
};

// An empty list gives an empty string, so comparing the result with "" checks that there are no
// problems and prints them one per line when there are.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Returns the first piece with that name, or null when there is none. The pointer leads into
// check.pieces, so it must not outlive check.
const PieceCheck* Find(const PiecesCheck& check, const std::string& name) {
    for (const PieceCheck& piece : check.pieces)
        if (piece.name == name) return &piece;
    return nullptr;
}

TEST(ValidatePiecesTest, ShippedPiecesAreWhatTheToolWritesNowAndAllPlay) {
    WorkshopEngine w;
    const PiecesCheck check = CheckPieces(CHISELRY_ASSETS_DIR, w.engine());
    EXPECT_TRUE(check.ok());
    // The count comes from the loader, so a shipped piece that the checker skipped would show here
    // even if ok() were true.
    EXPECT_EQ(check.pieces.size(), LoadAllModelTemplates(CHISELRY_ASSETS_DIR).models.size());
    for (const PieceCheck& piece : check.pieces) {
        EXPECT_EQ(Joined(piece.problems), "") << piece.name;
        EXPECT_TRUE(piece.described) << piece.name;
    }
}

TEST(ValidatePiecesTest, ATableOfBrokenPiecesIsRefusedNamingTheFileAndField) {
    struct Case {
        const char* name;
        std::function<void(PieceFolder&)> breakIt;  // on the painted piece, "chick"
        bool noPainting;                           // the workshop has no painting phase
        std::vector<std::string> mentions;          // in the piece's problems: the file, the field
    };
    const Case cases[] = {
        {"half-deleted model.json",
         [](PieceFolder& f) {
             const std::string text = f.Text(f.Description("chick"));
             f.Write(f.Description("chick"), text.substr(0, text.size() / 2));
         },
         false, {"chick/model.json", "not valid JSON"}},
        {"a section of model.json deleted",
         [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j.erase("block"); }); },
         false, {"chick/model.json", "'block'"}},
        {"unknown field", [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j["baseLike"] = 3; }); },
         false, {"chick/model.json", "'baseLike'"}},
        {"a figure poking out of the block",
         [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j["block"]["size"] = {0.6, 0.6, 0.6}; }); },
         false, {"chick"}},
        {"a painted piece without paint steps",
         [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j.erase("paintSteps"); }); },
         false, {"chick/model.json", "game refuses", "chick/template.json", "'paintSteps'", "PAINTING"}},
        {"phase missing in the workshop", [](PieceFolder&) {}, true, {"'chick'", "PAINTING", "leave it out"}},
        {"designer value changed, files not made again",
         [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j["baseLikes"] = j["baseLikes"].get<int>() + 1; }); },
         false, {"chick/template.json", "'baseLikes'", "make_models chick"}},
        {"block cut changed, files not made again",
         [](PieceFolder& f) { f.EditDescription("chick", [](nlohmann::json& j) { j["block"]["seed"] = j["block"]["seed"].get<int>() + 1; }); },
         false, {"chick/chick.bin", "make_models chick"}},
        {"generated file edited by hand",
         [](PieceFolder& f) {
             // Parsing and dumping again keeps the file valid JSON, so the checker has to notice
             // the changed value and not a syntax error.
             nlohmann::json t = nlohmann::json::parse(f.Text(f.Piece("chick") / "template.json"));
             t["auctionTime"] = 99;
             f.Write(f.Piece("chick") / "template.json", t.dump(2));
         },
         false, {"chick/template.json", "'auctionTime'"}},
        {"missing gltf", [](PieceFolder& f) { std::filesystem::remove(f.Piece("chick") / "chick.gltf"); }, false,
         {"chick/chick.gltf", "missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder and workshop are new for each case, so neither the damage nor the removed phase
        // reaches the next one.
        PieceFolder folder;
        folder.Make("cat", "cat");
        folder.Make("chick", "chick");
        c.breakIt(folder);
        WorkshopEngine w;
        // Emptying the slot leaves the piece's files intact, so the refusal comes from the engine
        // having no painting phase.
        if (c.noPainting) w.engine().gameplays[static_cast<size_t>(GameplayType::Painting)] = nullptr;

        const PiecesCheck check = CheckPieces(folder.assets(), w.engine());
        EXPECT_FALSE(check.ok());
        ASSERT_EQ(check.pieces.size(), 2u);
        const PieceCheck* cat = Find(check, "cat");
        const PieceCheck* chick = Find(check, "chick");
        ASSERT_TRUE(cat && chick);
        EXPECT_EQ(Joined(cat->problems), "") << "the sound piece beside it passes";
        EXPECT_EQ(cat->kind, "SCULPTING");
        EXPECT_EQ(chick->kind, "PAINTING") << "from the description or, when that is unreadable, from template.json";
        ASSERT_FALSE(chick->problems.empty());
        const std::string problems = Joined(chick->problems);
        // Each mention is looked for on its own as plain text, so the wording around it and the
        // order may change.
        for (const std::string& m : c.mentions) EXPECT_NE(problems.find(m), std::string::npos) << m << " in:\n" << problems;
    }
}

TEST(ValidatePiecesTest, AFreshlyMadeFolderPassesAndAHandMadePieceIsCheckedAsItIs) {
    PieceFolder folder;
    folder.Make("01-duck", "duck");
    folder.Make("02-rabbit", "rabbit");
    // Without its description the piece has only its other files to go by: described turns false,
    // yet the kind is still found and no problem is reported.
    std::filesystem::remove(folder.Description("02-rabbit"));
    WorkshopEngine w;
    const PiecesCheck check = CheckPieces(folder.assets(), w.engine());
    EXPECT_TRUE(check.ok()) << Joined(check.problems);
    ASSERT_EQ(check.pieces.size(), 2u);
    EXPECT_EQ(check.pieces[0].name, "01-duck");
    EXPECT_EQ(check.pieces[0].kind, "SPRAYING");
    EXPECT_TRUE(check.pieces[0].described);
    EXPECT_EQ(check.pieces[1].kind, "PAINTING");
    EXPECT_FALSE(check.pieces[1].described);
    EXPECT_EQ(Joined(check.pieces[1].problems), "");
}

TEST(ValidatePiecesTest, AnEmptyOrMissingModelsFolderFails) {
    // Nothing is made in this folder, and the second path below does not exist. Finding no pieces
    // counts as a failure, not as a pass.
    PieceFolder empty;
    WorkshopEngine w;
    EXPECT_FALSE(CheckPieces(empty.assets(), w.engine()).ok());
    EXPECT_FALSE(CheckPieces(empty.assets() / "nowhere", w.engine()).ok());
}

TEST(ValidatePiecesTest, TheCommandExitsWithFailureOnlyWhenAPieceIsRefused) {
    PieceFolder folder;
    folder.Make("cat", "cat");
    EXPECT_EQ(RunValidate(folder.assets()), 0);
    // The new name is in the description but not yet in the generated files, so the exit code goes
    // from 0 to 1; Generate brings it back to 0.
    folder.EditDescription("cat", [](nlohmann::json& j) { j["modelName"] = "Standing Cat"; });
    EXPECT_EQ(RunValidate(folder.assets()), 1);
    folder.Generate("cat");
    EXPECT_EQ(RunValidate(folder.assets()), 0);
}

}  // namespace
}  // namespace chiselry::apptest

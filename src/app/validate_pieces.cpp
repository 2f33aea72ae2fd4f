/*
 * Checks each model folder and reports what it finds as text, with an exit code for scripts.
 * RunValidate builds a workshop just to get its engine, CheckPieces goes through the folders with
 * it, and PiecesCheck::ok turns the collected problems into the verdict. Problems are gathered
 * rather than ending the run, so one bad piece does not hide the next.
 */
#include "app/validate_pieces.h"

#include <cstdio>
#include <exception>

#include "content/json_fields.h"
#include "content/model_loader.h"
#include "content/workshop_scene.h"
#include "game/game_engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "tools/model_files.h"

namespace chiselry {
namespace {

// What make_models would say of the description, and whether the files are what it would write now.
void CheckDescription(const std::filesystem::path& dir, PieceCheck& piece) {
    try {
        const tools::ModelDescription description = tools::ReadModelDescription(dir);
        // Set before the comparison, so the kind is known even if comparing the files throws.
        piece.kind = ToString(description.settings.lastArtGameplay);
        for (std::string& stale : tools::StaleModelFiles(description, dir)) piece.problems.push_back(std::move(stale));
    } catch (const AssetError& e) {
        // An AssetError's message is passed on as it is; other exceptions get the path of
        // model.json put in front.
        piece.problems.push_back(e.what());
    } catch (const std::exception& e) {
        piece.problems.push_back((dir / "model.json").string() + ": cannot be built: " + e.what());
    }
}

}  // namespace

bool PiecesCheck::ok() const {
    // Finding no pieces at all counts as a failure, not as a pass.
    if (!problems.empty() || pieces.empty()) return false;
    for (const PieceCheck& piece : pieces)
        if (!piece.problems.empty()) return false;
    return true;
}

PiecesCheck CheckPieces(const std::filesystem::path& assetsDir, const GameEngine& engine) {
    PiecesCheck check;
    std::string error;
    const std::vector<std::filesystem::path> dirs = ModelFolders(assetsDir, error);
    // An error is reported alone, without the claim that the folder is empty.
    if (!error.empty()) check.problems.push_back(error);
    else if (dirs.empty()) check.problems.push_back((assetsDir / "models").string() + ": holds no piece");
    for (const std::filesystem::path& dir : dirs) {
        // The reference holds only until the next emplace_back, so it must not be kept beyond this
        // round of the loop.
        PieceCheck& piece = check.pieces.emplace_back();
        piece.name = dir.filename().string();
        std::error_code ec;
        // With an error_code, a failed lookup does not throw: the piece then counts as having no
        // model.json.
        piece.described = std::filesystem::exists(dir / "model.json", ec);
        if (piece.described) CheckDescription(dir, piece);
        // The generated files are loaded even when the description failed, so one run shows the
        // problems of both.
        const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
        if (!loaded) {
            piece.problems.push_back(loaded.error());
            continue;
        }
        const ModelTemplate& model = *loaded.value();
        const std::string kind = ToString(model.settings.lastArtGameplay);
        // What model.json says takes precedence; the loaded template supplies the kind only when
        // the description gave none.
        if (piece.kind.empty()) piece.kind = kind;
        else if (piece.kind != kind)
            piece.problems.push_back((dir / "template.json").string() + ": field 'lastArtGameplay': expected " + piece.kind +
                                     " as model.json says, got " + kind);
        if (std::string missing = MissingPhase(engine, model); !missing.empty())
            piece.problems.push_back(std::move(missing) + ": the game would leave it out");
    }
    return check;
}

int RunValidate(const std::filesystem::path& assetsDir) {
    Scene scene;
    MemoryPreferenceStore store;
    scene.SetPreferences(&store);
    scene.screen() = {540, 960};
    // What the workshop would say of the pieces, the report below says once.
    Log::SetStderrEnabled(false);
    // The workshop owns the engine that CheckPieces borrows, so it has to live until the check is
    // done.
    const Workshop workshop =
        BuildWorkshop(scene, WorkshopOptions{.assetsDir = assetsDir, .models = LoadAllModelTemplates(assetsDir).models});
    Log::SetStderrEnabled(true);
    const PiecesCheck check = CheckPieces(assetsDir, *workshop.engine);

    int refused = 0;
    for (const PieceCheck& piece : check.pieces) {
        const bool good = piece.problems.empty();
        // Counts pieces, not problems: one with three problems adds 1, which keeps the subtraction
        // in the summary from going below zero.
        refused += good ? 0 : 1;
        std::printf("%-16s %-10s %s%s\n", piece.name.c_str(), piece.kind.empty() ? "?" : piece.kind.c_str(),
                    good ? "ok" : "refused", !piece.described ? " (no model.json: its files checked as they are)" : "");
        for (const std::string& problem : piece.problems) std::printf("  %s\n", problem.c_str());
    }
    // Problems of the folder itself are not in the refused count, so an empty folder prints 0
    // refused and still returns 1.
    for (const std::string& problem : check.problems) std::printf("%s\n", problem.c_str());
    std::printf("%zu pieces checked under %s: %zu ok, %d refused\n", check.pieces.size(), (assetsDir / "models").c_str(),
                check.pieces.size() - static_cast<size_t>(refused), refused);
    return check.ok() ? 0 : 1;
}

}  // namespace chiselry

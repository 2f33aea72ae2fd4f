#pragma once
// `chiselry validate`: every piece under assets/models checked for what the game would refuse or leave out.
// A piece's model.json is read and built the way make_models builds it, its generated files are compared
// with what make_models would write from it now, the files are loaded the way the game loads them, and
// its phases are looked up in the workshop's engine.

#include <filesystem>
#include <string>
#include <vector>

namespace chiselry {

class GameEngine;

struct PieceCheck {
    std::string name;  // the folder's
    std::string kind;  // its lastArtGameplay: SCULPTING, SPRAYING or PAINTING; empty when no file says
    bool described = true;  // has a model.json; without one (hand-made, or installed) its files are checked as they are
    std::vector<std::string> problems;  // each names the file and field, and what was expected
};

struct PiecesCheck {
    std::vector<PieceCheck> pieces;  // in the order the levels play them
    std::vector<std::string> problems;  // of the models folder itself
    [[nodiscard]] bool ok() const;
};

[[nodiscard]] PiecesCheck CheckPieces(const std::filesystem::path& assetsDir, const GameEngine& engine);

// Builds the workshop for its engine, checks every piece and prints the report; the exit code: 0 when
// every piece would play.
[[nodiscard]] int RunValidate(const std::filesystem::path& assetsDir);

}  // namespace chiselry

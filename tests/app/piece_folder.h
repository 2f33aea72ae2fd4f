#pragma once
// An assets folder of pieces made with the production tool: each piece's model.json taken from a shipped
// piece and its files written the way make_models writes them; the sounds are the shipped ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_dir.h"
#include "tools/model_builder.h"
#include "tools/model_description.h"
#include "tools/model_files.h"
#include "shipped_piece.h"

namespace chiselry::apptest {

struct PieceFolder {
    TempDir dir;

    PieceFolder() {
        std::filesystem::create_directories(dir.path / "models");
        std::filesystem::create_directory_symlink(std::filesystem::path(CHISELRY_ASSETS_DIR) / "sounds", dir.path / "sounds");
    }
    [[nodiscard]] const std::filesystem::path& assets() const { return dir.path; }
    [[nodiscard]] std::filesystem::path Piece(const std::string& name) const { return dir.path / "models" / name; }
    [[nodiscard]] std::filesystem::path Description(const std::string& name) const { return Piece(name) / "model.json"; }

    // models/<name>/ from the shipped piece `shipped`'s description.
    void Make(const std::string& name, const std::string& shipped) {
        std::filesystem::create_directories(Piece(name));
        std::filesystem::copy_file(ShippedPiece(shipped) / "model.json", Description(name));
        Generate(name);
    }
    void Generate(const std::string& name) const {
        const tools::ModelDescription description = tools::ReadModelDescription(Piece(name));
        tools::MakeModelFiles(description, tools::BuildModel(description), Piece(name));
    }

    [[nodiscard]] std::string Text(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::filesystem::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    // Edits the description as a designer would, without making the files again.
    template <class Edit>
    void EditDescription(const std::string& name, Edit edit) const {
        nlohmann::json json = nlohmann::json::parse(Text(Description(name)));
        edit(json);
        Write(Description(name), json.dump(2));
    }
};

}  // namespace chiselry::apptest

// make_models: builds each model's files from its description.
//
//   make_models [--assets DIR] [--preview DIR|FILE.png] [NAME...]
//
// For every folder assets/models/<name>/ with a model.json (or only the names given) it writes
// <name>.gltf, <name>.bin and template.json beside it once they load the way the game loads them; when the
// game would refuse them it fails and leaves the files there as they were. --preview writes one picture of every piece made, a row each (into
// DIR/pieces.png, or the .png file named), for a quick look.
// The output depends only on the description, so running it twice changes nothing.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/json_fields.h"
#include "tools/model_builder.h"
#include "tools/model_description.h"
#include "tools/model_files.h"
#include "tools/preview.h"

namespace fs = std::filesystem;
using namespace chiselry;
using namespace chiselry::tools;

namespace {

uintmax_t FileSize(const fs::path& p) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(p, ec);
    return ec ? 0 : size;
}

struct Piece {
    ModelDescription description;
    BuiltModel model;
};

Piece MakeModel(const fs::path& dir) {
    Piece piece{ReadModelDescription(dir), {}};
    const ModelDescription& description = piece.description;
    piece.model = BuildModel(description);
    const BuiltModel& model = piece.model;
    // Checked the way the game reads it before it replaces the files there.
    MakeModelFiles(description, model, dir);

    int chunks = 0;
    std::string sizes;
    for (int n : model.sectionSizes) {
        chunks += n;
        sizes += (sizes.empty() ? "" : " ") + std::to_string(n);
    }
    uintmax_t bytes = 0;
    for (const std::string& file : GeneratedFileNames(description.name)) bytes += FileSize(dir / file);
    std::printf("%s: %s, %d chunks in %zu sections (%s), %.0f KB\n", description.name.c_str(),
                ToString(description.settings.lastArtGameplay), chunks, model.sectionSizes.size(), sizes.c_str(),
                double(bytes) / 1024);
    if (model.volumeError > 1e-3f) throw AssetError(description.name + ": the chunks do not fill the block");
    return piece;
}

// --preview FILE.png, or a folder to write pieces.png into.
fs::path ContactSheetFile(const fs::path& preview) {
    return preview.extension() == ".png" ? preview : preview / "pieces.png";
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets = "assets", previewDir;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--assets" || arg == "--preview") && i + 1 < argc) (arg == "--assets" ? assets : previewDir) = argv[++i];
        else if (arg.starts_with("-")) {
            std::fprintf(stderr, "usage: make_models [--assets DIR] [--preview DIR|FILE.png] [NAME...]\n");
            return 2;
        } else names.push_back(arg);
    }
    const fs::path models = assets / "models";
    if (names.empty()) {
        std::error_code ec;
        for (fs::directory_iterator it(models, ec), end; !ec && it != end; it.increment(ec))
            if (fs::exists(it->path() / "model.json")) names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
    }
    if (names.empty()) {
        std::fprintf(stderr, "%s: no model.json found\n", models.string().c_str());
        return 1;
    }
    int failed = 0;
    std::vector<Piece> made;
    for (const std::string& name : names) {
        try {
            made.push_back(MakeModel(models / name));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++failed;
        }
    }
    if (!previewDir.empty() && !made.empty()) {
        const fs::path sheet = ContactSheetFile(previewDir);
        std::error_code ec;
        if (sheet.has_parent_path()) fs::create_directories(sheet.parent_path(), ec);
        std::vector<PreviewPiece> pieces;
        for (const Piece& piece : made) pieces.push_back({&piece.description, &piece.model});
        std::string error;
        if (WriteContactSheet(pieces, sheet, error)) {
            std::printf("preview: %s\n", sheet.c_str());
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

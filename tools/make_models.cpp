// make_models: builds each model's files from its description.
//
//   make_models [--assets DIR] [--preview DIR] [NAME...]
//
// For every folder assets/models/<name>/ with a model.json (or only the names given) it writes
// <name>.gltf, <name>.bin and template.json beside it, then loads them back the way the game does and
// fails if the game would refuse them. --preview writes <name>.png views into DIR for a quick look.
// The output depends only on the description, so running it twice changes nothing.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/json_fields.h"
#include "content/model_loader.h"
#include "tools/gltf_writer.h"
#include "tools/json_text.h"
#include "tools/model_builder.h"
#include "tools/model_description.h"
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

bool MakeModel(const fs::path& dir, const fs::path& previewDir) {
    const ModelDescription description = ReadModelDescription(dir);
    const BuiltModel model = BuildModel(description);
    const fs::path gltf = dir / (description.name + ".gltf");
    std::string error;
    if (!WriteGltf(model.scene, gltf, error)) throw AssetError(error);
    const fs::path templateFile = dir / "template.json";
    std::ofstream(templateFile) << JsonText(model.templateJson);

    // Read back as the game reads it: what the tool writes must never be refused.
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
    if (!loaded) throw AssetError("the written model is refused: " + loaded.error());

    int chunks = 0;
    std::string sizes;
    for (int n : model.sectionSizes) {
        chunks += n;
        sizes += (sizes.empty() ? "" : " ") + std::to_string(n);
    }
    const uintmax_t bytes = FileSize(gltf) + FileSize(dir / (description.name + ".bin")) + FileSize(templateFile);
    std::printf("%s: %d chunks in %zu sections (%s), %.0f KB\n", description.name.c_str(), chunks, model.sectionSizes.size(),
                sizes.c_str(), double(bytes) / 1024);
    if (model.volumeError > 1e-3f) throw AssetError(description.name + ": the chunks do not fill the block");

    if (!previewDir.empty()) {
        fs::create_directories(previewDir);
        if (!WritePreview(model.scene, model.woodBlockNode, previewDir / (description.name + ".png"), error)) throw AssetError(error);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets = "assets", previewDir;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--assets" || arg == "--preview") && i + 1 < argc) (arg == "--assets" ? assets : previewDir) = argv[++i];
        else if (arg.starts_with("-")) {
            std::fprintf(stderr, "usage: make_models [--assets DIR] [--preview DIR] [NAME...]\n");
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
    for (const std::string& name : names) {
        try {
            MakeModel(models / name, previewDir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

#pragma once
// Model templates from assets/models/<name>/: template.json holds the designer values of the model and
// names its nodes by path in the glTF file it points to (see assets/models/README.md). Everything is
// parsed and checked once at load; each Instantiate then builds a fresh tree that shares the immutable
// meshes and materials. A malformed folder is refused with a message naming the file, the field and what
// was expected there.

#include <filesystem>
#include <string>
#include <vector>

#include "content/load_result.h"
#include "level/model_template.h"

namespace chiselry {

[[nodiscard]] LoadResult<ModelTemplateRef> LoadModelTemplate(const std::filesystem::path& dir);

struct ModelTemplateList {
    std::vector<ModelTemplateRef> models;  // in the order of their folder names
    std::vector<std::string> errors;       // one for each folder that was refused
};
// The model folders under assetsDir/models in the order of their names, the hidden ones left out; empty
// with `error` set when the folder cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> ModelFolders(const std::filesystem::path& assetsDir, std::string& error);

// Every folder under assetsDir/models, in the order of the folder names (so "01-cat" before "02-duck").
[[nodiscard]] ModelTemplateList LoadAllModelTemplates(const std::filesystem::path& assetsDir);

// What is wrong with the shipped models, one message each; empty when all of them load.
[[nodiscard]] std::vector<std::string> ValidateModels(const std::filesystem::path& assetsDir);

}  // namespace chiselry

#pragma once
// A piece's generated files, <name>.gltf, <name>.bin and template.json, written from its description; and
// whether the files in a piece's folder are what the tool would write from its model.json now. The tool's
// output depends on the description and on the tool alone, so a piece is current exactly when writing it
// afresh gives the same bytes; a file's time says nothing (a checkout sets any time).

#include <filesystem>
#include <string>
#include <vector>

#include "tools/model_builder.h"
#include "tools/model_description.h"

namespace chiselry::tools {

// The files the tool writes for a piece of this name.
[[nodiscard]] std::vector<std::string> GeneratedFileNames(const std::string& name);

// Writes the piece's files into `folder` (its own folder, or another to compare). Throws AssetError.
void WriteModelFiles(const ModelDescription& description, const BuiltModel& model, const std::filesystem::path& folder);

// One message for each generated file in `folder` that is missing or differs from what the tool writes
// from `description` now; empty when the piece is current. Throws AssetError when the description cannot
// be built.
[[nodiscard]] std::vector<std::string> StaleModelFiles(const ModelDescription& description, const std::filesystem::path& folder);

}  // namespace chiselry::tools

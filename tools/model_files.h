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

// Writes the piece's files aside, loads them the way the game does, and only then puts them into `folder`,
// so a piece the game would refuse never replaces the files there. Throws AssetError.
void MakeModelFiles(const ModelDescription& description, const BuiltModel& model, const std::filesystem::path& folder);

// One message for each generated file in `folder` that is missing or differs from what the tool writes
// from `description` now; empty when the piece is current. Throws AssetError when the description cannot
// be built or the game would refuse what the tool writes from it.
[[nodiscard]] std::vector<std::string> StaleModelFiles(const ModelDescription& description, const std::filesystem::path& folder);

}  // namespace chiselry::tools

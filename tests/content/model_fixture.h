#pragma once
// A small model folder for the loader tests, written from JSON into a temporary directory: two sections
// (two cubes, then one) under the block, a cube figure, pedestal, turntable and the views. Tests change
// the JSON before writing it to make each kind of broken file.
//
//   toy
//     views/rot0, chisel0, rot1, chisel1
//     pedestal (cube)
//     turntable
//       figure (cube)
//       woodBlock/sectionA/a0, a1; woodBlock/sectionB/b0   (cubes)

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace chiselry::contenttest {

struct ModelFixture {
    nlohmann::json gltf;       // toy.gltf
    nlohmann::json templ;      // template.json
    std::vector<unsigned char> bin;  // toy.bin: a cube's 8 corners and 36 indices
    std::string gltfText;      // written instead of `gltf` when not empty
    std::string templateText;  // written instead of `templ` when not empty

    // Index of the node called `name`.
    [[nodiscard]] int Node(const std::string& name) const;
    // Adds a node under `parent` and returns its index.
    int AddNode(int parent, const std::string& name, nlohmann::json fields = nlohmann::json::object());
};

[[nodiscard]] ModelFixture ValidModelFixture();

// A fresh empty folder under the test temp dir, removed by nothing: each test names its own.
[[nodiscard]] std::filesystem::path FreshDir(const std::string& name);
// Writes toy.gltf, toy.bin and template.json into `dir` (created if needed).
void WriteFixture(const ModelFixture& fixture, const std::filesystem::path& dir);

}  // namespace chiselry::contenttest

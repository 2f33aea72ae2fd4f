#pragma once
// What the fuzz targets share: a folder of their own per process, with the small model's files in it.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace chiselry::fuzz {

// Made once per process: holds toy.gltf and toy.bin from fuzz/data.
[[nodiscard]] const std::filesystem::path& WorkDir();
void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size);
// Stops the process so libFuzzer keeps the input: a property that must hold did not.
[[noreturn]] void Fail(const char* what);

}  // namespace chiselry::fuzz

/*
 * Gives the fuzz targets a temporary folder with the toy model copied in, writes inputs to disk
 * for path-based loaders, and aborts on a broken property.
 */
#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/log.h"

namespace chiselry::fuzz {

const std::filesystem::path& WorkDir() {
    // The static's initializer runs on the first call only; later calls return the same folder.
    static const std::filesystem::path dir = [] {
        Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "chiselry-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("no temporary folder");
        const std::filesystem::path made = pattern;
        for (const char* name : {"toy.gltf", "toy.bin"})
            std::filesystem::copy_file(std::filesystem::path(CHISELRY_FUZZ_DATA) / name, made / name);
        return made;
    }();
    return dir;
}

void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    // Truncating keeps a shorter input from inheriting the previous one's tail.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

}  // namespace chiselry::fuzz

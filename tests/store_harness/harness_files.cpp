/*
 * Reads and writes whole files as raw bytes for the harness, and counts the files set aside in a
 * folder.
 */
#include <fstream>
#include <iterator>

#include "store_harness/harness.h"

namespace chiselry::harness {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int SetAsideCount(const std::filesystem::path& dir) {
    int count = 0;
    // With an error code, a missing folder counts as 0 instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) ++count;
    return count;
}

}  // namespace chiselry::harness

#pragma once
// A fresh folder under the test's temporary folder, removed with everything in it at the end of the test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace chiselry {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string name = (std::filesystem::path(::testing::TempDir()) / "chiselry-test-XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
        EXPECT_FALSE(path.empty()) << "no temporary folder";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace chiselry

#include "app/assets_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

// Sets CHISELRY_ASSETS for the test's length.
class AssetsEnv {
public:
    explicit AssetsEnv(const std::string& value) {
        if (const char* old = getenv("CHISELRY_ASSETS")) old_ = old;
        setenv("CHISELRY_ASSETS", value.c_str(), 1);
    }
    ~AssetsEnv() {
        if (old_)
            setenv("CHISELRY_ASSETS", old_->c_str(), 1);
        else
            unsetenv("CHISELRY_ASSETS");
    }

private:
    std::optional<std::string> old_;
};

TEST(AssetsDirTest, TheFolderAskedForWinsAndMustHoldModels) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "mine" / "models");
    std::filesystem::create_directories(dir.path / "empty");
    const AssetsEnv env(CHISELRY_ASSETS_DIR);
    std::string error;
    EXPECT_EQ(FindAssetsDir((dir.path / "mine").string(), error), dir.path / "mine");

    // A folder asked for by name is not quietly replaced by another one.
    EXPECT_EQ(FindAssetsDir((dir.path / "empty").string(), error), std::filesystem::path());
    EXPECT_NE(error.find((dir.path / "empty").string()), std::string::npos) << error;
}

TEST(AssetsDirTest, TheEnvironmentComesBeforeTheBuildsOwnFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "models");
    std::string error;
    {
        const AssetsEnv env(dir.path.string());
        EXPECT_EQ(FindAssetsDir("", error), dir.path);
    }
    {
        // One without models is passed over for the source tree's folder this build was made from.
        const AssetsEnv env((dir.path / "models").string());
        const std::filesystem::path found = FindAssetsDir("", error);
        EXPECT_TRUE(std::filesystem::is_directory(found / "models")) << found;
        EXPECT_NE(found, dir.path / "models");
    }
}

TEST(AssetsDirTest, AnInstalledGameFindsTheAssetsOfItsOwnPrefix) {
    TempDir dir;
    const std::filesystem::path prefix = dir.path / "usr";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share" / "chiselry" / "models");
    const std::filesystem::path executable = prefix / "bin" / "chiselry";
    std::string error;
    EXPECT_EQ(FindAssetsDir("", error, executable), prefix / "share" / "chiselry");

    // The environment still comes first, and a prefix without assets falls through to the build's own.
    {
        const AssetsEnv env(CHISELRY_ASSETS_DIR);
        EXPECT_EQ(FindAssetsDir("", error, executable), std::filesystem::path(CHISELRY_ASSETS_DIR));
    }
    std::filesystem::remove_all(prefix / "share");
    const std::filesystem::path found = FindAssetsDir("", error, executable);
    EXPECT_TRUE(std::filesystem::is_directory(found / "models")) << found;
    EXPECT_NE(found, prefix / "share" / "chiselry");
}

}  // namespace
}  // namespace chiselry::apptest

#include "app/data_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace chiselry {
namespace {

TEST(DataDirTest, AMissingFolderIsMade) {
    const TempDir dir;
    EXPECT_EQ(PrepareDataDir(dir.path / "a" / "b"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "a" / "b"));
    EXPECT_EQ(PrepareDataDir(dir.path / "a" / "b"), "");
}

// Said as it is, not as a damaged file inside it.
TEST(DataDirTest, AFileInItsPlaceIsNotAFolder) {
    const TempDir dir;
    std::ofstream(dir.path / "file") << "x";
    EXPECT_NE(PrepareDataDir(dir.path / "file").find("is not a folder"), std::string::npos);
    EXPECT_NE(PrepareDataDir(dir.path / "file" / "deeper").find("cannot be made"), std::string::npos);
}

}  // namespace
}  // namespace chiselry

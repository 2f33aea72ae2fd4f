/*
 * Builds shipped pieces, has them drawn onto one contact sheet and reads the PNG back to compare
 * its tiles byte by byte. Build makes the description and model that the sheet's entries point to,
 * and Picture owns the decoded pixels. The failure cases check the returned flag and the error
 * text instead.
 */
#include "tools/preview.h"
#include "shipped_piece.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace chiselry::tools {
namespace {

struct Made {
    ModelDescription description;
    BuiltModel model;
};

Made Build(const std::string& shipped) {
    Made made{ReadModelDescription(ShippedPiece(shipped)), {}};
    made.model = BuildModel(made.description);
    return made;
}

struct Picture {
    int width = 0, height = 0;
    // stb_image allocates the pixels, so they are given back through its own free function.
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
    // Summed difference of two tiles of the sheet, columns and rows counted in tiles.
    [[nodiscard]] long Difference(int tile, int columnA, int rowA, int columnB, int rowB) const {
        // Rows are width * 3 bytes long and x counts bytes, not pixels. With tiles of 100 on a
        // sheet 400 wide, column 2 of row 1 starts at (100 * 400 + 200) * 3 = 120600.
        long sum = 0;
        for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile * 3; ++x)
                sum += std::abs(int(rgb.get()[((rowA * tile + y) * width + columnA * tile) * 3 + x]) -
                                int(rgb.get()[((rowB * tile + y) * width + columnB * tile) * 3 + x]));
        return sum;
    }
};

TEST(ContactSheetTest, ARowOfFourDifferentViewsForEachPiece) {
    const Made pieces[] = {Build("cat"), Build("penguin")};
    const TempDir folder;
    const std::filesystem::path file = folder.path / "contact-sheet.png";
    std::string error;
    ASSERT_TRUE(WriteContactSheet({{&pieces[0].description, &pieces[0].model}, {&pieces[1].description, &pieces[1].model}}, file, error))
        << error;
    Picture sheet;
    int channels = 0;
    // The final 3 makes stb_image deliver RGB whatever the file holds, as Difference expects. A
    // failed load gives null, caught below.
    sheet.rgb.reset(stbi_load(file.c_str(), &sheet.width, &sheet.height, &channels, 3));
    std::filesystem::remove(file);
    ASSERT_TRUE(sheet.rgb);
    ASSERT_EQ(sheet.width % 4, 0);
    const int tile = sheet.width / 4;
    EXPECT_EQ(sheet.height, 2 * tile) << "a row of square views for each piece";
    for (int row = 0; row < 2; ++row)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_GT(sheet.Difference(tile, a, row, b, row), 0) << "row " << row << ": views " << a << ", " << b;
    EXPECT_GT(sheet.Difference(tile, 2, 0, 2, 1), 0) << "each row shows its own piece";
}

TEST(ContactSheetTest, NoPieceOrAnUnwritableFileIsAnError) {
    const Made cat = Build("cat");
    std::string error;
    const TempDir folder;
    EXPECT_FALSE(WriteContactSheet({}, folder.path / "empty.png", error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the text of the first failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(WriteContactSheet({{&cat.description, &cat.model}}, "/no/such/folder/sheet.png", error));
    EXPECT_NE(error.find("/no/such/folder/sheet.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace chiselry::tools

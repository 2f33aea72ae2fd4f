/*
 * Covers how photos are named and when the album writes one. The second test calls Watch
 * repeatedly and replaces the image's sprite in between: a changed sprite is what should produce a
 * file.
 */
#include "app/photo_album.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/scene.h"
#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

// Letters are lowered, each run of other bytes becomes one dash, and dashes at the ends go: the
// Über case loses both UTF-8 bytes of its first letter and ends as ber-duck. A name with nothing
// left becomes model, and path separators do not survive into the file name.
TEST(PhotoAlbumTest, FileNamesKeepToLettersDigitsAndDashes) {
    const struct {
        int level;
        const char* model;
        const char* file;
    } cases[] = {
        {1, "cat", "level-1-cat.png"},
        {3, "Sitting Cat", "level-3-sitting-cat.png"},
        {12, "../../etc/passwd", "level-12-etc-passwd.png"},
        {2, "  Über--Duck! ", "level-2-ber-duck.png"},
        {4, "", "level-4-model.png"},
        {5, "///", "level-5-model.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoAlbum::FileName(c.level, c.model), c.file) << c.model;
}

SpriteRef Photo(uint8_t shade) {
    auto texture = std::make_shared<Texture>(4, 4);
    for (uint8_t& p : texture->pixels) p = shade;
    return Sprite::Whole(std::move(texture));
}

// The interface's first picture is its placeholder; after that every new sprite is a photo, saved once.
TEST(PhotoAlbumTest, SavesEachNewPhotoOnceAndNotThePlaceholder) {
    TempDir dir;
    PhotoAlbum album(dir.path / "photos");
    Scene scene;
    Image& image = scene.CreateNode("photo").Add<Image>();
    image.sprite = Photo(10);
    album.Watch(image, 1, "cat");
    EXPECT_TRUE(album.saved().empty());

    image.sprite = Photo(200);
    album.Watch(image, 1, "cat");
    // The sprite is unchanged here, so the count of 1 below shows that a second call saves nothing
    // more.
    album.Watch(image, 1, "cat");
    ASSERT_EQ(album.saved().size(), 1u);
    EXPECT_EQ(album.saved()[0], dir.path / "photos" / "level-1-cat.png");
    EXPECT_TRUE(std::filesystem::exists(album.saved()[0]));

    image.sprite = Photo(90);
    album.Watch(image, 2, "duck");
    ASSERT_EQ(album.saved().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "photos" / "level-2-duck.png"));
}

}  // namespace
}  // namespace chiselry::apptest

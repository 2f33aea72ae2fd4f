#pragma once
// Keeps every photo the game takes: when the interface's photo changes, its picture is written as
// <folder>/level-<n>-<model>.png. The engine hands the photo to the interface and nowhere else, so the
// album looks at the interface once a frame.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace chiselry {

class Image;

class PhotoAlbum {
public:
    explicit PhotoAlbum(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // After each frame: saves the photo on `image` if it is new. `level` counts from 1.
    void Watch(const Image& image, int level, const std::string& modelName);

    [[nodiscard]] const std::vector<std::filesystem::path>& saved() const { return saved_; }

    // "level-3-sitting-cat.png": lower-case letters and digits, everything else a single dash.
    [[nodiscard]] static std::string FileName(int level, const std::string& modelName);

private:
    std::filesystem::path folder_;
    std::weak_ptr<Sprite> last_;  // a weak reference cannot be mistaken for a new sprite at the same address
    bool seenFirst_ = false;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace chiselry

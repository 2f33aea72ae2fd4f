/*
 * Tells a new photo from the one seen last by comparing ownership of the sprite, then writes it
 * under a name built from the level and the model.
 */
#include "app/photo_album.h"

#include <cctype>
#include <system_error>

#include "app/png.h"
#include "platform/image.h"
#include "platform/log.h"

namespace chiselry {

void PhotoAlbum::Watch(const Image& image, int level, const std::string& modelName) {
    const SpriteRef& current = image.sprite;
    // Equal when neither owner orders before the other, which works even after the old sprite has
    // expired.
    const bool same = !last_.owner_before(current) && !current.owner_before(last_);
    // The picture the interface starts with is a placeholder, not a photo.
    if (!seenFirst_) {
        seenFirst_ = true;
        last_ = current;
        return;
    }
    if (same) return;
    // Remembered before saving, so a failed save is not tried again on the next frame.
    last_ = current;
    if (!current || !current->texture) return;

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path path = folder_ / FileName(level, modelName);
    if (SavePng(path, *current->texture)) {
        Log::Info("Photo saved to " + path.string());
        saved_.push_back(path);
    }
}

std::string PhotoAlbum::FileName(int level, const std::string& modelName) {
    std::string name = "level-" + std::to_string(level) + "-";
    bool dash = false;
    for (const char ch : modelName) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) && c < 0x80) {
            if (dash && name.back() != '-') name += '-';
            name += static_cast<char>(std::tolower(c));
            dash = false;
        } else {
            // The dash waits for the next letter or digit, so runs collapse and a trailing one is
            // never written: "Cat & Dog!" gives "cat-dog". A name with nothing usable leaves the
            // prefix's dash last and becomes "model".
            dash = true;
        }
    }
    if (name.back() == '-') name += "model";
    return name + ".png";
}

}  // namespace chiselry

/*
 * Samples the shared interface pictures pixel by pixel instead of comparing them with stored
 * images. One test walks each picture's alpha channel for its size, clear corners, solid area and
 * soft edges; the other probes chosen points, given as fractions of the picture, that must be
 * solid or clear. Both read the sprites from SharedUiSprites, which has to hand out the same heart
 * texture on repeated calls.
 */
#include "content/ui_sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chiselry {
namespace {

// Alpha 0..255 at a point given as a fraction of the picture, y up (rows run bottom to top).
int AlphaAt(const Sprite& sprite, float fx, float fy) {
    const Texture& t = *sprite.texture;
    // Scaling by width - 1 makes 0 and 1 hit the first and last pixel, and adding 0.5f rounds to
    // the nearest: 0.5 of 128 pixels gives 63.5 + 0.5 = 64.
    const int x = static_cast<int>(fx * static_cast<float>(t.width - 1) + 0.5f);
    const int y = static_cast<int>(fy * static_cast<float>(t.height - 1) + 0.5f);
    return t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + 3];
}

struct Named {
    std::string name;
    SpriteRef sprite;
};

std::vector<Named> All() {
    const UiSprites& s = SharedUiSprites();
    // The order counts: the texture check below takes the heart by its index, 3.
    return {{"aimer", s.aimer}, {"aimer load", s.aimerLoad}, {"finger", s.finger},
            {"heart", s.heart}, {"coin", s.coin},            {"diamond", s.diamond}};
}

TEST(UiSpritesTest, EachIsAWholeTransparentFramedPictureWithSoftEdgesDrawnOnce) {
    for (const Named& n : All()) {
        SCOPED_TRACE(n.name);
        ASSERT_TRUE(n.sprite && n.sprite->texture);
        const Texture& t = *n.sprite->texture;
        // Four bytes per pixel, which AlphaAt relies on to stay within the buffer.
        ASSERT_EQ(t.pixels.size(), static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
        EXPECT_EQ(n.sprite->rectSize, Vec2(t.width, t.height));
        for (const float fx : {0.0f, 1.0f})
            for (const float fy : {0.0f, 1.0f}) EXPECT_EQ(AlphaAt(*n.sprite, fx, fy), 0) << "corner " << fx << "," << fy;
        size_t solid = 0, soft = 0;
        // Starts at the first alpha byte and steps over whole pixels.
        for (size_t i = 3; i < t.pixels.size(); i += 4) {
            solid += t.pixels[i] == 255;
            soft += t.pixels[i] > 0 && t.pixels[i] < 255;
        }
        const size_t pixels = t.pixels.size() / 4;
        EXPECT_GT(solid, pixels / 10) << "the shape is there";
        EXPECT_GT(soft, 40u) << "its edges are anti-aliased";
    }
    const UiSprites& again = SharedUiSprites();
    EXPECT_EQ(again.heart->texture, All()[3].sprite->texture) << "one texture for every like icon";
}

TEST(UiSpritesTest, ShapesHaveTheirHolesAndBodiesWhereTheyBelong) {
    const UiSprites& s = SharedUiSprites();
    struct Probe {
        const char* what;
        SpriteRef sprite;
        float x, y;
        bool solid;
    };
    const Probe probes[] = {
        {"aimer: the centre dot", s.aimer, 0.5f, 0.5f, true},
        {"aimer: clear between dot and ring", s.aimer, 0.62f, 0.62f, false},
        {"aimer: the ring", s.aimer, 0.5f, 0.94f, true},
        {"aimer load: open in the middle", s.aimerLoad, 0.5f, 0.5f, false},
        {"aimer load: the ring", s.aimerLoad, 0.5f, 0.92f, true},
        {"heart: its middle", s.heart, 0.5f, 0.45f, true},
        {"heart: the notch between the lobes", s.heart, 0.5f, 0.93f, false},
        {"heart: the left lobe", s.heart, 0.3f, 0.75f, true},
        {"heart: beside the point", s.heart, 0.15f, 0.15f, false},
        {"finger: the fingertip", s.finger, 0.5f, 0.92f, true},
        {"finger: beside the finger", s.finger, 0.3f, 0.85f, false},
        {"finger: the palm", s.finger, 0.58f, 0.35f, true},
        {"coin: its middle", s.coin, 0.5f, 0.5f, true},
        {"diamond: its middle", s.diamond, 0.5f, 0.55f, true},
        {"diamond: beside the point", s.diamond, 0.2f, 0.2f, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const int alpha = AlphaAt(*p.sprite, p.x, p.y);
        // A probe on a soft edge, with an alpha of 120 say, fails whichever way it is marked, so
        // points must keep clear of outlines.
        if (p.solid)
            EXPECT_GT(alpha, 200);
        else
            EXPECT_EQ(alpha, 0);
    }
}

}  // namespace
}  // namespace chiselry

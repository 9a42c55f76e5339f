/*
 * Saves an image as PNG, loads it again and expects the same bytes, then checks that failed saves
 * return false with a telling message.
 */
#include "RenderTestKit.hpp"

#include "engine/render/RgbaImage.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(RgbaImagePng, WrittenPixelsReadBackExactlyAndFailuresSayWhy) {
    TempDir dir;
    // Flat runs, steps in every channel and partial alpha, on an odd width.
    RgbaImage image(37, 5);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.At(x, y);
            // Every formula stays within a byte: x * 7 ends at 252, y * 50 at 200, and 255 - x * 3
            // at 147. Alpha is often partial, so colours multiplied by alpha on the way would not
            // read back the same.
            p[0] = static_cast<std::uint8_t>(x < 10 ? 200 : x * 7);
            p[1] = static_cast<std::uint8_t>(y * 50);
            p[2] = static_cast<std::uint8_t>(255 - x * 3);
            p[3] = static_cast<std::uint8_t>(x % 3 == 0 ? 255 : x * 5);
        }
    }
    const std::string file = (dir.path / "image.png").string();
    std::string error;
    ASSERT_TRUE(image.SavePng(file, error)) << error;
    RgbaImage back = RgbaImage::LoadPng(file);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 5);
    EXPECT_TRUE(back.pixels == image.pixels);

    EXPECT_FALSE(RgbaImage().SavePng(file, error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    // The folder is deliberately not created, so the file cannot be opened, and the message has to
    // name the full path.
    const std::string nowhere = (dir.path / "missing-folder" / "x.png").string();
    EXPECT_FALSE(image.SavePng(nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos);
}

// The installed copy of every shipped map (packed at build time, without layout whitespace and the
// object fields Tiled writes at their defaults) imports to the same scene as the map in the checkout.

#include "engine/scenes/TiledImporter.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path Source = std::filesystem::path(FERNHOP_SOURCE_DIR) / "assets";
const std::filesystem::path Packed = std::filesystem::path(FERNHOP_BINARY_DIR) / "packed" / "assets";

std::vector<std::string> ShippedMaps() {
    std::vector<std::string> maps;
    for (const char* folder : {"levels", "scenes"}) {
        for (const auto& entry : std::filesystem::directory_iterator(Source / folder)) {
            if (entry.path().extension() == ".tmj") {
                maps.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

class PackedMap : public ::testing::TestWithParam<std::string> {};

TEST_P(PackedMap, ImportsToTheSameSceneAsTheCheckoutsMap) {
    const std::filesystem::path packed = Packed / GetParam();
    if (!std::filesystem::exists(packed)) {
        GTEST_SKIP() << "no packed copy (the build's data files are not packed)";
    }
    EXPECT_LT(std::filesystem::file_size(packed), std::filesystem::file_size(Source / GetParam()));
    const nlohmann::json installed = engine::TiledImporter::Import(packed);
    const nlohmann::json checkout = engine::TiledImporter::Import(Source / GetParam());
    EXPECT_TRUE(installed == checkout) << "the packed map imports differently";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PackedMap, ::testing::ValuesIn(ShippedMaps()), [](const auto& p) {
    std::string name = p.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

} // namespace

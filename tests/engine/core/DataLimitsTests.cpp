#include "TempFolder.hpp"
#include "engine/core/DataLimits.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

using namespace engine;
using ::testing::HasSubstr;

namespace {

constexpr std::size_t Limit = 100; // bytes, for the cases below

struct ReadCase {
    const char* name;
    std::optional<std::size_t> bytes; // the file's size; none: the path names no file
    bool readable;
    const char* error; // what the refusal says
};

class ReadWithin : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWithin, ReadsUpToTheLimitAndRefusesPastIt) {
    TempFolder folder("data-limits");
    const auto file = folder / "data.json";
    if (GetParam().bytes) {
        std::ofstream(file, std::ios::binary) << std::string(*GetParam().bytes, 'x');
    }
    std::string error;
    std::optional<std::string> text = ReadFileWithin(file, Limit, error);
    EXPECT_EQ(text.has_value(), GetParam().readable) << error;
    if (GetParam().readable) {
        EXPECT_EQ(text->size(), *GetParam().bytes);
        EXPECT_EQ(error, "");
    } else {
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_THAT(error, HasSubstr(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataLimits, ReadWithin,
    ::testing::Values(ReadCase{"Empty", 0, true, ""}, ReadCase{"AtTheLimit", Limit, true, ""},
                      ReadCase{"OneBytePast", Limit + 1, false, "larger than 100 bytes"},
                      ReadCase{"FarPast", 1u << 20, false, "larger than 100 bytes"},
                      ReadCase{"Missing", std::nullopt, false, "cannot open"}),
    [](const auto& param) { return std::string(param.param.name); });

// A device has no size to check in advance: the read itself stops just past the limit.
TEST(DataLimits, AnEndlessDeviceIsRefusedWithoutReadingItWhole) {
    std::string error;
    EXPECT_FALSE(ReadFileWithin("/dev/zero", 1u << 20, error));
    EXPECT_THAT(error, HasSubstr("/dev/zero: larger than 1048576 bytes"));
}

TEST(DataLimits, AFolderIsNotAFile) {
    TempFolder folder("data-limits");
    std::string error;
    EXPECT_FALSE(ReadFileWithin(folder.Path(), Limit, error));
    EXPECT_THAT(error, HasSubstr("is a directory"));
}

} // namespace

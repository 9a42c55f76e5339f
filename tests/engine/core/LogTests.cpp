#include "engine/core/Log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Log lines quote names and text from files; what a file holds must not reach the terminal raw
// (an escape sequence, a NUL that cuts the line) or whole (a 100 MB name).
TEST(LogTest, ALineIsShortenedAndItsControlBytesEscapedBeforeItIsKeptOrEchoed) {
    Log log;
    log.SetEchoLevel(Log::Level::Warning);
    const std::string hostile =
        std::string("press '") + std::string("ab\0c\x1b[2J\n", 9) + std::string(50u << 20, 'x') + "'";
    ::testing::internal::CaptureStderr();
    log.Warning(hostile);
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(echoed.size(), Log::MaxLineBytes + 100);
    EXPECT_THAT(echoed, HasSubstr("press 'ab\\x00c\\x1b[2J\\x0axxx"));
    EXPECT_THAT(echoed, HasSubstr("more bytes)"));
    EXPECT_EQ(echoed.find('\0'), std::string::npos);
    EXPECT_EQ(echoed.find('\x1b'), std::string::npos);
    EXPECT_EQ(echoed.back(), '\n');
    EXPECT_EQ(echoed.find('\n'), echoed.size() - 1) << "one line";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(log.Lines()[0].size(), Log::MaxLineBytes + 100);
}

TEST(LogTest, PlainTextIsKeptAsItIs) {
    EXPECT_EQ(Log::Printable("World 2"), "World 2");
    EXPECT_EQ(Log::Printable("naïve 'Coin'"), "naïve 'Coin'");
    EXPECT_EQ(Log::Printable("abcdef", 3), "abc... (3 more bytes)");
}

} // namespace

#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Case names for parameterised suites: readable, the same in every build, and made only of the
// letters and digits gtest accepts, so `ctest -R` and `ctest --rerun-failed` can name them.
// "bool, and all conditions" becomes "BoolAndAllConditions".
inline std::string CaseName(std::string_view text) {
    std::string out;
    bool wordStart = true;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            out += wordStart ? static_cast<char>(std::toupper(u)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out.empty() ? std::string("Unnamed") : out;
}

// Names each case after its `what` field.
struct NameFromWhat {
    template <class P> std::string operator()(const testing::TestParamInfo<P>& info) const {
        return CaseName(info.param.what);
    }
};

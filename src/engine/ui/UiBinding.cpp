/*
 * Turns the text of one binding into its target, component, method and argument by cutting pieces
 * off a view of the text. The target goes first, then the bracketed argument, then the component,
 * so that each separator is looked for only where it can have its meaning. Names are checked for
 * form alone; whether such an object or method exists is left to the caller.
 */
#include "engine/ui/UiBinding.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) {
        return false;
    }
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

bool IsInteger(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size()) {
        return false;
    }
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

// Takes a number with exactly one dot, at least one digit and an optional trailing f: "-1.5f",
// ".5" and "3." pass. A lone "." fails for want of digits, and "1.-5" fails because IsInteger
// would accept the sign in the fraction. "3f" has no dot, so ParseArgument keeps it as text.
bool IsDecimal(std::string_view s) {
    if (!s.empty() && (s.back() == 'f' || s.back() == 'F')) {
        s.remove_suffix(1);
    }
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos || s.find('.', dot + 1) != std::string_view::npos) {
        return false;
    }
    std::string_view whole = s.substr(0, dot);
    std::string_view fraction = s.substr(dot + 1);
    bool wholeOk = whole.empty() || whole == "-" || whole == "+" || IsInteger(whole);
    bool fractionOk = fraction.empty() || IsInteger(fraction);
    return wholeOk && fractionOk && fraction.find_first_of("+-") == std::string_view::npos &&
           (whole.find_first_of("0123456789") != std::string_view::npos || !fraction.empty());
}

// The order of the tests decides the type: quotes come first so that "7" in quotes stays text,
// while a bare 7 becomes an int. Empty brackets give a default argument, the same as no brackets.
// Anything that is neither quoted nor a number falls through to text.
std::optional<MethodArg> ParseArgument(std::string_view text, std::string& error) {
    text = Trim(text);
    if (text.empty()) {
        return MethodArg{};
    }
    char quote = text.front();
    if (quote == '"' || quote == '\'') {
        if (text.size() < 2 || text.back() != quote) {
            error = "the text argument has no closing quote";
            return std::nullopt;
        }
        return MethodArg{std::string(text.substr(1, text.size() - 2))};
    }
    if (IsInteger(text)) {
        int value = 0;
        // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
        std::string_view digits = text.front() == '+' ? text.substr(1) : text;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || end != digits.data() + digits.size()) {
            error = "the number " + std::string(text) + " is out of range";
            return std::nullopt;
        }
        return MethodArg{value};
    }
    if (IsDecimal(text)) {
        // strtof needs a terminated string, hence the copy, and it stops by itself at a trailing
        // f.
        return MethodArg{std::strtof(std::string(text).c_str(), nullptr)};
    }
    return MethodArg{std::string(text)};
}

} // namespace

std::optional<UiBinding> UiBinding::Parse(std::string_view text, std::string& error) {
    UiBinding binding;
    std::string_view rest = Trim(text);
    // Object names may hold brackets ("Button (1)", "Coin(Clone)"); only a quoted argument may hold ':'.
    std::size_t quote = rest.find_first_of("\"'");
    std::size_t colon = rest.find(':');
    // In `Show("a:b")` the quote comes before the colon, so the colon belongs to the argument and
    // the target stays empty.
    if (colon != std::string_view::npos && (quote == std::string_view::npos || colon < quote)) {
        binding.target = std::string(Trim(rest.substr(0, colon)));
        rest = Trim(rest.substr(colon + 1));
    }
    std::size_t open = rest.find('(');
    std::string_view callee = rest;
    if (open != std::string_view::npos) {
        if (rest.back() != ')') {
            error = "'" + std::string(text) + "' has no closing ')'";
            return std::nullopt;
        }
        callee = Trim(rest.substr(0, open));
        // The bracket check above guarantees at least two characters from `open` on, so the length
        // cannot wrap below zero. For `SetCount(3)` the size is 11 and `open` is 8, which leaves
        // one character, "3".
        std::optional<MethodArg> argument =
            ParseArgument(rest.substr(open + 1, rest.size() - open - 2), error);
        if (!argument) {
            error = "'" + std::string(text) + "': " + error;
            return std::nullopt;
        }
        binding.argument = std::move(*argument);
    }
    std::size_t dot = callee.find('.');
    // The argument is already cut off, so the dot in `SetSpeed(1.5)` is not seen here. Only the
    // first dot splits: in `A.B.C` the rest, "B.C", is no identifier and is refused below.
    if (dot != std::string_view::npos) {
        binding.component = std::string(Trim(callee.substr(0, dot)));
        callee = Trim(callee.substr(dot + 1));
        if (!IsIdentifier(binding.component)) {
            error = "'" + std::string(text) + "' names no component before '.'";
            return std::nullopt;
        }
    }
    if (!IsIdentifier(callee)) {
        error = "'" + std::string(text) + "' names no method";
        return std::nullopt;
    }
    binding.method = std::string(callee);
    return binding;
}

} // namespace engine

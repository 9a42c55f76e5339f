/*
 * Converts between a ServiceScript and its text form, a comma-separated list of key=outcome items.
 * Parse cuts the text into items, picks the field by key and lets Assign translate the outcome
 * through a name table; ToString reads the same tables backwards. Sharing the tables keeps
 * parsing, printing and the choices listed in error messages in step.
 */
#include "engine/services/ServiceScript.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

// Exact comparison, so the name must already be lower case like the tables; Parse lowers it first.
template <typename T, std::size_t N>
std::optional<T> Lookup(const std::array<std::pair<std::string_view, T>, N>& names, std::string_view name) {
    for (const auto& [text, value] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

template <typename T, std::size_t N>
std::string_view NameOf(const std::array<std::pair<std::string_view, T>, N>& names, T value) {
    for (const auto& [text, candidate] : names) {
        if (candidate == value) {
            return text;
        }
    }
    // Reached only by a value with no entry in the table. Parse would reject this text, so a new
    // outcome needs a table entry as well.
    return "?";
}

// Joins the names for an error message, with "or" before the last. For four names, i = 1 and 2 add
// a comma and i = 3 adds "or": "complete, skip, fail or unfilled".
template <typename T, std::size_t N>
std::string Choices(const std::array<std::pair<std::string_view, T>, N>& names) {
    std::string choices;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            choices += i + 1 == N ? " or " : ", ";
        }
        choices += names[i].first;
    }
    return choices;
}

using AdOutcome = ServiceScript::AdOutcome;
using PurchaseOutcome = ServiceScript::PurchaseOutcome;
using Result = ServiceScript::Result;

constexpr std::array<std::pair<std::string_view, AdOutcome>, 4> adNames{{{"complete", AdOutcome::Complete},
                                                                         {"skip", AdOutcome::Skip},
                                                                         {"fail", AdOutcome::Fail},
                                                                         {"unfilled", AdOutcome::Unfilled}}};
constexpr std::array<std::pair<std::string_view, PurchaseOutcome>, 2> purchaseNames{
    {{"complete", PurchaseOutcome::Complete}, {"fail", PurchaseOutcome::Fail}}};
constexpr std::array<std::pair<std::string_view, Result>, 2> resultNames{
    {{"ok", Result::Ok}, {"fail", Result::Fail}}};

// Writes the field only when the value is in the table; otherwise the field keeps its value and
// problem says what was expected.
template <typename T, std::size_t N>
bool Assign(T& field, const std::array<std::pair<std::string_view, T>, N>& names, std::string_view key,
            std::string_view value, std::string& problem) {
    if (const auto parsed = Lookup(names, value)) {
        field = *parsed;
        return true;
    }
    problem = "unknown outcome \"" + std::string(value) + "\" for " + std::string(key) + " (expected " +
              Choices(names) + ")";
    return false;
}

} // namespace

// Gives a script only if every item is valid; the first bad item ends parsing with nullopt and
// fills error. On success error is left as it was. Empty or blank text gives a default script, and
// keys not mentioned keep their defaults.
std::optional<ServiceScript> ServiceScript::Parse(std::string_view text, std::string& error) {
    ServiceScript script;
    std::size_t itemNumber = 0;
    // Tests what remains after the last comma, so "ads=skip," is accepted, while
    // "ads=skip,,share=ok" stops at item 2 as empty.
    while (!Trim(text).empty()) {
        ++itemNumber;
        const std::size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);

        // Returns nullopt so that callers can report and leave in one statement. For "ads=skip,
        // share=maybe" the error starts with: service script item 2 "share=maybe".
        const auto fail = [&](const std::string& problem) {
            error = "service script item " + std::to_string(itemNumber) + " \"" + std::string(item) +
                    "\": " + problem;
            return std::nullopt;
        };
        const std::size_t equals = item.find('=');
        if (item.empty()) {
            return fail("empty item");
        }
        if (equals == std::string_view::npos) {
            return fail("expected key=outcome");
        }
        // Split at the first equals sign, with spaces and case ignored on both sides: " Ads = SKIP
        // " reads as ads and skip. A second equals sign stays in the value, which then matches no
        // outcome.
        const std::string key = Lower(Trim(item.substr(0, equals)));
        const std::string value = Lower(Trim(item.substr(equals + 1)));
        std::string problem;
        bool ok = false;
        // Two keys for one field. Repeated keys are allowed and the last one wins, so
        // "ads=skip,rewarded=fail" ends as Fail.
        if (key == "ads" || key == "rewarded") {
            ok = Assign(script.rewardedVideo, adNames, key, value, problem);
        } else if (key == "interstitial") {
            ok = Assign(script.interstitial, adNames, key, value, problem);
        } else if (key == "purchase") {
            ok = Assign(script.purchase, purchaseNames, key, value, problem);
        } else if (key == "auth") {
            ok = Assign(script.leaderboardAuth, resultNames, key, value, problem);
        } else if (key == "score") {
            ok = Assign(script.leaderboardReport, resultNames, key, value, problem);
        } else if (key == "share") {
            ok = Assign(script.share, resultNames, key, value, problem);
        } else {
            problem = "unknown service \"" + key +
                      "\" (expected ads, interstitial, purchase, auth, score or share)";
        }
        if (!ok) {
            return fail(problem);
        }
    }
    return script;
}

// Writes all six settings in a fixed order, the rewarded video under "ads". Parse reads the result
// back to an equal script as long as each value has a name in its table.
std::string ServiceScript::ToString() const {
    std::string text;
    text += "ads=" + std::string(NameOf(adNames, rewardedVideo));
    text += ",interstitial=" + std::string(NameOf(adNames, interstitial));
    text += ",purchase=" + std::string(NameOf(purchaseNames, purchase));
    text += ",auth=" + std::string(NameOf(resultNames, leaderboardAuth));
    text += ",score=" + std::string(NameOf(resultNames, leaderboardReport));
    text += ",share=" + std::string(NameOf(resultNames, share));
    return text;
}

} // namespace engine

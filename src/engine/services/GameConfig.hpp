#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/PurchaseService.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's configuration (assets/config.json), read once at start and reached by components
// through the engine context. A missing file, or a field that is missing or unusable, leaves that
// field's default; every unusable field is logged naming the file and the field.
struct GameConfig {
    std::string applicationId = "com.fernhop.game";
    // Level exits between interstitials; absent keeps what the advert manager's scene data says.
    std::optional<int> intervalShowInterstitial;
    // The coin packs, in the config's order, each with a name, a price text and its coins.
    std::vector<Product> products;
    // Leaderboard identifiers by the game's own key ("level", "stars").
    std::map<std::string, std::string> leaderboards = {{"level", "fernhop.level"},
                                                       {"stars", "fernhop.stars"}};
    std::string storePage = "https://play.google.com/store/apps/details";
    // Empty: no update check.
    std::string updateDocument;
    std::string connectivityCheck;

    // The catalogue entry of that name, or null.
    const Product* FindProduct(std::string_view name) const;
    // The leaderboard identifier for a key, or "" when the config names none.
    std::string Leaderboard(const std::string& key) const;

    // Reads `file`; `log` gets a line for a missing file and for each unusable field.
    static GameConfig Load(const std::filesystem::path& file, Log& log);
    // Reads config text; `source` names it in log lines.
    static GameConfig Parse(std::string_view text, const std::string& source, Log& log);
};

} // namespace engine

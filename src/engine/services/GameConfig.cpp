#include "engine/services/GameConfig.hpp"

#include "engine/core/DataLimits.hpp"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

constexpr long long LongestInterval = 1000000; // level exits; beyond this no interstitial ever shows
// Staying within int is what lets ReadProducts narrow the checked value without loss.
constexpr long long MostCoins = INT_MAX;       // coins one purchase may credit

using nlohmann::json;

// Reads fields of one JSON object, logging each unusable one as "<source>: <field> ...".
class FieldReader {
public:
    // Both arguments are kept by reference, so the source name and the log must outlive the
    // reader.
    FieldReader(const std::string& file, Log& out) : source(file), log(out) {}

    void Refuse(const std::string& field, const std::string& why) const {
        log.Error(source + ": " + field + " " + why + "; using the default");
    }

    // A missing key leaves `out` as it was without a log line; a value of another type leaves it
    // too, but is logged.
    void String(const json& object, const char* key, const std::string& field, std::string& out) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return;
        }
        if (!it->is_string()) {
            Refuse(field, "must be a string, not " + Shown(*it));
            return;
        }
        out = it->get<std::string>();
    }

    // Empty means missing or refused, and only the refusal is logged. Both bounds are inclusive.
    std::optional<long long> Integer(const json& object, const char* key, const std::string& field,
                                     long long lowest, long long highest) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return std::nullopt;
        }
        // The test is on the JSON type, so 5.0 is refused although its value is whole.
        if (!it->is_number_integer()) {
            Refuse(field, "must be a whole number, not " + Shown(*it));
            return std::nullopt;
        }
        // Unsigned values past the signed range must not wrap into it.
        bool pastSigned = it->is_number_unsigned() &&
                          it->get<unsigned long long>() > static_cast<unsigned long long>(highest);
        // Read as a long long, 18446744073709551615 would become -1. `highest` merely fills the
        // variable here, since pastSigned forces the refusal below.
        long long value = pastSigned ? highest : it->get<long long>();
        if (pastSigned || value < lowest || value > highest) {
            Refuse(field, "must be from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                              ", not " + Shown(*it));
            return std::nullopt;
        }
        return value;
    }

    // A value as a log line shows it: short, whatever its size in the file.
    static std::string Shown(const json& value) {
        constexpr std::size_t Longest = 60; // characters of a value quoted in a log line
        // The output is compact, on one line, and invalid UTF-8 is replaced because dump would
        // otherwise throw.
        std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
        return text.size() > Longest ? text.substr(0, Longest) + "..." : text;
    }

private:
    const std::string& source;
    Log& log;
};

void ReadProducts(const json& doc, const FieldReader& read, GameConfig& config) {
    auto it = doc.find("products");
    if (it == doc.end()) {
        return;
    }
    if (!it->is_array()) {
        read.Refuse("products", "must be a list of products, not " + FieldReader::Shown(*it));
        return;
    }
    // Entries are judged one by one, so a dropped entry does not affect its neighbours, and the
    // index in the log is the position in the file, not in config.products.
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        std::string field = "products[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            read.Refuse(field,
                        "must be an object with name, price and coins, not " + FieldReader::Shown(entry));
            continue;
        }
        Product product;
        read.String(entry, "name", field + ".name", product.name);
        // Catches a missing name and an empty one, as well as a name that String has just refused.
        if (product.name.empty()) {
            read.Refuse(field + ".name", "must name the product; the product is left out");
            continue;
        }
        // Only accepted products are searched, so an entry dropped for its coins does not reserve
        // its name.
        if (config.FindProduct(product.name)) {
            read.Refuse(field + ".name", "\"" + product.name + "\" is named twice; the second is left out");
            continue;
        }
        // The price is optional: without a usable one the product is still offered, with its
        // initial price text.
        read.String(entry, "price", field + ".price", product.priceText);
        // A pack that credits nothing is not offered at all.
        if (!entry.contains("coins")) {
            read.Refuse(field + ".coins", "is missing; the product is left out");
            continue;
        }
        auto coins = read.Integer(entry, "coins", field + ".coins", 1, MostCoins);
        // The key is known to be present, so an empty result means that Integer has already logged
        // why.
        if (!coins) {
            continue;
        }
        product.coins = static_cast<int>(*coins);
        config.products.push_back(std::move(product));
    }
}

void ReadLeaderboards(const json& doc, const FieldReader& read, GameConfig& config) {
    auto it = doc.find("leaderboards");
    if (it == doc.end()) {
        return;
    }
    if (!it->is_object()) {
        read.Refuse("leaderboards", "must be an object of identifiers, not " + FieldReader::Shown(*it));
        return;
    }
    for (const auto& [key, value] : it->items()) {
        // Entries are merged into the defaults: a file naming only "level" keeps the default for
        // "stars". Indexing adds an unknown key before its value is checked, so a refused value
        // leaves "" there, which is also what Leaderboard returns for an absent key.
        read.String(*it, key.c_str(), "leaderboards." + key, config.leaderboards[key]);
    }
}

} // namespace

// The pointer refers into `products`, so adding or removing products can invalidate it.
const Product* GameConfig::FindProduct(std::string_view name) const {
    for (const Product& p : products) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

std::string GameConfig::Leaderboard(const std::string& key) const {
    auto it = leaderboards.find(key);
    return it == leaderboards.end() ? std::string{} : it->second;
}

GameConfig GameConfig::Load(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        log.Error(file.string() + " is a directory, not a config file; using defaults");
        return GameConfig{};
    }
    if (!std::filesystem::exists(file, ec)) {
        log.Warning("no config at " + file.string() + "; using defaults");
        return GameConfig{};
    }
    std::string error;
    std::optional<std::string> text = ReadFileWithin(file, MaxConfigBytes, error);
    if (!text) {
        log.Error(error + "; using defaults");
        return GameConfig{};
    }
    return Parse(*text, file.string(), log);
}

GameConfig GameConfig::Parse(std::string_view text, const std::string& source, Log& log) {
    GameConfig config;
    try {
        // Runs ahead of the parser, so text it rejects is never parsed.
        CheckJsonNesting(text, source);
    } catch (const std::runtime_error& e) {
        log.Error(std::string(e.what()) + "; using defaults");
        return config;
    }
    // The last argument turns exceptions off; a syntax error, or empty text, gives a discarded
    // value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        log.Error(source + ": not valid JSON; using defaults");
        return config;
    }
    if (!doc.is_object()) {
        log.Error(source + ": the top level must be an object; using defaults");
        return config;
    }
    FieldReader read(source, log);
    read.String(doc, "applicationId", "applicationId", config.applicationId);
    if (auto interval =
            read.Integer(doc, "intervalShowInterstitial", "intervalShowInterstitial", 1, LongestInterval)) {
        config.intervalShowInterstitial = static_cast<int>(*interval);
    }
    ReadProducts(doc, read, config);
    ReadLeaderboards(doc, read, config);
    read.String(doc, "storePage", "storePage", config.storePage);
    read.String(doc, "updateDocument", "updateDocument", config.updateDocument);
    read.String(doc, "connectivityCheck", "connectivityCheck", config.connectivityCheck);
    return config;
}

} // namespace engine

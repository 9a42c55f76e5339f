#pragma once

#include <string>
#include <string_view>

namespace engine {
struct EngineContext;
} // namespace engine

namespace game {

// The store's page of this application: the configured address with the query key "id" set to the
// application's identifier, percent-encoded. "?" starts the query unless the address has one.
std::string StorePageUrl(std::string_view page, std::string_view applicationId);
// Opens the store page of the configured address for the identifier the platform reports.
// False, with a log line, when there is no browser service or it refuses the address.
bool OpenStorePage(engine::EngineContext& context);

} // namespace game

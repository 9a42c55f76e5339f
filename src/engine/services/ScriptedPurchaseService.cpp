/*
 * Records each requested name and queues exactly one outcome for it, which Update then delivers.
 */
#include "engine/services/ScriptedPurchaseService.hpp"

namespace engine {

void ScriptedPurchaseService::Purchase(std::string_view productName) {
    std::string name(productName);
    requests.push_back(name);
    // Tested before the script, so an unlisted product fails as unknown even when the script says
    // purchases complete.
    if (!HasProduct(name)) {
        queue.Post([this, name] { onPurchaseFailed.Emit(name, "unknown product"); });
    } else if (script.purchase == ServiceScript::PurchaseOutcome::Fail) {
        queue.Post([this, name] { onPurchaseFailed.Emit(name, "scripted failure"); });
    } else {
        queue.Post([this, name] { onPurchaseCompleted.Emit(name); });
    }
}

void ScriptedPurchaseService::Update(double) {
    queue.DeliverPending();
}

} // namespace engine

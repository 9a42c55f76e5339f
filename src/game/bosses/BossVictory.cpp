#include "game/bosses/BossVictory.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {
constexpr int FlyingCoinEvery = 10;  // passes per flying coin
constexpr double RewardStep = 0.001; // s between passes (a frame in practice)
constexpr int FlyingCoinOrder = 5;   // order in the "Control" sorting layer
} // namespace

engine::Task BossVictory::Run(engine::Component& boss, engine::GameObject* const& coinBox,
                              const engine::TemplateRef& coinItem, Reward reward) {
    for (int i = 0;; ++i) {
        if (boss.Context().store != nullptr && boss.Context().store->GetInt(reward.progressKey, 0) != 1) {
            boss.Context().store->SetInt(reward.progressKey, 1);
        }
        if (coinBox != nullptr) {
            coinBox->SetActive(true);
        }
        co_await engine::WaitSeconds(RewardStep);
        if (GameDataController* data = GameDataController::Instance(boss.GetScene())) {
            data->AddCoin(reward.coinsPerPass);
        }
        if (i % FlyingCoinEvery == 0 && coinBox != nullptr && !coinItem.Empty()) {
            if (engine::GameObject* coin = boss.Instantiate(coinItem, coinBox->GetTransform().Position())) {
                if (auto* picture = coin->GetComponent<engine::SpriteRenderer>()) {
                    picture->sortingLayer = GameFacts::ControlSortingLayer;
                    picture->orderInLayer = FlyingCoinOrder;
                }
                if (auto* item = coin->GetComponent<CoinItemController>()) {
                    item->IsCollected(true);
                }
            }
        }
        if (i == reward.passes) {
            break;
        }
    }
    if (reward.removeBoss) {
        boss.Remove(boss.Object());
    }
    if (coinBox != nullptr) {
        coinBox->SetActive(false);
    }
    if (GameController* flow = GameController::Instance(boss.GetScene())) {
        flow->WinGame();
    }
}

} // namespace game

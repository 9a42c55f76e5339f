#include "game/HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenes/SceneLoader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FragmentDrawOrder : public ::testing::TestWithParam<const char*> {};

// A broken block's pieces fall through the floor; drawn over the terrain they would slide down the
// face of the ground instead of dropping behind it.
TEST_P(FragmentDrawOrder, PiecesOfABrokenBlockFallBehindTheGround) {
    HeadlessGame game("fragment-order", 1);
    engine::Scene& scene = game.engine->NewScene("level1");
    std::vector<std::string> problems;
    engine::GameObject* piece = game.engine->Loader().BuildTemplate(scene, GetParam(), problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    const auto* sprite = piece->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const engine::SortingLayers& layers = game.engine->Render().Layers();
    EXPECT_LT(layers.Index(sprite->sortingLayer), layers.Index("Ground")) << sprite->sortingLayer;
}

INSTANTIATE_TEST_SUITE_P(Themes, FragmentDrawOrder,
                         ::testing::Values("Fragment", "FragmentDesert", "FragmentSnow"),
                         [](const auto& param) { return std::string(param.param); });

} // namespace

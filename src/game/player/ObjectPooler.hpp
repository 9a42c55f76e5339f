#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <vector>

namespace game {

// The hero's shots: copies of one template made up front and handed out again once inactive. The
// pool lives on the scene object "BulletPooler" and only grows.
class ObjectPooler : public engine::Component {
public:
    FERNHOP_COMPONENT(ObjectPooler)

    engine::TemplateRef poolObject;
    int poolAmount = 5;
    // Every copy ever made, in order of creation.
    std::vector<engine::GameObject*> listPools;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // The first copy not active in the scene; a new one when every copy is in use. Null only when
    // the template cannot be copied.
    engine::GameObject* getPoolObject();

private:
    engine::GameObject* MakeCopy();

    // The ids of listPools' copies, to notice a copy that something removed from the scene.
    std::vector<std::uint64_t> copyIds;
};

} // namespace game

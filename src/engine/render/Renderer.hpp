#pragma once

#include "engine/core/Component.hpp"

namespace engine {

class DrawQueue;

// A component that puts items into the world's draw list each frame it is active.
class Renderer : public Component {
public:
    virtual void Submit(DrawQueue& queue) = 0;
};

} // namespace engine

#include "game/bosses/ArenaShape.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <queue>

namespace game {

namespace {

constexpr float GridStep = 0.25f; // world units between the probes of the closed-space walk
constexpr float ProbeStep = 0.05f; // world units between the probes of a box or a drop
constexpr int MaxGridCells = 1 << 20; // cells the walk may visit before it gives up (an open arena)

// Even-odd rule: whether `p` lies inside the closed polygon.
bool InsideLoop(const std::vector<engine::Vec2>& loop, engine::Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const engine::Vec2 a = loop[i], b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

ArenaShape::ArenaShape(const engine::Scene& scene) {
    auto grow = [this](engine::Vec2 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    };
    for (const auto& object : scene.Objects()) {
        if (const auto* chain = object->GetComponent<engine::ChainCollider>();
            chain && chain->loop && !chain->IsTrigger() && chain->points.size() >= 3) {
            std::vector<engine::Vec2> loop;
            for (engine::Vec2 p : chain->points) {
                const engine::Vec3 w = object->GetTransform().TransformPoint({p.x, p.y, 0});
                loop.push_back({w.x, w.y});
                grow(loop.back());
            }
            loops.push_back(std::move(loop));
        }
        // Only fixed walls: a box with a body of its own moves and is no part of the arena.
        if (const auto* box = object->GetComponent<engine::BoxCollider>(); box && !box->IsTrigger() &&
            object->CompareTag("wall") && object->GetComponent<engine::Rigidbody>() == nullptr) {
            const engine::Vec3 scale = object->GetTransform().LossyScale();
            const engine::Vec3 c = object->GetTransform().TransformPoint({box->offset.x, box->offset.y, 0});
            const engine::Vec2 half{std::abs(box->size.x * scale.x) / 2, std::abs(box->size.y * scale.y) / 2};
            boxes.push_back({{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}});
            grow(boxes.back().low);
            grow(boxes.back().high);
        }
    }
}

bool ArenaShape::Solid(engine::Vec2 p) const {
    for (const Box& b : boxes) {
        if (p.x >= b.low.x && p.x <= b.high.x && p.y >= b.low.y && p.y <= b.high.y) {
            return true;
        }
    }
    // Outlines nest: a hollow's edge lies inside the outline around it, so an odd count is ground.
    int around = 0;
    for (const auto& loop : loops) {
        around += InsideLoop(loop, p) ? 1 : 0;
    }
    return around % 2 == 1;
}

bool ArenaShape::Overlaps(engine::Vec2 centre, engine::Vec2 half) const {
    const int nx = std::max(1, static_cast<int>(std::ceil(2 * half.x / ProbeStep)));
    const int ny = std::max(1, static_cast<int>(std::ceil(2 * half.y / ProbeStep)));
    for (int i = 0; i <= nx; ++i) {
        for (int j = 0; j <= ny; ++j) {
            const engine::Vec2 p{centre.x - half.x + 2 * half.x * static_cast<float>(i) / static_cast<float>(nx),
                                 centre.y - half.y + 2 * half.y * static_cast<float>(j) / static_cast<float>(ny)};
            if (Solid(p)) {
                return true;
            }
        }
    }
    return false;
}

float ArenaShape::GroundBelow(engine::Vec2 p, float reach) const {
    for (float d = 0; d <= reach; d += ProbeStep) {
        if (Solid({p.x, p.y - d})) {
            return d;
        }
    }
    return -1;
}

bool ArenaShape::Encloses(engine::Vec2 from) const {
    if (Empty() || Solid(from) || from.x <= low.x || from.x >= high.x || from.y <= low.y || from.y >= high.y) {
        return false;
    }
    // Walk the open cells of a grid over the ground's extent; reaching its edge row or column means
    // a way out.
    const int width = static_cast<int>(std::ceil((high.x - low.x) / GridStep)) + 1;
    const int height = static_cast<int>(std::ceil((high.y - low.y) / GridStep)) + 1;
    if (static_cast<long long>(width) * height > MaxGridCells) {
        return false;
    }
    auto at = [&](int i, int j) {
        return engine::Vec2{low.x + static_cast<float>(i) * GridStep, low.y + static_cast<float>(j) * GridStep};
    };
    std::vector<char> seen(static_cast<std::size_t>(width * height), 0);
    std::queue<std::pair<int, int>> open;
    const int si = std::clamp(static_cast<int>(std::round((from.x - low.x) / GridStep)), 0, width - 1);
    const int sj = std::clamp(static_cast<int>(std::round((from.y - low.y) / GridStep)), 0, height - 1);
    open.push({si, sj});
    seen[static_cast<std::size_t>(sj * width + si)] = 1;
    while (!open.empty()) {
        const auto [i, j] = open.front();
        open.pop();
        if (i == 0 || j == 0 || i == width - 1 || j == height - 1) {
            return false;
        }
        for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int ni = i + di, nj = j + dj;
            char& mark = seen[static_cast<std::size_t>(nj * width + ni)];
            if (mark == 0 && !Solid(at(ni, nj))) {
                mark = 1;
                open.push({ni, nj});
            }
        }
    }
    return true;
}

} // namespace game

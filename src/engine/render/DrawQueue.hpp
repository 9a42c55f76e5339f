#pragma once

#include "engine/render/CameraView.hpp"
#include "engine/render/DrawItem.hpp"
#include "engine/render/TextAlign.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Atlas;
class Log;
class SortingLayers;
class Transform;
struct AtlasFont;

// A sprite's placement in the world: where its pivot lies and where its local axes point, scaled.
struct SpritePose {
    Vec2 position;
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};

    // From a transform's world position, rotation and lossy scale (a half turn about y mirrors).
    static SpritePose Of(const Transform& transform);
};

struct SpriteStyle {
    Color color;
    int layer = 0;
    int order = 0;
    bool flipX = false;
    bool flipY = false;
    Vec2 tiledSize; // world units of the tiled area before scale; zero = one stretched sprite
};

// Collects the world's draw items for one frame, mapped through the camera and culled to the view.
class DrawQueue {
public:
    DrawQueue(std::vector<DrawItem>& items, const CameraView& view, const Atlas* atlas,
              const SortingLayers& layers, Log* log, std::set<std::string, std::less<>>& reportedMissing);

    // Stamps the items that follow with their renderer's creation order and object.
    void Begin(std::uint64_t sequence, std::uint64_t objectId);

    const CameraView& View() const { return view; }
    const Atlas* GetAtlas() const { return atlas; }
    int LayerIndex(std::string_view layerName) const;

    void Sprite(std::string_view name, const SpritePose& pose, const SpriteStyle& style);
    // A square of colour `size` world units wide, for particles without a sprite.
    void Square(Vec2 centre, float size, Color color, int layer, int order);
    void Line(Vec2 from, Vec2 to, float width, Color color, int layer, int order);
    // `anchor` is the middle of the text block vertically; `lineHeight` is in world units.
    void Text(std::string_view fontName, std::string_view text, Vec2 anchor, float lineHeight,
              TextAlign align, Color color, int layer, int order);

    std::size_t Culled() const { return culled; }

private:
    void Push(DrawItem item, const ScreenRect& bounds);
    void ReportMissing(std::string_view what, std::string_view name);

    std::vector<DrawItem>* items;
    CameraView view;
    ScreenRect viewport;
    const Atlas* atlas;
    const SortingLayers* layers;
    Log* log;
    std::set<std::string, std::less<>>* reported;
    std::uint64_t sequence = 0;
    std::uint64_t objectId = 0;
    std::size_t culled = 0;
};

} // namespace engine

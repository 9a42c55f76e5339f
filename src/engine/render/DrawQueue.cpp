#include "engine/render/DrawQueue.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float degenerateScale = 1e-6f; // world units; a sprite squashed below this is not drawn

// `pad` is added on each side, so a level line still has height: (10, 20) to (30, 20) with a pad
// of 2 gives x 8, y 18, 24 wide, 4 high.
ScreenRect Bounds(Vec2 a, Vec2 b, float pad) {
    return {std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::fabs(a.x - b.x) + 2 * pad,
            std::fabs(a.y - b.y) + 2 * pad};
}

} // namespace

SpritePose SpritePose::Of(const Transform& transform) {
    Quat q = transform.Rotation();
    Vec3 s = transform.LossyScale();
    SpritePose pose;
    pose.position = transform.Position().XY();
    // Each axis is scaled, then rotated, then flattened to the screen plane. A half turn about y
    // makes axisX point left, and a quarter turn shrinks it to almost no length.
    pose.axisX = q.Rotate({s.x, 0, 0}).XY();
    pose.axisY = q.Rotate({0, s.y, 0}).XY();
    return pose;
}

DrawQueue::DrawQueue(std::vector<DrawItem>& out, const CameraView& cameraView, const Atlas* art,
                     const SortingLayers& sortingLayers, Log* logTo,
                     std::set<std::string, std::less<>>& missing)
    : items(&out), view(cameraView), viewport(cameraView.Viewport()), atlas(art), layers(&sortingLayers),
      log(logTo), reported(&missing) {}

void DrawQueue::Begin(std::uint64_t rendererSequence, std::uint64_t object) {
    sequence = rendererSequence;
    objectId = object;
}

int DrawQueue::LayerIndex(std::string_view layerName) const {
    return layers->Index(layerName);
}

void DrawQueue::ReportMissing(std::string_view what, std::string_view name) {
    std::string key = std::string(what) + ":" + std::string(name);
    // The insert succeeds only for a new key, so a missing name warns once for as long as the
    // caller keeps the set; the prefix keeps a sprite and a font of one name apart.
    if (reported->insert(key).second && log) {
        log->Warning("render: no " + std::string(what) + " '" + std::string(name) + "' in the atlas");
    }
}

void DrawQueue::Push(DrawItem item, const ScreenRect& bounds) {
    if (!bounds.Overlaps(viewport)) {
        ++culled;
        return;
    }
    item.sequence = sequence;
    item.objectId = objectId;
    items->push_back(item);
}

void DrawQueue::Sprite(std::string_view name, const SpritePose& pose, const SpriteStyle& style) {
    if (name.empty() || style.color.a <= 0) {
        return;
    }
    std::string_view stableName;
    const AtlasSprite* sprite = atlas ? atlas->FindSprite(name, stableName) : nullptr;
    if (!sprite) {
        ReportMissing("sprite", name);
        return;
    }
    float lenX = pose.axisX.Magnitude();
    float lenY = pose.axisY.Magnitude();
    if (lenX < degenerateScale || lenY < degenerateScale) {
        return;
    }
    // A negative determinant is a mirror image, whether from a half turn about y or a negative scale.
    bool mirrored = pose.axisX.x * pose.axisY.y - pose.axisX.y * pose.axisY.x < 0;
    float worldAngle = std::atan2(pose.axisY.y, pose.axisY.x) * Rad2Deg - 90.0f;

    const float ppu = view.PixelsPerUnit();
    const float atlasPpu = atlas->PixelsPerUnit();
    const float kx = lenX / atlasPpu * ppu; // screen px per sprite px
    const float ky = lenY / atlasPpu * ppu;
    const float w = static_cast<float>(sprite->rect.w);
    const float h = static_cast<float>(sprite->rect.h);

    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = stableName;
    item.source = sprite->rect;
    item.color = style.color;
    item.color.a = Clamp(style.color.a, 0, 1);
    item.layer = style.layer;
    item.order = style.order;
    item.flipX = mirrored != style.flipX;
    item.flipY = style.flipY;
    Vec2 anchor = view.WorldToScreen(pose.position);

    if (style.tiledSize.x > 0 && style.tiledSize.y > 0) {
        // Tiled areas stay upright: they are backgrounds and platforms.
        float areaW = style.tiledSize.x * lenX * ppu;
        float areaH = style.tiledSize.y * lenY * ppu;
        float fx = w > 0 ? sprite->pivotX / w : 0.5f;
        float fy = h > 0 ? sprite->pivotY / h : 0.5f;
        item.dest = {anchor.x - fx * areaW, anchor.y - fy * areaH, areaW, areaH};
        item.tileSize = {w * kx, h * ky};
        item.pivot = {fx * areaW, fy * areaH};
        Push(item, item.dest);
        return;
    }

    float pivotX = item.flipX ? w - sprite->pivotX : sprite->pivotX;
    float pivotY = item.flipY ? h - sprite->pivotY : sprite->pivotY;
    item.pivot = {pivotX * kx, pivotY * ky};
    item.dest = {anchor.x - item.pivot.x, anchor.y - item.pivot.y, w * kx, h * ky};
    item.angle = -worldAngle;
    if (std::fabs(item.angle) < 1e-3f) {
        item.angle = 0;
        Push(item, item.dest);
        return;
    }
    // Rotated: the sprite stays inside the circle about its pivot through its farthest corner.
    float rx = std::max(item.pivot.x, item.dest.w - item.pivot.x);
    float ry = std::max(item.pivot.y, item.dest.h - item.pivot.y);
    float r = std::sqrt(rx * rx + ry * ry);
    Push(item, {anchor.x - r, anchor.y - r, 2 * r, 2 * r});
}

void DrawQueue::Square(Vec2 centre, float size, Color color, int layer, int order) {
    if (color.a <= 0 || size <= 0) {
        return;
    }
    float px = size * view.PixelsPerUnit();
    Vec2 c = view.WorldToScreen(centre);
    DrawItem item;
    item.kind = DrawItem::Kind::Rect;
    item.dest = {c.x - px / 2, c.y - px / 2, px, px};
    item.color = color;
    item.color.a = Clamp(color.a, 0, 1);
    item.layer = layer;
    item.order = order;
    Push(item, item.dest);
}

void DrawQueue::Line(Vec2 from, Vec2 to, float width, Color color, int layer, int order) {
    if (color.a <= 0) {
        return;
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Line;
    item.from = view.WorldToScreen(from);
    item.to = view.WorldToScreen(to);
    item.width = width * view.PixelsPerUnit();
    item.color = color;
    item.color.a = Clamp(color.a, 0, 1);
    item.layer = layer;
    item.order = order;
    // The full width as padding leaves room beyond the half thickness on each side.
    Push(item, Bounds(item.from, item.to, item.width));
}

void DrawQueue::Text(std::string_view fontName, std::string_view text, Vec2 anchor, float lineHeight,
                     TextAlign align, Color color, int layer, int order) {
    if (text.empty() || color.a <= 0) {
        return;
    }
    const AtlasFont* font = atlas ? atlas->FindFont(fontName) : nullptr;
    if (!font) {
        ReportMissing("font", fontName);
        return;
    }
    // A line height of 0.5 world units at 72 pixels per unit, with a font line of 18 pixels, gives
    // a scale of 2.
    float scale = lineHeight * view.PixelsPerUnit() / static_cast<float>(font->lineHeight);
    Vec2 size = TextLayout::Measure(*font, text, scale);
    Vec2 screen = view.WorldToScreen(anchor);
    DrawItem base;
    base.color = color;
    base.color.a = Clamp(color.a, 0, 1);
    base.layer = layer;
    base.order = order;
    std::vector<DrawItem> glyphs;
    // Raised by half the measured height to centre the block on the anchor. Glyphs land in a local
    // list first so that each passes through Push to be culled and stamped.
    TextLayout::Layout(*font, text, {screen.x, screen.y - size.y / 2}, scale, align, base, glyphs);
    for (DrawItem& g : glyphs) {
        ScreenRect bounds = g.dest;
        Push(g, bounds);
    }
}

} // namespace engine

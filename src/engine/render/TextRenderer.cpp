/*
 * Publishes a label's settings to a field visitor and hands the text to the draw queue at the
 * object's x and y, with its layer name turned into an index.
 */
#include "engine/render/TextRenderer.hpp"

#include "engine/render/DrawQueue.hpp"

namespace engine {

void TextRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("text", text);
    visitor.Field("font", font);
    visitor.Field("color", color);
    visitor.Field("size", size);
    visitor.Field("alignment", alignment);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("orderInLayer", orderInLayer);
}

void TextRenderer::Submit(DrawQueue& queue) {
    // A zero or negative height draws nothing.
    if (size <= 0) {
        return;
    }
    queue.Text(font, text, GetTransform().Position().XY(), size, alignment, color,
               queue.LayerIndex(sortingLayer), orderInLayer);
}

} // namespace engine

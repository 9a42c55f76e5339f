#include "engine/ui/UiText.hpp"

#include "engine/ui/UiPainter.hpp"

namespace engine {

void UiText::Fields(FieldVisitor& visitor) {
    UiElement::Fields(visitor);
    visitor.Field("text", text);
    visitor.Field("font", font);
    visitor.Field("fontSize", fontSize);
    visitor.Field("color", color);
    visitor.Field("alignment", alignment);
    visitor.Field("fit", fit);
    visitor.Field("maxLines", maxLines);
}

void UiText::Draw(UiPainter& painter) {
    float lineHeight = fontSize * LayoutScale().y;
    if (text.empty() || color.a <= 0 || lineHeight <= 0) {
        return;
    }
    if (fit) {
        painter.FittedText(text, font, lineHeight, Rect(), alignment, color, maxLines);
    } else {
        painter.Text(text, font, lineHeight, Rect(), alignment, color);
    }
}

} // namespace engine

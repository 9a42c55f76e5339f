/*
 * Copies one component's fields to another by running Fields on both: Capture queues the source's
 * values in visiting order, then Apply takes them from the front and writes them to the target.
 * Field names are ignored, so the two components must visit the same fields in the same order. On
 * the way, references to objects listed in the remap are turned to their counterparts.
 */
#include "engine/core/FieldCopy.hpp"

#include "engine/core/Component.hpp"

#include <deque>

namespace engine {

namespace {

using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, TemplateRef, std::vector<float>,
                           std::vector<Vec3>, std::vector<std::string>, GameObject*, std::vector<GameObject*>,
                           Component*>;

// Values are copied into the queue, so the source's own fields are only read. A component
// reference is fetched through its slot as a plain Component pointer.
class Capture final : public FieldVisitor {
public:
    std::deque<Value> values;
    void Field(std::string_view, bool& v) override { values.emplace_back(v); }
    void Field(std::string_view, int& v) override { values.emplace_back(v); }
    void Field(std::string_view, float& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::string& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec2& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec3& v) override { values.emplace_back(v); }
    void Field(std::string_view, Color& v) override { values.emplace_back(v); }
    void Field(std::string_view, TemplateRef& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::vector<float>& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::vector<Vec3>& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::vector<std::string>& v) override { values.emplace_back(v); }
    void Field(std::string_view, GameObject*& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::vector<GameObject*>& v) override { values.emplace_back(v); }
    void ComponentField(std::string_view, const ComponentSlot& slot) override {
        values.emplace_back(slot.Get());
    }
};

// Holds the queue and the remap by reference, so both must outlive it, and it empties the queue as
// it goes.
class Apply final : public FieldVisitor {
public:
    Apply(std::deque<Value>& v, const FieldCopy::Remap& r) : values(v), remap(r) {}

    void Field(std::string_view, bool& v) override { Take(v); }
    void Field(std::string_view, int& v) override { Take(v); }
    void Field(std::string_view, float& v) override { Take(v); }
    void Field(std::string_view, std::string& v) override { Take(v); }
    void Field(std::string_view, Vec2& v) override { Take(v); }
    void Field(std::string_view, Vec3& v) override { Take(v); }
    void Field(std::string_view, Color& v) override { Take(v); }
    void Field(std::string_view, TemplateRef& v) override { Take(v); }
    void Field(std::string_view, std::vector<float>& v) override { Take(v); }
    void Field(std::string_view, std::vector<Vec3>& v) override { Take(v); }
    void Field(std::string_view, std::vector<std::string>& v) override { Take(v); }
    void Field(std::string_view, GameObject*& v) override {
        Take(v);
        v = Map(v);
    }
    void Field(std::string_view, std::vector<GameObject*>& v) override {
        Take(v);
        // With a remap of A to A2, a list of A and B becomes A2 and B: objects outside the remap
        // stay shared with the source.
        for (auto& o : v) {
            o = Map(o);
        }
    }
    void ComponentField(std::string_view, const ComponentSlot& slot) override {
        // Starts from the slot's present value because Take leaves its argument alone when it has
        // nothing fitting to give.
        Component* v = slot.Get();
        Take(v);
        if (v) {
            GameObject* target = Map(&v->Object());
            // The remap lists objects, not components, so a component is followed through the
            // object it sits on. When that object has a counterpart, the slot picks the component
            // from there; otherwise the original reference is kept.
            if (target != &v->Object()) {
                v = slot.pick(*target);
            }
        }
        slot.Set(v);
    }

private:
    // The front value is used up even when its type does not fit, so a mismatch costs one field
    // and the later ones stay in step. Once the queue is empty, the remaining fields keep what
    // they had.
    template <class T> void Take(T& out) {
        if (values.empty()) {
            return;
        }
        if (auto* p = std::get_if<T>(&values.front())) {
            out = *p;
        }
        values.pop_front();
    }
    GameObject* Map(GameObject* o) const {
        auto it = remap.find(o);
        return it == remap.end() ? o : it->second;
    }
    std::deque<Value>& values;
    const FieldCopy::Remap& remap;
};

} // namespace

// The source is read in full before the target is written.
void FieldCopy::Copy(Component& from, Component& to, const Remap& remap) {
    Capture capture;
    from.Fields(capture);
    Apply apply(capture.values, remap);
    to.Fields(apply);
}

} // namespace engine

#pragma once

#include "engine/core/Component.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UiElement;

// A pressable button over its object's UI element (normally a UiImage on the same object).
// A finger that goes down on it presses it; lifted on it, the button is clicked. Presses on child
// pictures (a star on a level button) count as presses on the button.
//
// Scene data binds calls to the three moments: each entry of `onPress`, `onRelease` and `onClick`
// is a binding (see UiBinding); entry i of the matching `...Targets` list, when set, is the target
// object by reference instead of by name. Code adds listeners.
class UiButton : public Component {
public:
    FERNHOP_COMPONENT(UiButton)

    bool interactable = true;
    // Keys and pads: whether the menu focus may land here (a HUD button pressed by Escape need not),
    // whether a menu's focus starts here, and whether Escape, Start or a pad's east button press it.
    bool focusable = true;
    bool focusFirst = false;
    bool isBack = false;
    // The picture is darkened to this while a finger holds the button.
    float pressedShade = 0.8f;
    std::vector<std::string> onPress;
    std::vector<std::string> onRelease;
    std::vector<std::string> onClick;
    std::vector<GameObject*> onPressTargets;
    std::vector<GameObject*> onReleaseTargets;
    std::vector<GameObject*> onClickTargets;

    void Fields(FieldVisitor& visitor) override;
    void Methods(MethodList& methods) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void AddPressListener(std::function<void()> listener) { pressListeners.push_back(std::move(listener)); }
    void AddReleaseListener(std::function<void()> listener) {
        releaseListeners.push_back(std::move(listener));
    }
    void AddClickListener(std::function<void()> listener) { clickListeners.push_back(std::move(listener)); }
    void RemoveAllListeners();

    // Each runs that moment's bindings, then its listeners. The UI calls them; code may too.
    void Press();
    void Release();
    void Click();

    // The element whose rectangle is the button's area; null when the object has none.
    UiElement* Element() const;
    // A finger is down on the button and still over it.
    bool IsHeld() const { return heldFingers > 0; }
    void SetHeldFingers(int count) { heldFingers = count; }
    int HeldFingers() const { return heldFingers; }

private:
    void Run(std::string_view moment, const std::vector<std::string>& bindings,
             const std::vector<GameObject*>& targets, const std::vector<std::function<void()>>& listeners);
    void CallBinding(std::string_view moment, std::size_t index, const std::string& text, GameObject* target);

    std::vector<std::function<void()>> pressListeners;
    std::vector<std::function<void()>> releaseListeners;
    std::vector<std::function<void()>> clickListeners;
    int heldFingers = 0;
};

} // namespace engine

/*
 * Runs what a button is bound to. Press, Release and Click each hand their own lists to Run, which
 * passes the scene bindings one by one to CallBinding and then calls the code listeners.
 * CallBinding parses the text, settles on a target object and offers the call to its components.
 * Failures are logged with the button's name, the moment and, for bindings, the index, and the
 * remaining calls still run. None of this looks at `interactable`.
 */
#include "engine/ui/UiButton.hpp"

#include "engine/core/Scene.hpp"
#include "engine/ui/UiBinding.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiSystem.hpp"

#include <exception>

namespace engine {

void UiButton::Fields(FieldVisitor& visitor) {
    visitor.Field("interactable", interactable);
    visitor.Field("pressedShade", pressedShade);
    visitor.Field("focusable", focusable);
    visitor.Field("focusFirst", focusFirst);
    visitor.Field("isBack", isBack);
    visitor.Field("onPress", onPress);
    visitor.Field("onRelease", onRelease);
    visitor.Field("onClick", onClick);
    visitor.Field("onPressTargets", onPressTargets);
    visitor.Field("onReleaseTargets", onReleaseTargets);
    visitor.Field("onClickTargets", onClickTargets);
}

void UiButton::Methods(MethodList& methods) {
    methods.Add("Click", [this] { Click(); });
    // Any number but 0 turns the button on, since the argument arrives as an int.
    methods.AddInt("SetInteractable", [this](int on) { interactable = on != 0; });
}

void UiButton::OnEnable() {
    if (UiSystem* ui = Context().ui) {
        ui->AddButton(*this);
    }
}

void UiButton::OnDisable() {
    // Forgets fingers still down, so the button does not come back as held when it is enabled
    // again.
    heldFingers = 0;
    if (UiSystem* ui = Context().ui) {
        ui->RemoveButton(*this);
    }
}

// Checks only that each binding parses. A missing object, component or method is found later, in
// CallBinding, because targets are looked up anew at each call.
void UiButton::Start() {
    // Mistakes in the scene data show when the scene starts, not only when someone presses the button.
    auto check = [this](std::string_view moment, const std::vector<std::string>& bindings) {
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            std::string error;
            if (!UiBinding::Parse(bindings[i], error)) {
                Context().log.Error("button '" + Object().Name() + "' " + std::string(moment) + "[" +
                                    std::to_string(i) + "]: " + error);
            }
        }
    };
    check("onPress", onPress);
    check("onRelease", onRelease);
    check("onClick", onClick);
    if (!Element()) {
        Context().log.Warning("button '" + Object().Name() + "' has no UI element to press");
    }
}

// Drops only what code added; the bindings from scene data stay.
void UiButton::RemoveAllListeners() {
    pressListeners.clear();
    releaseListeners.clear();
    clickListeners.clear();
}

void UiButton::Press() {
    Run("onPress", onPress, onPressTargets, pressListeners);
}

void UiButton::Release() {
    Run("onRelease", onRelease, onReleaseTargets, releaseListeners);
}

void UiButton::Click() {
    Run("onClick", onClick, onClickTargets, clickListeners);
}

UiElement* UiButton::Element() const {
    return GetComponent<UiElement>();
}

void UiButton::Run(std::string_view moment, const std::vector<std::string>& bindings,
                   const std::vector<GameObject*>& targets,
                   const std::vector<std::function<void()>>& listeners) {
    // A call may change the lists (a menu rebinding its buttons); run what was there when it began.
    std::vector<std::string> bindingsNow = bindings;
    std::vector<GameObject*> targetsNow = targets;
    std::vector<std::function<void()>> listenersNow = listeners;
    for (std::size_t i = 0; i < bindingsNow.size(); ++i) {
        // The target list may be shorter than the bindings: with three bindings and one target,
        // the last two get null and fall back to the name in their text.
        CallBinding(moment, i, bindingsNow[i], i < targetsNow.size() ? targetsNow[i] : nullptr);
    }
    for (const auto& listener : listenersNow) {
        try {
            listener();
        } catch (const std::exception& e) {
            Context().log.Error("button '" + Object().Name() + "' " + std::string(moment) +
                                " listener failed: " + e.what());
        }
    }
}

// The target is the object passed by reference if there is one, even when the text names another;
// then the named object, with active ones preferred; then the button's own object. A name that
// finds nothing is an error and does not fall back to the button.
void UiButton::CallBinding(std::string_view moment, std::size_t index, const std::string& text,
                           GameObject* target) {
    Log& log = Context().log;
    std::string where =
        "button '" + Object().Name() + "' " + std::string(moment) + "[" + std::to_string(index) + "]";
    std::string error;
    std::optional<UiBinding> binding = UiBinding::Parse(text, error);
    if (!binding) {
        log.Error(where + ": " + error);
        return;
    }
    if (!target && !binding->target.empty()) {
        // Menus are often hidden while their manager still takes calls, so inactive objects count too.
        target = GetScene().Find(binding->target);
        if (!target) {
            target = GetScene().Find(binding->target, true);
        }
        if (!target) {
            log.Error(where + ": no object named '" + binding->target + "' for " + binding->method);
            return;
        }
    }
    if (!target) {
        target = &Object();
    }
    bool sawComponent = false;
    try {
        for (const auto& c : target->Components()) {
            if (GameObject::ComponentRemoved(*c)) {
                continue;
            }
            if (!binding->component.empty() && c->TypeName() != binding->component) {
                continue;
            }
            // The first component to accept the call ends the search, so a method shared by two
            // components runs once, on the earlier one. With no component named, each one that
            // declines just passes the turn to the next.
            if (c->CallMethod(binding->method, binding->argument)) {
                return;
            }
            // Reached only when a matching component lacks the method, which lets the errors below
            // tell a missing component from a missing method.
            sawComponent = true;
        }
    } catch (const std::exception& e) {
        // A method that throws counts as called: it is reported, and no later component is tried.
        log.Error(where + ": " + binding->method + " on '" + target->Name() + "' failed: " + e.what());
        return;
    }
    if (!binding->component.empty() && !sawComponent) {
        log.Error(where + ": object '" + target->Name() + "' has no component " + binding->component +
                  " for " + binding->method);
        return;
    }
    log.Error(where + ": no method '" + binding->method + "' on object '" + target->Name() + "'" +
              (binding->component.empty() ? "" : " in " + binding->component));
}

} // namespace engine

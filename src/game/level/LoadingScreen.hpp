#pragma once

#include "engine/core/Component.hpp"

#include <array>
#include <memory>
#include <string>

namespace engine {
struct AsyncLoad;
class UiText;
} // namespace engine

namespace game {

// Every change of scene goes through here: the overlay with its animated "LOADING" text, a wait of
// one second of game time, then the next scene loaded in the background and switched to when ready.
class LoadingScreen : public engine::Component {
public:
    FERNHOP_COMPONENT(LoadingScreen)

    engine::GameObject* loadingScreen = nullptr;
    engine::UiText* loadingText = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void Update() override;
    // Deactivation stops the load's sequence; a later LoadLevel may start again.
    void OnDisable() override;

    // Shows the overlay and loads the named scene. While a load is already under way (a double
    // press of a Play button, say), a further request is ignored: the first one wins.
    void LoadLevel(const std::string& level);

    // A load has been asked for and has not ended (a failed load ends it and hides the overlay).
    bool IsLoading() const { return loading; }
    // The background load, once it has started (one second after LoadLevel).
    const std::shared_ptr<engine::AsyncLoad>& Handle() const { return ao; }
    const std::string& CurrentText() const { return textList[static_cast<std::size_t>(index)]; }

private:
    engine::Task LoadLevelCo(std::string level);
    void ShowText();

    std::shared_ptr<engine::AsyncLoad> ao;
    int index = 0;
    float time = 0;
    std::array<std::string, 3> textList{"LOADING.", "LOADING..", "LOADING..."};
    bool loading = false;
};

} // namespace game

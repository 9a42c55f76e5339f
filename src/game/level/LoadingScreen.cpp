/*
 * Cycles the loading text and drives a background scene load from a coroutine. LoadLevel raises
 * the loading flag, shows the overlay and starts LoadLevelCo, which holds the new scene back and
 * polls the load once a frame until it is done or has failed. Each way out of that coroutine
 * lowers the flag, so another request can be accepted.
 */
#include "game/level/LoadingScreen.hpp"

#include "engine/scenes/AsyncLoad.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/UiText.hpp"

namespace game {

namespace {
constexpr float TextStep = 0.5f;     // s between the loading texts
constexpr double LoadDelay = 1.0;    // s of game time before the load starts
constexpr float HeldProgress = 0.9f; // the load's progress while it waits for activation
} // namespace

void LoadingScreen::Fields(engine::FieldVisitor& v) {
    v.Field("loadingScreen", loadingScreen);
    v.Field("loadingText", loadingText);
}

void LoadingScreen::Methods(engine::MethodList& m) {
    m.AddString("LoadLevel", [this](const std::string& level) { LoadLevel(level); });
}

void LoadingScreen::Start() {
    ShowText();
}

void LoadingScreen::Update() {
    time += static_cast<float>(GetTime().deltaTime);
    if (time > TextStep) {
        // Wraps 0, 1, 2, 0, which keeps CurrentText inside the array.
        index = (index + 1) % static_cast<int>(textList.size());
        time = 0;
        ShowText();
    }
}

void LoadingScreen::OnDisable() {
    // The stopped sequence never reaches its own reset, so without this line every later LoadLevel
    // would be ignored.
    loading = false;
}

void LoadingScreen::ShowText() {
    if (loadingText != nullptr) {
        loadingText->text = CurrentText();
    }
}

void LoadingScreen::LoadLevel(const std::string& level) {
    if (loading) {
        return;
    }
    loading = true;
    if (loadingScreen != nullptr) {
        loadingScreen->SetActive(true);
    }
    StartSequence(LoadLevelCo(level));
}

// The name is taken by value because the coroutine outlives the caller's string.
engine::Task LoadingScreen::LoadLevelCo(std::string level) {
    co_await engine::WaitSeconds(LoadDelay);
    engine::SceneManager* scenes = Context().scenes;
    if (scenes == nullptr) {
        loading = false;
        co_return;
    }
    ao = scenes->LoadAsync(level);
    ao->allowSceneActivation = false;
    while (true) {
        if (ao->isDone) {
            ao->allowSceneActivation = true;
            break;
        }
        if (ao->failed) {
            // The engine has logged why; the player is not left on the overlay for ever.
            if (loadingScreen != nullptr) {
                loadingScreen->SetActive(false);
            }
            break;
        }
        // Progress waits at this value while activation is withheld; allowing it lets the load go
        // on to isDone.
        if (ao->progress == HeldProgress) {
            ao->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
    loading = false;
}

} // namespace game

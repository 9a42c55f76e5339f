#pragma once

#include "engine/app/EngineOptions.hpp"
#include "engine/app/FrameLimiter.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/EngineContext.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/services/GameConfig.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class AudioSystem;
class Input;
class InputRecorder;
class InputScript;
class ProgressStore;
class RenderSystem;
class Scene;
class SceneLoader;
class SceneManager;
class SceneRegistry;
class SdlInputSource;
class Services;
class TemplateLibrary;
class TouchButtons;
class UiSystem;

// Every engine system wired together: the context components see, the frame loop, the scenes,
// the store, the services, input, audio, rendering and UI. Headless runs use fixed 1/60 s frames,
// the null audio backend and scripted services, so the same inputs give the same run.
class Engine {
public:
    explicit Engine(EngineOptions options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    EngineContext& Context() { return context; }
    const EngineOptions& Options() const { return options; }
    ComponentRegistry& Registry() { return registry; }
    SceneManager& Scenes() { return *sceneManager; }
    SceneRegistry& SceneNames() { return *sceneRegistry; }
    SceneLoader& Loader() { return *loader; }
    TemplateLibrary& Templates() { return *templates; }
    ProgressStore& Store() { return *store; }
    Services& GetServices() { return *services; }
    AudioSystem& Audio() { return *audio; }
    Input& GetInput() { return *input; }
    TouchButtons& Touch() { return *touch; }
    RenderSystem& Render() { return *render; }
    UiSystem* Ui() { return context.ui; }
    const GameConfig& Config() const { return config; }

    // An empty scene built in code, replacing the loaded one.
    Scene& NewScene(const std::string& name);
    Scene* ActiveScene();
    // Loads a scene by name now; the problems found are logged and returned.
    std::vector<std::string> LoadScene(const std::string& name);

    // One frame of `delta` seconds (headless: always 1/60 s).
    void RunFrame();
    void RunFrames(int count);
    void RunSeconds(double seconds);
    std::int64_t Frame() const { return context.time.frameCount; }

    // Replays a recorded input file from the current frame on (its entries count from frame 0).
    void ReplayInput(std::shared_ptr<InputScript> script);
    const InputScript* Replaying() const { return replay.get(); }
    void RecordInput(std::shared_ptr<InputRecorder> recorder);

    // One window event, as the event pump hands it on: pointer events to the UI first, the rest (and
    // what the UI leaves) to the keys and touch buttons; a resize lays the UI and touch areas out again
    // for the new letterbox.
    void HandleEvent(const SDL_Event& event);

    // F11 and Alt+Enter: full screen on or off, kept for the next run.
    void ToggleFullscreen();
    // Lays the picture, the menus and the pointer out for a window of this size (its size now, as
    // the system reports it); a windowed size is the one kept for the next run.
    void FollowWindowSize(int width, int height);

    // Called at the end of every frame (traces, tools).
    std::function<void(Engine&)> onFrameEnd;
    // Called when the window loses focus or the app goes to the background (the level pauses).
    std::function<void(Engine&)> onFocusLost;

    // Window mode: runs until the window closes, `maxFrames` is reached (if set) or Quit().
    // Headless: runs `maxFrames` frames, or until Quit().
    void Run(std::optional<std::int64_t> maxFrames);
    void Quit() { context.quitRequested = true; }
    bool QuitRequested() const { return context.quitRequested; }
    double WallSeconds() const;

private:
    void SetUpFolders();
    // The window as the player left it: its size before it opens, its icon and full screen after.
    void UseRememberedWindowSize();
    void ApplyWindowSettings();
    void NoteWindowSize(int width, int height);
    void RememberWindowSize();
    void LoadConfig();
    void PumpEvents();
    // One step of a windowed run: a frame drawn and paced, a paused frame's logic, or a wait.
    void RunWindowStep();
    // One event from SDL's queue: a quit, the time of the last input, then HandleEvent.
    void TakeEvent(const SDL_Event& event);
    // Blocks until an event comes (taking it) or `seconds` pass.
    void WaitForEvent(double seconds);
    void ApplyInputSources();
    // True when the UI took the pointer event (a button or an advert overlay under it).
    bool RouteToUi(const SDL_Event& event);

    EngineOptions options;
    EngineContext context;
    ComponentRegistry registry;
    FrameLoop loop{context};
    GameConfig config;
    std::unique_ptr<TemplateLibrary> templates;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<SceneRegistry> sceneRegistry;
    std::unique_ptr<SceneManager> sceneManager;
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Input> input;
    std::unique_ptr<TouchButtons> touch;
    std::unique_ptr<SdlInputSource> sdlInput;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UiSystem> uiSystem;
    std::shared_ptr<InputScript> replay;
    std::int64_t replayStartFrame = 0;
    std::shared_ptr<InputRecorder> recorder;
    std::chrono::steady_clock::time_point startedAt;
    std::chrono::steady_clock::time_point lastFrameAt;
    bool sdlStarted = false;
    // The last size of the window while it was not full screen, saved when the engine closes.
    std::optional<std::pair<int, int>> windowedSize;
    FrameLimiter limiter = FrameLimiter::System();
    double lastInputAt = 0; // WallSeconds of the last event from the player or the window
    bool drawFrames = true;
};

} // namespace engine

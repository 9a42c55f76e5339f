#include "engine/app/Engine.hpp"

#include "engine/app/DemoBlinker.hpp"
#include "engine/app/DemoSteering.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/DataLimits.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputRecorder.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/SdlInputSource.hpp"
#include "engine/input/TouchButtons.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderComponents.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/scenes/TemplateLibrary.hpp"
#include "engine/scenes/TiledImporter.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/PlayerSettings.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/PlayerSettingsApply.hpp"
#include "engine/ui/RenderUiPainter.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiSystem.hpp"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace engine {

namespace {

constexpr double HeadlessFrame = 1.0 / 60.0; // s, fixed so headless runs repeat exactly
constexpr double LongestFrame = 0.1;         // s; a stall (debugger, drag) counts as this much
// Used when the options give no seed, so unseeded runs start from the same random state.
constexpr std::uint64_t DefaultSeed = 20261222;

// The scene file's "layers": {"ignore": [[a, b], ...]} pairs that pass through each other.
void ApplyLayerMatrix(Scene& scene, const nlohmann::json& doc, std::vector<std::string>& problems) {
    auto layers = doc.find("layers");
    if (layers == doc.end()) {
        return;
    }
    auto ignore = layers->find("ignore");
    if (ignore == layers->end()) {
        return;
    }
    if (!ignore->is_array()) {
        problems.push_back(scene.Name() + ": layers.ignore must be a list of [a, b] pairs");
        return;
    }
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    for (const auto& pair : *ignore) {
        auto layer = [&](std::size_t i) {
            return pair[i].is_number_integer() ? WholeNumber(pair[i].get<double>(), 0, 31) : std::nullopt;
        };
        std::optional<int> a, b;
        if (!pair.is_array() || pair.size() != 2 || !(a = layer(0)) || !(b = layer(1))) {
            problems.push_back(scene.Name() + ": layers.ignore: " + pair.dump() +
                               " is not a pair of layers 0-31");
            continue;
        }
        world.SetLayersCollide(*a, *b, false);
    }
}

} // namespace

// The installed layout: <prefix>/bin/fernhop beside <prefix>/share/fernhop/, whose assets/ holds
// what the source tree has under assets/ and whose built/ holds what the build made. Found there
// first; a program run from its build folder has no such folder and uses the checkout it was built in.
// The folder alone decides: an installed copy that lost a file fails on its own assets, naming them,
// instead of quietly playing whatever checkout it was once built from.
namespace {

std::optional<std::filesystem::path> InstalledShare() {
    char* base = SDL_GetBasePath();
    if (!base) {
        return std::nullopt;
    }
    std::filesystem::path share = std::filesystem::path(base) / ".." / "share" / "fernhop";
    SDL_free(base);
    std::error_code ec;
    if (!std::filesystem::is_directory(share, ec)) {
        return std::nullopt;
    }
    return std::filesystem::weakly_canonical(share, ec);
}

} // namespace

std::filesystem::path EngineOptions::SourceAssets() {
    if (auto share = InstalledShare()) {
        return *share / "assets";
    }
    return std::filesystem::path(FERNHOP_SOURCE_DIR) / "assets";
}
std::filesystem::path EngineOptions::BuiltAssets() {
    if (auto share = InstalledShare()) {
        return *share / "built";
    }
    return std::filesystem::path(FERNHOP_BINARY_DIR) / "assets";
}

Engine::Engine(EngineOptions opts) : options(std::move(opts)) {
    startedAt = lastFrameAt = std::chrono::steady_clock::now();
    context.headless = options.headless;
    context.log.SetEchoLevel(options.headless ? Log::Level::Warning : Log::Level::Info);
    context.SeedRandom(options.seed.value_or(DefaultSeed));
    context.registry = &registry;
    if (options.assetsDir.empty()) {
        options.assetsDir = EngineOptions::SourceAssets();
    }
    if (options.builtAssetsDir.empty()) {
        options.builtAssetsDir = EngineOptions::BuiltAssets();
    }

    PhysicsWorld::RegisterComponents(registry);
    AudioSystem::RegisterComponents(registry);
    RegisterRenderComponents(registry);
    registry.Register<DemoSteering>();
    registry.Register<DemoBlinker>();
    RegisterUiComponents(registry);
    if (options.registerComponents) {
        options.registerComponents(registry);
    }

    if (!options.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER |
                     SDL_INIT_GAMECONTROLLER) == 0) {
            sdlStarted = true;
        } else {
            context.log.Error(std::string("cannot start SDL: ") + SDL_GetError());
        }
    }
    SetUpFolders();
    LoadConfig();

    store = ProgressStore::Open(options.dataDir, context.log);
    context.store = store.get();

    ServicesConfig sc;
    sc.dataFolder = options.dataDir;
    sc.version = options.version;
    sc.applicationId = config.applicationId;
    sc.products = config.products;
    // A window uses the local services a player can answer, unless a script says what they answer.
    if ((options.headless && !options.localServices) ||
        (!options.headless && !options.serviceScript.empty())) {
        std::string error;
        auto script = ServiceScript::Parse(options.serviceScript, error);
        if (!script) {
            context.log.Error(error);
            script = ServiceScript{};
        }
        services = Services::CreateHeadless(sc, *script, context.log);
    } else {
        services = Services::CreateLocal(sc, context.log);
    }
    context.services = services.get();

    audio = std::make_unique<AudioSystem>(context.log, context.time,
                                          options.headless ? AudioSystem::Backend::Null
                                                           : AudioSystem::Backend::Mixer,
                                          (options.builtAssetsDir / "audio").string());
    context.audio = audio.get();
    audio->Played().Keep(options.keepPlayedAudio);

    input = std::make_unique<Input>();
    touch = std::make_unique<TouchButtons>(*input);
    context.input = input.get();

    if (!options.headless) {
        UseRememberedWindowSize();
    }
    render = std::make_unique<RenderSystem>();
    render->SetLog(&context.log);
    render->SetAssetsDirectory(options.assetsDir.string());
    RenderSystem::Backend backend = options.headless ? (options.offscreen ? RenderSystem::Backend::Offscreen
                                                                          : RenderSystem::Backend::Null)
                                                     : RenderSystem::Backend::Sdl;
    if (!render->Init(backend, options.windowWidth, options.windowHeight, "Fernhop")) {
        context.log.Error("renderer: " + render->Error());
        render->Init(RenderSystem::Backend::Null, options.windowWidth, options.windowHeight, "Fernhop");
    }
    // A headless picture is only ever saved, never shown: make the pixels of the frame saved only,
    // and draw that one straight from the atlas rather than building a cache for a single frame.
    const bool offscreen = render->Kind() == RenderSystem::Backend::Offscreen;
    render->SetRasterizeOnDemand(offscreen);
    render->SetCaching(!offscreen);
    std::filesystem::path atlas = options.builtAssetsDir / "atlas.json";
    if (std::filesystem::exists(atlas)) {
        try {
            render->LoadAtlas(atlas.string());
        } catch (const std::exception& e) {
            context.log.Error(e.what());
        }
    } else {
        context.log.Warning("no atlas at " + atlas.string() + " (build the assets target)");
    }
    context.render = render.get();
    uiSystem = std::make_unique<UiSystem>(context, touch.get());
    uiSystem->SetWindowSize(options.windowWidth, options.windowHeight);
    context.ui = uiSystem.get();
    render->SetOverlay([this](RenderSystem& r) {
        RenderUiPainter painter(r);
        uiSystem->Draw(painter);
    });
    // Also headless: it only translates events, and tests hand it window events.
    sdlInput = std::make_unique<SdlInputSource>(*input, *touch, options.windowWidth, options.windowHeight);
    sdlInput->OnResize([this](int width, int height) { FollowWindowSize(width, height); });
    sdlInput->OnToggleFullscreen([this] { ToggleFullscreen(); });
    ApplyWindowSettings();

    templates = std::make_unique<TemplateLibrary>(options.assetsDir / "templates");
    loader = std::make_unique<SceneLoader>(context, *templates);
    context.factory = loader.get();
    sceneRegistry = std::make_unique<SceneRegistry>();
    sceneManager = std::make_unique<SceneManager>(context, *sceneRegistry, *loader);
    sceneManager->SetSceneHook(ApplyLayerMatrix);
    sceneManager->RegisterImporter(".tmj", TiledImporter::Import);
    context.scenes = sceneManager.get();
    if (options.onStart) {
        options.onStart(*this);
    }
    sceneRegistry->Scan(options.assetsDir / "scenes", sceneManager->ImporterExtensions());
    sceneRegistry->Scan(options.assetsDir / "levels", sceneManager->ImporterExtensions());
}

Engine::~Engine() {
    // Scenes first: their components still talk to audio, the store and the services.
    sceneManager.reset();
    // Writes into the store, so it has to precede the flush.
    RememberWindowSize();
    if (store) {
        store->Flush();
    }
    // Cleared before the interface is destroyed, so the context never holds a dangling pointer to
    // it.
    context.ui = nullptr;
    uiSystem.reset();
    render.reset();
    audio.reset();
    // SDL ends after the renderer and the audio, which are built on it.
    if (sdlStarted) {
        SDL_Quit();
    }
}

// Dereferences the store, so it may run only after the store is opened. The saved size replaces
// the one given in the options.
void Engine::UseRememberedWindowSize() {
    PlayerSettings settings = PlayerSettings::Load(*store);
    options.windowWidth = settings.windowWidth;
    options.windowHeight = settings.windowHeight;
}

void Engine::ApplyWindowSettings() {
    std::string error;
    std::filesystem::path icon = options.builtAssetsDir / "fernhop.png";
    // Only the Sdl backend has a window to carry an icon; the first test keeps the others from
    // trying and warning.
    if (render->Kind() == RenderSystem::Backend::Sdl && !render->SetWindowIcon(icon.string(), error)) {
        context.log.Warning("window icon: " + error);
    }
    ApplyPlayerSettings(context, PlayerSettings::Load(*store));
}

void Engine::ToggleFullscreen() {
    PlayerSettings settings = PlayerSettings::Load(*store);
    settings.fullscreen = !settings.fullscreen;
    // Saved before it is applied, because the switch can report the desktop's size to
    // NoteWindowSize, which reads this setting to know that the size is not the player's.
    settings.Save(*store);
    ApplyPlayerSettings(context, settings);
}

void Engine::FollowWindowSize(int width, int height) {
    sdlInput->SetWindowSize(width, height);
    uiSystem->SetWindowSize(width, height);
    NoteWindowSize(width, height);
}

void Engine::NoteWindowSize(int width, int height) {
    // Going full screen reports the desktop's size, which is not the window the player sized.
    if (!render->Fullscreen() && !PlayerSettings::Load(*store).fullscreen) {
        // Held in memory and written at shutdown, so dragging the window's edge does not save the
        // settings at every step.
        windowedSize = std::pair{width, height};
    }
}

void Engine::RememberWindowSize() {
    // Without a noted size in this run, the saved one stays as it is.
    if (!windowedSize || !store) {
        return;
    }
    // Loaded afresh so that only the two sizes change and settings altered during the run survive
    // the save.
    PlayerSettings settings = PlayerSettings::Load(*store);
    settings.windowWidth = windowedSize->first;
    settings.windowHeight = windowedSize->second;
    settings.Save(*store);
}

void Engine::SetUpFolders() {
    if (options.dataDir.empty()) {
        if (char* pref = SDL_GetPrefPath("fernhop", "fernhop")) {
            options.dataDir = pref;
            // SDL hands the string to the caller, and dataDir has its own copy by now.
            SDL_free(pref);
        } else {
            options.dataDir = std::filesystem::temp_directory_path() / "fernhop";
            context.log.Warning("no user data folder; using " + options.dataDir.string());
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
}

void Engine::LoadConfig() {
    config = GameConfig::Load(options.assetsDir / "config.json", context.log);
    // The context points at the member itself, so loading again changes what its readers see.
    context.config = &config;
}

Scene& Engine::NewScene(const std::string& name) {
    return sceneManager->NewEmpty(name);
}

Scene* Engine::ActiveScene() {
    return sceneManager->Active();
}

std::vector<std::string> Engine::LoadScene(const std::string& name) {
    return sceneManager->LoadNow(name);
}

// The script's frames count from this call: with the counter at 100 now, frame 130 replays the
// script's frame 30. A seed held by the script restarts the random draws, so they no longer depend
// on what ran before. A null script ends the replay.
void Engine::ReplayInput(std::shared_ptr<InputScript> script) {
    replay = std::move(script);
    replayStartFrame = context.time.frameCount;
    if (replay && replay->HasSeed()) {
        context.SeedRandom(replay->seed());
    }
}

void Engine::RecordInput(std::shared_ptr<InputRecorder> rec) {
    recorder = std::move(rec);
}

void Engine::PumpEvents() {
    if (!sdlStarted) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        TakeEvent(e);
    }
    // Checked once the queue is empty, so a loss of focus is handled once however many events came
    // with it. The flush keeps the progress of a program ended in the background, and the pointers
    // are released because their up events may go to another window.
    if (sdlInput && sdlInput->FocusLost()) {
        sdlInput->ClearFocusLost();
        store->Flush();
        uiSystem->ReleaseAllPointers();
        if (onFocusLost) {
            onFocusLost(*this);
        }
    }
}

void Engine::TakeEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        context.quitRequested = true;
    }
    if (e.type != SDL_POLLSENTINEL) {
        lastInputAt = WallSeconds();
    }
    HandleEvent(e);
}

// SDL takes whole milliseconds, so 0.25 s becomes 250. At most one event is taken here; the rest
// stay queued for PumpEvents.
void Engine::WaitForEvent(double seconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(seconds * 1000))) {
        TakeEvent(e);
    }
}

// The input source gets only what the interface declined, so a press on a button does not also
// steer the player.
void Engine::HandleEvent(const SDL_Event& e) {
    if (!RouteToUi(e)) {
        sdlInput->Handle(e);
    }
}

bool Engine::RouteToUi(const SDL_Event& e) {
    // Finger positions come as fractions of the window: at a width of 960, an x of 0.25 becomes
    // 240. Mouse positions are already in window units and need no scaling.
    float w = static_cast<float>(sdlInput->WindowWidth()), h = static_cast<float>(sdlInput->WindowHeight());
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can repeat a touch as a mouse event under this id. Refusing it here keeps one tap
        // from pressing twice, as the finger cases below already deliver it.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        return e.type == SDL_MOUSEBUTTONDOWN
                   ? uiSystem->PointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y))
                   : uiSystem->PointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        return uiSystem->PointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    case SDL_FINGERDOWN:
        // The finger id keeps simultaneous touches apart; the mouse calls above leave it at its
        // default.
        return uiSystem->PointerDown(e.tfinger.x * w, e.tfinger.y * h,
                                     static_cast<std::int64_t>(e.tfinger.fingerId));
    case SDL_FINGERMOTION:
        return uiSystem->PointerMove(e.tfinger.x * w, e.tfinger.y * h,
                                     static_cast<std::int64_t>(e.tfinger.fingerId));
    case SDL_FINGERUP:
        return uiSystem->PointerUp(e.tfinger.x * w, e.tfinger.y * h,
                                   static_cast<std::int64_t>(e.tfinger.fingerId));
    default:
        return false;
    }
}

// The order is fixed: the replay writes first so that BeginFrame takes its changes into this
// frame, and the recorder comes last so that it stores the state the game is about to read.
void Engine::ApplyInputSources() {
    if (replay) {
        replay->Apply(context.time.frameCount - replayStartFrame, *input);
    }
    input->BeginFrame();
    if (recorder) {
        recorder->RecordFrame(context.time.frameCount, *input);
    }
}

void Engine::RunFrame() {
    sceneManager->Update();
    double delta = HeadlessFrame;
    bool realTime = false; // the frame lasts what it really took, not the fixed step
    auto now = std::chrono::steady_clock::now();
    if (!options.headless || options.frameClock) {
        const double real = options.frameClock ? options.frameClock()
                                               : std::chrono::duration<double>(now - lastFrameAt).count();
        // In whole microseconds, as a recording writes it, so that its replay runs the same frames.
        delta = std::round(std::clamp(real >= 0 ? real : 0.0, 0.0, LongestFrame) * 1e6) / 1e6;
        realTime = true;
    }
    lastFrameAt = now;
    if (replay) {
        if (auto recorded = replay->FrameTime(context.time.frameCount - replayStartFrame)) {
            delta = *recorded;
            realTime = true;
        }
    }
    if (recorder && realTime) {
        recorder->RecordFrameTime(context.time.frameCount, std::llround(delta * 1e6));
    }
    // A full-screen advert, purchase or leaderboard screen holds the game as a phone does when such
    // a screen takes it over: game time stands still, while the services' own countdowns run on.
    const double serviceDelta = delta;
    if (uiSystem->OverlayShowing()) {
        delta = 0;
    }
    FrameLoop::Hooks hooks;
    hooks.sampleInput = [this] {
        PumpEvents();
        // Full screen without a window manager changes the window's size with no event to say so.
        if (int w = 0, h = 0;
            render->WindowSize(w, h) && (w != sdlInput->WindowWidth() || h != sdlInput->WindowHeight())) {
            FollowWindowSize(w, h);
        }
        ApplyInputSources();
    };
    hooks.afterUpdate = [this, serviceDelta] {
        uiSystem->Update();
        services->Update(serviceDelta);
    };
    // Headless runs without a picture draw nothing, so simulation runs at full speed.
    if (render->Kind() != RenderSystem::Backend::Null && drawFrames) {
        hooks.draw = [this] {
            render->Draw(sceneManager->FrameScenes());
            render->Present();
        };
    }
    loop.RunFrame(delta, sceneManager->FrameScenes(), hooks);
    if (onFrameEnd) {
        onFrameEnd(*this);
    }
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !context.quitRequested; ++i) {
        RunFrame();
    }
}

void Engine::RunSeconds(double seconds) {
    double end = context.time.unscaledTime + seconds - 1e-9;
    while (context.time.unscaledTime < end && !context.quitRequested) {
        RunFrame();
    }
}

void Engine::Run(std::optional<std::int64_t> maxFrames) {
    limiter.SetDisplayRate(render->DisplayRate());
    limiter.SetPacedByDisplay(render->PacedByDisplay());
    while (!context.quitRequested && (!maxFrames || context.time.frameCount < *maxFrames)) {
        if (options.headless || !sdlStarted) {
            RunFrame();
        } else {
            RunWindowStep();
        }
    }
}

void Engine::RunWindowStep() {
    const bool hidden = (sdlInput && sdlInput->InBackground()) || render->WindowHidden();
    const bool paused = context.time.timeScale == 0;
    const bool busy = sceneManager->Loading() || uiSystem->OverlayShowing();
    switch (FrameLimiter::Decide(hidden, paused, busy, WallSeconds() - lastInputAt)) {
    case FrameLimiter::Activity::Wait:
        // No frame runs while the window is hidden, so game time stands still. An event ends the
        // wait early, and PumpEvents then empties the queue and handles a loss of focus.
        WaitForEvent(FrameLimiter::HiddenWait);
        PumpEvents();
        // The limiter starts afresh so that the wait is not taken for a late frame. lastFrameAt is
        // left alone, and LongestFrame bounds the first delta after the wait.
        limiter.Restart();
        break;
    case FrameLimiter::Activity::TickOnly:
        // The picture on screen is still the right one: the game only listens for input.
        WaitForEvent(FrameLimiter::PausedTick);
        // Off for this one frame only: RunFrame then leaves out the draw hook but still samples
        // input and updates the interface and the services.
        drawFrames = false;
        RunFrame();
        drawFrames = true;
        limiter.Restart();
        break;
    case FrameLimiter::Activity::Draw:
        RunFrame();
        limiter.EndFrame();
        break;
    }
}

// Measured on the steady clock, so a change of the system time cannot disturb the idle time.
double Engine::WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
}

} // namespace engine

#pragma once

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"

#include <cstdint>
#include <string>

namespace engine {

class ComponentRegistry;
class GameObject;
class Scene;
class ObjectFactory;
class Input;
class AudioSystem;
class ProgressStore;
class Services;
class SceneManager;
class RenderSystem;
class UiSystem;
struct GameConfig;

// What the engine hands to every scene and component. The app owns the pointees; modules that
// are not running (a test without audio, say) leave their pointer null.
struct EngineContext {
    Time time;
    // Gameplay draws (drops, items, spawn points): a recorded demo relies on their order.
    Random random;
    // Draws that only change what the player sees (particles, camera shake), seeded from the same
    // seed, so a new or changed effect never moves a gameplay draw.
    Random cosmetic;
    Log log;
    ComponentRegistry* registry = nullptr;
    ObjectFactory* factory = nullptr; // copies templates from data
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
    ProgressStore* store = nullptr;
    std::uint64_t nextObjectId = 1;
    Services* services = nullptr;
    SceneManager* scenes = nullptr;
    RenderSystem* render = nullptr;
    UiSystem* ui = nullptr;
    const GameConfig* config = nullptr; // assets/config.json, read at start
    bool headless = true;
    // Set to end the run after the current frame (the game's own quit button).
    bool quitRequested = false;

    // Seeds both streams from one seed.
    void SeedRandom(std::uint64_t seed) {
        random.Seed(seed);
        cosmetic.Seed(seed ^ CosmeticSalt);
    }
    static constexpr std::uint64_t CosmeticSalt = 0xc05e7;
};

// Builds objects from templates; implemented by the scenes module.
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    // Returns null, with a log line, when there is no such template.
    virtual GameObject* InstantiateTemplate(Scene& scene, const std::string& name) = 0;
};

} // namespace engine

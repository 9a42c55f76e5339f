#pragma once

#include "engine/core/EngineContext.hpp"
#include "engine/scenes/AsyncLoad.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/SceneRegistry.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// The loaded scene, the scene of objects kept across changes, and scene loading. Changes of scene
// happen between frames (in Update), never inside a component's call.
class SceneManager {
public:
    // Turns a scene file into a scene document (Tiled maps, say). Runs on a worker thread: it must
    // touch nothing but its arguments. Throws std::runtime_error naming the file on bad input.
    using Importer = std::function<nlohmann::json(const std::filesystem::path& file)>;
    // Called after a scene's objects are built and before they start (physics layers and the like).
    using SceneHook =
        std::function<void(Scene& scene, const nlohmann::json& doc, std::vector<std::string>& problems)>;

    SceneManager(EngineContext& context, SceneRegistry& registry, SceneLoader& loader);
    ~SceneManager();

    void RegisterImporter(std::string extension, Importer importer);
    std::vector<std::string> ImporterExtensions() const;
    void SetSceneHook(SceneHook hook) { sceneHook = std::move(hook); }

    Scene* Active() const { return active.get(); }
    Scene& Kept() const { return *kept; }
    // The scenes whose components run, the kept objects first.
    std::vector<Scene*> FrameScenes() const;

    // Replaces the loaded scene now. Only between frames (start-up, tools, tests).
    // Returns the problems found; the scene is loaded anyway unless the file could not be read.
    std::vector<std::string> LoadNow(const std::string& name);
    // An empty scene in place of the loaded one, for scenes built in code.
    Scene& NewEmpty(const std::string& name);
    // Loads at the next Update.
    void Load(const std::string& name);
    // Reads the scene on a worker thread; its progress reaches 0.9 at the next Update and the scene
    // replaces the current one at the Update after activation is allowed.
    std::shared_ptr<AsyncLoad> LoadAsync(const std::string& name);
    bool Loading() const { return pending != nullptr; }
    // Whether a scene of that name (in any letter case) can be loaded.
    bool HasScene(const std::string& name) const { return registry->Resolve(name).has_value(); }

    // Keeps a root object across scene changes.
    void DontDestroyOnLoad(GameObject& object);

    // Called by the app once per frame, before the frame runs.
    void Update();

    // Reads and imports a scene file into a document (what a load does on its worker thread).
    nlohmann::json ReadDocument(const std::filesystem::path& file) const;

    // Builds the named scene into a scene of its own, for checks. Problems are returned.
    std::vector<std::string> Check(const std::string& name);

    // Called after every scene change with the new scene's name.
    std::function<void(const std::string&)> onSceneChanged;

private:
    // Reports a scene holding more than a frame can afford: objects, moving bodies, touching contacts.
    static void CheckFrameCost(Scene& scene, const std::string& file, std::vector<std::string>& problems);

    struct Pending; // a load on its worker thread

    std::vector<std::string> Activate(const std::string& name, const nlohmann::json& doc,
                                      const std::string& file);

    EngineContext* context;
    SceneRegistry* registry;
    SceneLoader* loader;
    std::unique_ptr<Scene> kept;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Pending> pending;
    std::string pendingSync;
    std::map<std::string, Importer> importers;
    SceneHook sceneHook;
};

} // namespace engine

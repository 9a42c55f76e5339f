#include "engine/scenes/SceneManager.hpp"

#include "engine/core/DataLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
constexpr float HeldProgress = 0.9f; // loaded, waiting for activation
constexpr int FrameCostSettleSteps = 25; // physics steps (0.5 s) before contacts are counted
// What a frame can afford, from bench/crowd_bench (headless, one desktop core): 100 walkers packed
// on one floor cost 3.5 ms a frame (126 moving bodies, 2,500 touching contacts), 150 cost 7 ms,
// 200 cost 28 ms; 3,000 coins cost 0.2 ms. A phone's core is slower and a frame must also be drawn,
// so a level is held to about half of that, and a scene past the hard cap is not played at all.
// The shipped levels hold at most 584 objects, 23 moving bodies and 14 contacts.
constexpr long long MaxLevelObjects = 2000;    // objects, children included
constexpr long long MaxLevelMovingBodies = 80; // dynamic bodies
constexpr long long MaxLevelContacts = 1200;   // touching pairs of shapes, once settled
constexpr int MaxSceneMovingBodies = 150;      // dynamic bodies; more and a frame runs at a few a second
}

struct SceneManager::Pending {
    std::shared_ptr<AsyncLoad> handle;
    std::future<nlohmann::json> document;
    // Set once get() has emptied the future, which can be read a single time; from then on `doc`
    // holds the document.
    bool ready = false;
    nlohmann::json doc;
    std::filesystem::path file;
};

SceneManager::SceneManager(EngineContext& ctx, SceneRegistry& reg, SceneLoader& sceneLoader)
    : context(&ctx), registry(&reg), loader(&sceneLoader),
      kept(std::make_unique<Scene>(ctx, "DontDestroyOnLoad")) {}

// The worker reads `importers` through `this`, and that member would be destroyed before
// `pending`, so the wait comes first.
SceneManager::~SceneManager() {
    if (pending && pending->document.valid()) {
        pending->document.wait();
    }
    // The active scene was given the kept one as its fallback, so it goes first.
    active.reset();
    kept.reset();
}

void SceneManager::RegisterImporter(std::string extension, Importer importer) {
    importers[std::move(extension)] = std::move(importer);
}

std::vector<std::string> SceneManager::ImporterExtensions() const {
    std::vector<std::string> out;
    for (const auto& [ext, fn] : importers) {
        out.push_back(ext);
    }
    return out;
}

std::vector<Scene*> SceneManager::FrameScenes() const {
    std::vector<Scene*> out{kept.get()};
    if (active) {
        out.push_back(active.get());
    }
    return out;
}

nlohmann::json SceneManager::ReadDocument(const std::filesystem::path& file) const {
    auto imp = importers.find(file.extension().string());
    if (imp != importers.end() && !file.string().ends_with(".scene.json")) {
        return imp->second(file);
    }
    std::string error;
    std::optional<std::string> text = ReadFileWithin(file, MaxSceneBytes, error);
    if (!text) {
        throw std::runtime_error(error);
    }
    CheckJsonNesting(*text, file.string());
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

std::vector<std::string> SceneManager::Activate(const std::string& name, const nlohmann::json& doc,
                                                const std::string& file) {
    // The old scene goes first, so its objects are gone before the new ones wake.
    active.reset();
    std::string canonical = registry->CanonicalName(name).value_or(name);
    active = std::make_unique<Scene>(*context, canonical);
    active->SetFallback(kept.get());
    std::vector<std::string> problems = loader->Build(*active, doc, file);
    if (sceneHook) {
        sceneHook(*active, doc, problems);
    }
    if (const int bodies = active->System<PhysicsWorld>().DynamicBodyCount(); bodies > MaxSceneMovingBodies) {
        // Played, it would run a few frames a second and never answer the player: not played at all.
        problems.push_back(file + ": " + std::to_string(bodies) + " moving bodies, more than the " +
                           std::to_string(MaxSceneMovingBodies) + " a scene may hold; the scene is not played");
        active.reset();
    }
    for (const auto& p : problems) {
        context->log.Error(p);
    }
    if (onSceneChanged) {
        onSceneChanged(canonical);
    }
    return problems;
}

// Resolving and reading come before Activate, so an unknown name or unreadable file leaves the
// current scene in place.
std::vector<std::string> SceneManager::LoadNow(const std::string& name) {
    auto file = registry->Resolve(name);
    if (!file) {
        std::string problem = "no scene named '" + name + "'";
        context->log.Error(problem);
        return {problem};
    }
    nlohmann::json doc;
    try {
        doc = ReadDocument(*file);
    } catch (const std::exception& e) {
        context->log.Error(e.what());
        return {e.what()};
    }
    return Activate(name, doc, file->string());
}

// One request is held: a second call before Update replaces the first, and an empty name asks for
// nothing.
void SceneManager::Load(const std::string& name) {
    pendingSync = name;
}

Scene& SceneManager::NewEmpty(const std::string& name) {
    active.reset();
    active = std::make_unique<Scene>(*context, name);
    active->SetFallback(kept.get());
    if (onSceneChanged) {
        onSceneChanged(name);
    }
    return *active;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadAsync(const std::string& name) {
    auto handle = std::make_shared<AsyncLoad>();
    handle->sceneName = name;
    handle->allowSceneActivation = true;
    if (pending) {
        // One load at a time: a second request while one runs shares its handle.
        context->log.Warning("scene '" + name + "' asked for while '" + pending->handle->sceneName +
                             "' loads");
        return pending->handle;
    }
    auto file = registry->Resolve(name);
    if (!file) {
        handle->failed = true;
        handle->error = "no scene named '" + name + "'";
        context->log.Error(handle->error);
        return handle;
    }
    pending = std::make_unique<Pending>();
    pending->handle = handle;
    pending->file = *file;
    std::filesystem::path path = *file;
    // The path is copied into the task. An exception thrown while reading is stored in the future
    // and comes out of get() in Update.
    pending->document = std::async(std::launch::async, [this, path] { return ReadDocument(path); });
    return handle;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    // Scenes are moved between by root, so passing a child keeps its whole tree.
    GameObject* root = &object;
    while (root->Parent()) {
        root = root->Parent();
    }
    if (&root->GetScene() != kept.get()) {
        root->GetScene().MoveRootTo(*root, *kept);
    }
}

void SceneManager::Update() {
    if (!pendingSync.empty()) {
        // Emptied before the load, so a Load called while the scene is built stays for the next
        // Update.
        std::string name = std::exchange(pendingSync, {});
        LoadNow(name);
    }
    if (!pending) {
        return;
    }
    AsyncLoad& h = *pending->handle;
    if (!pending->ready) {
        // Waiting here keeps headless runs deterministic: the load is always ready one frame on.
        try {
            pending->doc = pending->document.get();
            pending->ready = true;
            h.progress = HeldProgress;
        } catch (const std::exception& e) {
            h.failed = true;
            h.error = e.what();
            context->log.Error(e.what());
            pending.reset();
            return;
        }
        if (!h.allowSceneActivation) {
            return;
        }
    }
    if (h.allowSceneActivation) {
        // `pending` is cleared before Activate, so a LoadAsync called from the hook or
        // onSceneChanged starts a new load. `done` keeps the handle behind `h` alive.
        auto done = std::move(pending);
        Activate(done->handle->sceneName, done->doc, done->file.string());
        h.progress = 1.0f;
        h.isDone = true;
    }
}

std::vector<std::string> SceneManager::Check(const std::string& name) {
    auto file = registry->Resolve(name);
    if (!file) {
        return {"no scene named '" + name + "'"};
    }
    nlohmann::json doc;
    try {
        doc = ReadDocument(*file);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    Scene scratch(*context, name);
    std::vector<std::string> problems = loader->Build(scratch, doc, file->string());
    if (sceneHook) {
        sceneHook(scratch, doc, problems);
    }
    PlacementCheck(file->string(), problems).Run(scratch);
    CheckFrameCost(scratch, file->string(), problems);
    return problems;
}

void SceneManager::CheckFrameCost(Scene& scene, const std::string& file, std::vector<std::string>& problems) {
    PhysicsWorld& physics = scene.System<PhysicsWorld>();
    // Settle the bodies where they were placed, so what rests on what is touching.
    for (int i = 0; i < FrameCostSettleSteps; ++i) {
        physics.FixedStep();
    }
    const std::size_t objects = scene.Objects().size();
    const int bodies = physics.DynamicBodyCount();
    const int contacts = physics.TouchingContactCount();
    auto over = [&](const char* what, long long count, long long budget) {
        if (count > budget) {
            problems.push_back(file + ": " + std::to_string(count) + " " + what + ", over the budget of " +
                               std::to_string(budget) +
                               " that keeps a frame within its time on a two-core phone");
        }
    };
    over("objects", static_cast<long long>(objects), MaxLevelObjects);
    over("moving bodies", bodies, MaxLevelMovingBodies);
    over("touching contacts", contacts, MaxLevelContacts);
}

} // namespace engine

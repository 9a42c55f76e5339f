#include "engine/app/Launcher.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputRecorder.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/Sha256.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/scenes/TemplateLibrary.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/ServiceScript.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace engine {

std::string Launcher::Report(Engine& engine) {
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : engine.Store().All()) {
        store[key] = value;
    }
    Scene* scene = engine.ActiveScene();
    nlohmann::json report = {{"scene", scene ? scene->Name() : std::string{}},
                             {"frames", engine.Frame()},
                             {"sim_seconds", engine.Context().time.time},
                             {"wall_seconds", engine.WallSeconds()},
                             {"store", store},
                             {"assets", engine.Options().assetsDir.string()}};
    // What the scripted leaderboards answered, so a run with auth= or score= shows its outcome.
    if (const ScriptedLeaderboardService* boards = engine.GetServices().ScriptedLeaderboards()) {
        nlohmann::json scores = nlohmann::json::array();
        for (const auto& r : boards->Reports()) {
            scores.push_back({{"board", r.boardId}, {"value", r.value}, {"accepted", r.accepted}});
        }
        report["leaderboards"] = {{"signedIn", boards->IsAuthenticated()},
                                  {"signIns", boards->SignIns()},
                                  {"refusedSignIns", boards->RefusedSignIns()},
                                  {"scores", scores}};
    }
    return report.dump();
}

int Launcher::CheckLevels(Engine& engine) {
    int problems = 0;
    int checked = 0;
    for (const auto& name : engine.SceneNames().Names()) {
        ++checked;
        for (const auto& p : engine.Scenes().Check(name)) {
            std::cout << p << "\n";
            ++problems;
        }
    }
    for (const auto& name : engine.Templates().Names()) {
        ++checked;
        Scene scratch(engine.Context(), "check");
        std::vector<std::string> found;
        engine.Loader().BuildTemplate(scratch, name, found);
        for (const auto& p : found) {
            std::cout << p << "\n";
            ++problems;
        }
    }
    std::cout << "checked " << checked << " scenes and templates: " << problems << " problem"
              << (problems == 1 ? "" : "s") << "\n";
    if (checked == 0) {
        // Nothing found is a broken install or a wrong folder, never a pass.
        std::cerr << "fernhop: no scenes or templates in " << engine.Options().assetsDir.string() << "\n";
        return 1;
    }
    return problems == 0 ? 0 : 1;
}

namespace {

// What is wrong with writing `file`, or an empty string. The file is created (or emptied) on the way,
// as the run would do at its first frame anyway.
std::string WriteProblem(const std::filesystem::path& file) {
    // With an error code passed in, a missing file or a failed lookup gives false rather than an
    // exception, and opening the file then decides.
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return "is a directory";
    }
    std::ofstream out(file, std::ios::trunc);
    return out ? std::string() : std::strerror(errno);
}

} // namespace

int Launcher::Main(const std::vector<std::string>& args, const Hooks& hooks) {
    std::string error;
    auto cmd = CommandLine::Parse(args, error);
    if (!cmd) {
        std::cerr << "fernhop: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cmd->help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (!cmd->services.empty()) {
        std::string problem;
        if (!ServiceScript::Parse(cmd->services, problem)) {
            std::cerr << "fernhop: --services: " << problem << "\n";
            return 2;
        }
    }
    if (!cmd->trace.empty()) {
        if (std::string problem = WriteProblem(cmd->trace); !problem.empty()) {
            std::cerr << "fernhop: cannot write the trace " << cmd->trace << ": " << problem << "\n";
            return 2;
        }
    }
    // Checked now, not when the run ends: a session played into a file that cannot be written is lost.
    if (!cmd->record.empty()) {
        if (std::string problem = WriteProblem(cmd->record); !problem.empty()) {
            std::cerr << "fernhop: cannot write the recording " << cmd->record << ": " << problem << "\n";
            return 2;
        }
    }
    EngineOptions options;
    options.headless = cmd->headless || cmd->checkLevels;
    options.offscreen = !cmd->screenshot.empty() || !cmd->devScreenshots.empty();
    options.dataDir = cmd->dataDir;
    options.serviceScript = cmd->services;
    options.seed = cmd->seed;
    options.registerComponents = hooks.registerComponents;
    options.onStart = hooks.onStart;

    std::shared_ptr<InputScript> script;
    if (!cmd->input.empty()) {
        try {
            script = std::make_shared<InputScript>(InputScript::Load(cmd->input));
        } catch (const std::exception& e) {
            std::cerr << "fernhop: " << e.what() << "\n";
            return 2;
        }
        if (script->HasSeed() && !options.seed) {
            options.seed = script->seed();
        }
    }

    Engine engine(options);
    if (cmd->checkLevels) {
        return CheckLevels(engine);
    }
    std::string first = cmd->scene.empty() ? hooks.firstScene : cmd->scene;
    if (!engine.SceneNames().Resolve(first)) {
        std::cerr << "fernhop: no scene named '" << first << "' in " << engine.Options().assetsDir.string()
                  << "\n";
        return 2;
    }
    if (script && script->levelHash()) {
        // A demo recorded on another version of its level would replay wrong: say so instead.
        std::string now;
        try {
            now = Sha256::HexOfFile(*engine.SceneNames().Resolve(first));
        } catch (const std::exception& e) {
            std::cerr << "fernhop: " << e.what() << "\n";
            return 2;
        }
        if (now != *script->levelHash()) {
            std::cerr << "fernhop: " << cmd->input << " is stale: recorded on level " << *script->levelHash()
                      << ", but " << engine.SceneNames().Resolve(first)->string() << " is now " << now
                      << "\n";
            return 3;
        }
    }
    if (hooks.beforeFirstScene) {
        hooks.beforeFirstScene(engine, first);
    }
    if (script) {
        // The values the recording started from, over whatever this data folder holds.
        for (const InputScript::StoreValue& v : script->StoreValues()) {
            engine.Store().SetInt(v.key, v.value);
        }
    }
    std::shared_ptr<InputRecorder> recorder;
    if (!cmd->record.empty()) {
        recorder = std::make_shared<InputRecorder>();
        std::optional<std::string> levelHash;
        if (auto file = engine.SceneNames().Resolve(first)) {
            try {
                levelHash = Sha256::HexOfFile(*file);
            } catch (const std::exception&) {
            }
        }
        recorder->Begin(engine.Context().random.SeedValue(), levelHash);
        for (const std::string& key : hooks.recordedStoreKeys) {
            recorder->RecordStoreValue(key, engine.Store().GetInt(key, 0));
        }
        engine.RecordInput(recorder);
    }
    auto problems = engine.LoadScene(first);
    if (!engine.ActiveScene()) {
        // Running on would show an empty scene for ever.
        std::cerr << "fernhop: the scene '" << first << "' could not be loaded"
                  << (problems.empty() ? std::string() : ": " + problems.front()) << "\n";
        return 2;
    }
    if (script) {
        engine.ReplayInput(script);
    }
    if (hooks.afterFirstScene) {
        hooks.afterFirstScene(engine, *cmd);
    }
    engine.Run(cmd->frames);

    int status = 0;
    if (recorder) {
        try {
            recorder->Save(cmd->record);
        } catch (const std::exception& e) {
            std::cerr << "fernhop: " << e.what() << "\n";
            status = 1;
        }
    }
    if (!cmd->screenshot.empty() && !engine.Render().SaveScreenshot(cmd->screenshot)) {
        std::cerr << "fernhop: screenshot " << cmd->screenshot << ": " << engine.Render().Error() << "\n";
        status = 1;
    }
    if (cmd->report) {
        std::cout << Report(engine) << std::endl;
    }
    return status;
}

} // namespace engine

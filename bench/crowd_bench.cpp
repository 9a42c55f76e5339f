// What a crowded level costs per frame, headless (the game and the physics, no drawing): level 1
// with N walking mushrooms added along its floor, or N coins. The importer's object cap and the
// level check's budget come from these figures.

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int warmUpFrames = 60; // the level starts and the crowd spreads out

std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / ("fernhop-bench-crowd-" + std::to_string(::getpid()));
}

// A copy of the shipped assets whose levels/Crowd.tmj is level 1 with `count` more objects of `kind`.
std::filesystem::path WriteCrowd(const std::string& kind, int count) {
    const auto assets = Scratch() / "assets";
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
    std::filesystem::create_directories(Scratch());
    std::filesystem::copy(engine::EngineOptions::SourceAssets(), assets,
                          std::filesystem::copy_options::recursive);
    nlohmann::json map;
    std::ifstream(assets / "levels" / "Level1.tmj") >> map;
    for (auto& layer : map["layers"]) {
        if (layer["type"] != "objectgroup") {
            continue;
        }
        int id = 100000;
        for (int i = 0; i < count; ++i) {
            // Spread over the first long stretch of floor (x 2-16 tiles), in rows, as a crowd would stand.
            const double x = 32 + 16.0 * (2 + (i % 14)) + (i / 14) % 4 * 4;
            const double y = 176 - 16.0 * ((i / 56) % 3);
            nlohmann::json o = {{"id", id++},  {"name", ""},  {"type", kind},   {"x", x},
                                {"y", y},      {"width", 0},  {"height", 0},    {"rotation", 0},
                                {"visible", true}, {"point", true}};
            layer["objects"].push_back(o);
        }
        break;
    }
    std::ofstream(assets / "levels" / "Crowd.tmj") << map.dump();
    return assets;
}

void Crowd(benchmark::State& state, const std::string& kind) {
    const int count = static_cast<int>(state.range(0));
    engine::EngineOptions o;
    o.headless = true;
    o.dataDir = Scratch() / "data";
    o.assetsDir = WriteCrowd(kind, count);
    o.registerComponents = game::RegisterGameComponents;
    engine::Engine engine(o);
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    engine.Store().SetInt("CurrentLevel", 1);
    engine.LoadScene("Crowd");
    engine.RunFrames(warmUpFrames);
    for (auto _ : state) {
        engine.RunFrame();
    }
    state.counters["objects"] = count;
    auto& physics = engine.ActiveScene()->System<engine::PhysicsWorld>();
    state.counters["bodies"] = physics.DynamicBodyCount();
    state.counters["contacts"] = physics.TouchingContactCount();
}

} // namespace

BENCHMARK_CAPTURE(Crowd, Mushrooms, std::string("Mushroom"))
    ->Arg(0)->Arg(50)->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(Crowd, Coins, std::string("Coin"))
    ->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    std::filesystem::remove_all(Scratch(), ec);
    return 0;
}

/*
 * Counts real time in Update and, at each due interval, hands a numbered file path to the
 * renderer. Start first settles the interval and the folder. A bad folder, a missing renderer, a
 * failed save and the shot limit all end in Stop, which logs the reason and disables the
 * component.
 */
#include "game/dev/DevScreenshots.hpp"

#include "engine/render/RenderSystem.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace game {

namespace {
constexpr float DefaultInterval = 2;     // s of real time between two pictures
constexpr int DefaultMaxShots = 500;     // pictures, about a quarter of an hour of play
constexpr float ShortestInterval = 0.1f; // s; anything shorter would fill the disk, not show more
} // namespace

DevScreenshots::DevScreenshots() : interval(DefaultInterval), maxShots(DefaultMaxShots) {}

void DevScreenshots::Fields(engine::FieldVisitor& v) {
    v.Field("folder", folder);
    v.Field("interval", interval);
    v.Field("maxShots", maxShots);
}

void DevScreenshots::Start() {
    // Written as a negation so that NaN, which fails every comparison, is raised to the shortest
    // interval too.
    if (!(interval >= ShortestInterval)) {
        interval = ShortestInterval;
    }
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so only false together
    // with an error code is a failure.
    if (folder.empty() || (!std::filesystem::create_directories(folder, ec) && ec)) {
        Stop("cannot use the folder '" + folder + "'" + (ec ? ": " + ec.message() : ""));
    }
}

void DevScreenshots::Update() {
    sinceLast += GetTime().unscaledDeltaTime;
    if (sinceLast < interval) {
        return;
    }
    // Subtracting keeps the overshoot: at 2.03 s with an interval of 2, 0.03 s counts towards the
    // next picture.
    sinceLast -= interval;
    // Catches a limit of zero or less before the first picture.
    if (taken >= maxShots) {
        Stop("took " + std::to_string(taken) + " pictures, the most allowed");
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "shot_%05d.png", taken + 1);
    std::string path = (std::filesystem::path(folder) / name).string();
    engine::RenderSystem* render = Context().render;
    if (render == nullptr) {
        Stop("no renderer to capture from");
        return;
    }
    if (!render->SaveScreenshot(path)) {
        Stop("cannot save " + path + ": " + render->Error());
        return;
    }
    ++taken;
    if (taken >= maxShots) {
        Stop("took " + std::to_string(taken) + " pictures, the most allowed");
    }
}

void DevScreenshots::Stop(const std::string& why) {
    Context().log.Warning("dev screenshots stopped: " + why);
    SetEnabled(false);
}

} // namespace game

#pragma once

#include "TempFolder.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"

#include "OggWriter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A temporary clip folder with synthesized WAV files, and a scene stepped at 1/60 s with an audio
// system attached.
struct AudioTestKit {
    // Member order matters: folder is taken from temp, and context must outlive the system, scene
    // and loop that refer to it.
    TempFolder temp{"audio"};
    std::filesystem::path folder = temp.Path();
    engine::EngineContext context;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop{context};

    explicit AudioTestKit(engine::AudioSystem::Backend backend = engine::AudioSystem::Backend::Null) {
        context.log.SetEchoLevel(engine::Log::Level::Error);
        audio = std::make_unique<engine::AudioSystem>(context.log, context.time, backend, folder.string());
        audio->Played().Keep(true);
        context.audio = audio.get();
        scene = std::make_unique<engine::Scene>(context, "Test");
    }

    ~AudioTestKit() {
        // The scene goes first, so its sources are destroyed while the audio system still exists.
        scene.reset();
        audio.reset();
    }

    // A 16-bit mono sine tone of the given length.
    void WriteTone(const std::string& file, double seconds, int rate = 22050) {
        auto frames = static_cast<std::uint32_t>(seconds * rate);
        std::ofstream out(folder / file, std::ios::binary);
        // Writes the low bytes first, as WAV requires: 22050 is 0x5622, so four bytes come out as
        // 22 56 00 00.
        auto put = [&out](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                out.put(static_cast<char>((value >> (8 * i)) & 0xff));
            }
        };
        out.write("RIFF", 4);
        // The size counts what follows this field: 36 bytes of headers plus two per sample. A tone
        // of 0.25 s has 5512 frames, 11024 data bytes and a size of 11060.
        put(36 + frames * 2, 4);
        out.write("WAVEfmt ", 8);
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(static_cast<std::uint32_t>(rate), 4);
        put(static_cast<std::uint32_t>(rate) * 2, 4);
        put(2, 2);
        put(16, 2);
        out.write("data", 4);
        put(frames * 2, 4);
        for (std::uint32_t i = 0; i < frames; ++i) {
            double sample = 0.3 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate);
            // The cast to a signed 16-bit value comes first so that negative samples keep their
            // two's complement form: -1 is written as ff ff.
            put(static_cast<std::uint32_t>(static_cast<std::int16_t>(sample * 32767)) & 0xffffu, 2);
        }
    }

    // The same tone compressed, as the build ships music.
    void WriteOggTone(const std::string& file, double seconds, int rate = 22050) {
        std::vector<double> samples(static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.3 * std::sin(2 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate);
        }
        synth::OggWriter::Write((folder / file).string(), samples, rate);
    }

    void WriteText(const std::string& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(folder / file, std::ios::binary) << text;
    }

    engine::AudioSource& Source(const std::string& name, bool music = false) {
        engine::GameObject& object = scene->CreateObject(name);
        auto* source = object.AddComponent<engine::AudioSource>();
        source->music = music;
        return *source;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame(1.0 / 60.0, {scene.get()}, {});
        }
    }
    // Rounding keeps a product just below a whole number from losing a frame. Frames are counted,
    // not game time, so this also ends at time scale zero.
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }

    const engine::PlayedLog& Played() const { return audio->Played(); }
};

/*
 * Gives audio tests a fixture in which sound is recorded and time moves only by fixed frames, so
 * results do not depend on a device or the wall clock. SetUp installs the recorder on a new
 * engine. Clip and Source build the inputs, and Step runs the frames that carry changes to the
 * voices.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

/// A bare engine with the recorder audio and fixed 1/60 s frames.
class RecorderAudio : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        platform::Log::SetEcho(false);
        platform::Log::SetKeepHistory(true);
        platform::Log::ClearHistory();
        platform::Time::SetSimulatedRealtime(true);
        engine = std::make_unique<platform::Engine>();
        platform::InstallAudio(*engine, platform::AudioBackendKind::Recorder);
    }
    // The engine goes first, while simulated time is still on. Resetting is harmless if a test has
    // already destroyed it.
    void TearDown() override {
        engine.reset();
        platform::Time::SetSimulatedRealtime(false);
    }

    /// A clip of `seconds` of a quiet constant at 1000 frames per second.
    static std::unique_ptr<platform::AudioClip> Clip(const std::string& name, float seconds) {
        return platform::AudioClip::FromSamples(name, 1000, 1,
                                                std::vector<float>(static_cast<size_t>(seconds * 1000), 0.25f));
    }

    /// An active object with a source, set up before it wakes.
    static platform::AudioSource* Source(const std::string& name, platform::AudioClip* music = nullptr,
                                         bool loop = false) {
        auto* go = platform::GameObject::Create(name);
        // Kept inactive while the fields are set, because activation is what starts the music of a
        // source that plays on waking.
        go->SetActive(false);
        auto* s = go->AddComponent<platform::AudioSource>();
        s->clip = music;
        s->loop = loop;
        go->SetActive(true);
        return s;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->RunFrame(kFrame);
    }

    // Tests may destroy and replace this to check what survives an engine.
    std::unique_ptr<platform::Engine> engine;
};

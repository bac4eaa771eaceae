/*
 * A fixture that builds a new engine for each test. SetUp clears the process-wide log history and
 * input, switches the clock to simulated time and points UiDraw at the fixture's fake before the
 * engine and its systems are made. Tests build a tree with MakeCanvas and MakeElement, drive it
 * with Frame or Tap, and then look at the UI system or the fake.
 */
#pragma once
// A bare engine with input and UI over a FakeUiDraw, and small helpers to build UI trees in code.
#include <gtest/gtest.h>

#include <memory>

#include "FakeUiDraw.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEcho(false);
        platform::Log::SetKeepHistory(true);
        platform::Log::ClearHistory();
        platform::Input::Reset();
        platform::Time::SetSimulatedRealtime(true);
        platform::UiDraw::Set(&draw);
        engine = std::make_unique<platform::Engine>();
        platform::Content::Install(*engine);
        platform::InstallInput(*engine);
        platform::InstallUi(*engine);
    }
    void TearDown() override {
        // The engine goes first, while the drawing target it was built with is still set. The
        // global pointer is cleared next, because it refers to a member that dies with the
        // fixture.
        engine.reset();
        platform::UiDraw::Set(nullptr);
        platform::Input::Reset();
        platform::Time::SetSimulatedRealtime(false);
    }

    // Dereferences the system without a check, so it needs an engine on which InstallUi has run.
    platform::UiSystem& ui() { return *engine->GetSystem<platform::UiSystem>(); }
    void Frame() {
        engine->RunFrame(1.0f / 60);
        draw.RunOverlay();
    }
    void Tap(glm::vec2 p) {
        // Press and release fall in separate frames, so the UI gets a frame with the pointer down.
        // A tap therefore moves time on by two frames, about 33 ms.
        platform::Input::InjectPointerDown(p);
        Frame();
        platform::Input::InjectPointerUp(p);
        Frame();
    }

    /// A root canvas with the default reference resolution.
    platform::GameObject* MakeCanvas(const char* name = "Canvas") {
        auto* go = platform::GameObject::CreateWith<platform::RectTransform>(name);
        go->AddComponent<platform::Canvas>();
        return go;
    }
    /// An element anchored at `anchor` (both anchors), at `pos` with `size`.
    platform::GameObject* MakeElement(const char* name, platform::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                                      glm::vec2 size) {
        auto* go = platform::GameObject::CreateWith<platform::RectTransform>(name, &parent->transform());
        auto& rt = Rect(go);
        // Both anchors sit on one point, so the size delta is the element's size.
        rt.SetAnchorMin(anchor);
        rt.SetAnchorMax(anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return go;
    }
    static platform::RectTransform& Rect(platform::GameObject* go) {
        // The cast gives null for an object with a plain Transform, so pass objects created with a
        // RectTransform, as the two makers above do.
        return *dynamic_cast<platform::RectTransform*>(&go->transform());
    }

    FakeUiDraw draw;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace uitest

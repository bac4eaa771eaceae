// The loading icon turns clockwise at 240 degrees per second of game time.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "UiTestSupport.h"
#include "level/Loadingspinner.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

class Spinner : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gametest::ResetGameProcess();
        canvas = MakeCanvas();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        UiTest::TearDown();
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine->RunFrame(1.0f / 60);
    }
    static float Z(const GameObject* go) { return go->transform().localEulerAngles().z; }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(Spinner, TurnsClockwiseByTheGameSpeed) {
    GameObject* icon = MakeElement("Icon", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    icon->AddComponent<Image>();
    icon->AddComponent<Loadingspinner>();
    struct Case {
        float timeScale, seconds, z;  // z read back in [0, 360)
    } cases[] = {
        {1, 0.25f, 300},  // -60
        {1, 0.75f, 120},  // -180 more: -240 in all
        {0, 2, 120},      // the game is paused: it stands still
        {0.5f, 1, 0},     // -120 more: -360 in all
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        Seconds(c.seconds);
        float z = Z(icon);
        EXPECT_NEAR(std::min(std::fabs(z - c.z), 360 - std::fabs(z - c.z)), 0, 0.05f) << "after scale " << c.timeScale;
    }
    // Clockwise on screen: the right edge's midpoint goes down first.
    icon->transform().SetLocalEulerAngles({0, 0, 0});
    glm::vec2 before = Rect(icon).LocalToScreen({50, 0});
    engine->RunFrame(1.0f / 60);
    EXPECT_LT(Rect(icon).LocalToScreen({50, 0}).y, before.y);
}

TEST_F(Spinner, TurnsTheRectangleItIsGivenAndNothingWithoutOne) {
    GameObject* holder = MakeElement("Holder", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    GameObject* icon = MakeElement("Icon", holder, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* spinner = holder->AddComponent<Loadingspinner>();
    spinner->rect = &Rect(icon);
    Seconds(0.25f);
    EXPECT_NEAR(Z(icon), 300, 0.05f);
    EXPECT_NEAR(Z(holder), 0, 1e-4f);

    DestroyImmediate(icon);  // its rectangle gone: nothing to turn, nothing thrown
    Seconds(0.1f);
    GameObject* plain = GameObject::Create("Plain");  // no UI rectangle of its own
    plain->AddComponent<Loadingspinner>();
    Seconds(0.1f);
    EXPECT_NEAR(Z(plain), 0, 1e-4f);
    for (auto& m : Log::History()) EXPECT_NE(m.type, LogType::Exception) << m.text;
}

// The layout of the real screens in the boot scene: what a player reads off them before any tap.
#include <gtest/gtest.h>

#include <set>

#include "MenuTestSupport.h"
#include "platform/core/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

using namespace menutest;
using platform::GameObject;

namespace {

// Every screen of the game, as the boot scene holds them under the game controller.
void Boot(MenuHarness& h) {
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step();
}

// The button handlers that open a rewarded video before they give anything.
const std::set<std::string> kVideoHandlers = {"DoAdUpgrade",       "GetTryWeapon", "doTripleCoins",
                                              "GiveExtraProgress", "GiveWeapon",   "MultiplyReward"};

bool PlaysAVideo(const platform::Button& b) {
    for (const platform::Binding& binding : b.onClick)
        if (kVideoHandlers.count(binding.method)) return true;
    return false;
}

bool ShowsTheVideoMark(const platform::Button& b) {
    const platform::Sprite* mark = platform::AssetRegistry::Get().Find<platform::Sprite>("icon-video");
    for (platform::Image* image : b.gameObject().GetComponentsInChildren<platform::Image>(true))
        if (mark && image->sprite.get() == mark && image->gameObject().activeSelf()) return true;
    return false;
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const platform::Transform* p = go.transform().parent(); p; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

}  // namespace

TEST(ScreenLayout, EveryButtonThatPlaysAVideoShowsTheVideoMarkAndNoOtherButtonDoes) {
    MenuHarness h;
    Boot(h);
    int videoButtons = 0;
    for (platform::Button* b : GameObject::FindObjectsOfType<platform::Button>(true)) {
        // The cheat panel's advertisement tests are the developers' own.
        if (PathOf(b->gameObject()).find("/Cheat/") != std::string::npos) continue;
        SCOPED_TRACE(PathOf(b->gameObject()));
        const bool video = PlaysAVideo(*b);
        videoButtons += video;
        EXPECT_EQ(ShowsTheVideoMark(*b), video);
    }
    // Three upgrades, the try-weapon offer, the triple earnings, three on the win bonus.
    EXPECT_EQ(videoButtons, 8);
}

TEST(ScreenLayout, TheTryWeaponOffersNoThanksSitsInsideItsPanel) {
    MenuHarness h;
    Boot(h);
    platform::Transform* panel = At("GameController").transform().Find("TryPanel");
    ASSERT_NE(panel, nullptr);
    panel->gameObject().SetActive(true);
    At("GameController/TryPanel").transform().Find("Cancel")->gameObject().SetActive(true);
    h.Step();
    auto rect = [](const std::string& path) {
        return dynamic_cast<platform::RectTransform&>(At(path).transform()).ScreenRect();
    };
    const platform::UiRect outer = rect("GameController/TryPanel/Panel");
    const platform::UiRect inner = rect("GameController/TryPanel/Cancel");
    EXPECT_TRUE(outer.Contains(inner.min) && outer.Contains(inner.max))
        << "no thanks at " << inner.min.x << "," << inner.min.y << " .. " << inner.max.x << "," << inner.max.y
        << " outside the panel " << outer.min.x << "," << outer.min.y << " .. " << outer.max.x << "," << outer.max.y;
    // Nor does it touch the offer's own button.
    const platform::UiRect get = rect("GameController/TryPanel/Panel/Get");
    EXPECT_LT(inner.max.y, get.min.y);
}

/*
 * Makes the economy components creatable by name through the type registry, and has a process
 * reset put their static state back to its starting values.
 */
#include "economy/EconomyTypes.h"

#include "economy/EarningsController.h"
#include "economy/EpochSeconds.h"
#include "economy/ShopController.h"
#include "economy/ShopIcon.h"
#include "economy/UpgradeTab.h"
#include "economy/WeaponInUsePicture.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TypeRegistry.h"

void RegisterEconomyTypes() {
    auto& r = platform::TypeRegistry::Get();
    r.Register<EarningsController>("EarningsController");
    r.Register<UpgradeTab>("UpgradeTab");
    r.Register<ShopController>("ShopController");
    r.Register<ShopIcon>("ShopIcon");
    r.Register<WeaponInUsePicture>("WeaponInUsePicture");
    // The type registrations above run again on a repeated call, but the reset handler is added
    // once, so further calls do not pile up copies of it.
    static bool resetRegistered = false;
    if (resetRegistered) return;
    resetRegistered = true;
    platform::OnProcessReset([] {
        // The shared cool-down lives in memory only: a fresh process allows the first rewarded upgrade.
        UpgradeTab::rvTimer = 0;
        UpgradeTab::rvCooldown = 5;
        UpgradeTab::isPlaying = false;
        ShopIcon::currentlySelected = {};
        SetEpochSecondsOverride(std::nullopt);
    });
}

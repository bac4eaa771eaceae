/*
 * Ties a button and a native advertisement to the stage's enabled state; with no live bridge both
 * handlers do nothing, so the button stays as it was laid out.
 */
#include "menus/CoinsStageScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "services/DNZQManager.h"

void CoinsStageScript::RegisterFields(platform::Fields<CoinsStageScript>& f) {
    f.Add("adsButton", &CoinsStageScript::adsButton);
}

void CoinsStageScript::OnEnable() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    bridge->CheckAdReady("level_win_mfzs", adsButton);
    bridge->OnShowMSG("load_msg");
}

void CoinsStageScript::OnDisable() {
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnHideMSG("load_msg");
}

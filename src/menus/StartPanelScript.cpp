#include "menus/StartPanelScript.h"

#include "services/DNZQManager.h"

void StartPanelScript::OnEnable() {
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnShowZq();
}

void StartPanelScript::OnDisable() {
    // Tolerated here as on showing: a scene torn down after its bridge leaves no bridge to tell.
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnHideZq();
}

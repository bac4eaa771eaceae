#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// What the menu templates' buttons call. The templates are built apart from the boot scene that
/// holds the game controller and the publisher bridge, so their buttons cannot name those objects;
/// they bind to this component, which passes each press on to the live singleton.
class MenuButtons : public platform::Component {
public:
    static void RegisterMethods(platform::Methods<MenuButtons>& m);

    void StartGame();
    void OpenShop();
    void CloseShop();
    void GetTryWeapon();
    void CancelTryWeapon();
    /// Shows the game controller's settings panel.
    void OpenSettings();
    /// What the device's back key does: the channel's exit dialog, else the game's exit panel.
    void OpenExit();
};

/*
 * Binds each menu component class to the type name content uses for it. The strings are
 * independent of the C++ names, so changing one breaks content that still uses the old name.
 */
#include "menus/MenuTypes.h"

#include "menus/CheatController.h"
#include "menus/CoinsStageScript.h"
#include "menus/ExitPanelScript.h"
#include "menus/MenuButtons.h"
#include "menus/Settings.h"
#include "menus/StartPanelScript.h"
#include "platform/core/TypeRegistry.h"

void RegisterMenuTypes() {
    auto& r = platform::TypeRegistry::Get();
    r.Register<StartPanelScript>("StartPanelScript");
    r.Register<Settings>("Settings");
    r.Register<ExitPanelScript>("ExitPanelScript");
    r.Register<CoinsStageScript>("CoinsStageScript");
    r.Register<CheatController>("CheatController");
    r.Register<MenuButtons>("MenuButtons");
}

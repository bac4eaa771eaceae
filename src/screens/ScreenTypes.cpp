/*
 * Gathers the registration calls of the screens, hints, coin effects and UI style behind one
 * function, so a caller needs to know none of them separately.
 */
#include "screens/ScreenTypes.h"

#include "effects/CoinFountain.h"
#include "platform/ui/UiStyle.h"
#include "screens/CoinCounter.h"
#include "screens/FirstHint.h"
#include "screens/IngameController.h"
#include "screens/LoseController.h"
#include "screens/WinBonusController.h"
#include "screens/WinController.h"

void RegisterScreenTypes() {
    RegisterCoinCounter();
    RegisterIngameController();
    RegisterWinController();
    RegisterWinBonusController();
    RegisterLoseController();
    RegisterFirstHint();
    RegisterCoinEffects();
    platform::RegisterUiStyle();
}

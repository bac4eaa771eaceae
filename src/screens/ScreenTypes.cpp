#include "screens/ScreenTypes.h"

#include "screens/CoinCounter.h"

void RegisterScreenTypes() {
    RegisterCoinCounter();
}

#include "economy/EconomyTypes.h"

void RegisterEconomyTypes() {}

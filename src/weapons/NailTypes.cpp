#include "weapons/NailTypes.h"

void RegisterNailTypes() {}

#include "effects/EffectTypes.h"

void RegisterEffectTypes() {}

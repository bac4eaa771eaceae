#include "level/PathTypes.h"

void RegisterPathTypes() {}

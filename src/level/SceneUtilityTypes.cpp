#include "level/SceneUtilityTypes.h"

#include "level/Loadingspinner.h"

void RegisterSceneUtilityTypes() {
    RegisterLoadingspinner();
}

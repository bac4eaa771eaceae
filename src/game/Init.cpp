/*
 * Defines Init's methods and its registration function with empty bodies.
 */
#include "game/Init.h"

void Init::RegisterMethods(platform::Methods<Init>&) {}
void Init::InitGameData() {}
void Init::ContinueToMainMenu() {}
void Init::Awake() {}
void Init::OnDisable() {}
void RegisterInit() {}

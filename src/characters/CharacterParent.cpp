#include "characters/CharacterParent.h"

void CharacterParent::RegisterFields(platform::Fields<CharacterParent>& f) {
    f.Add("parent", &CharacterParent::parent);
}

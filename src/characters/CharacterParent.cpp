/*
 * Binds the content field "parent" to the member that GetCharacter reads.
 */
#include "characters/CharacterParent.h"

#include "platform/core/TypeRegistry.h"

void CharacterParent::RegisterFields(platform::Fields<CharacterParent>& f) {
    f.Add("parent", &CharacterParent::parent);
}

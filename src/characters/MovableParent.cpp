/*
 * Registers the link to the moving whole under "parent".
 */
#include "characters/MovableParent.h"

#include "platform/core/TypeRegistry.h"

void MovableParent::RegisterFields(platform::Fields<MovableParent>& f) { f.Add("parent", &MovableParent::parent); }

#include "characters/MovableParent.h"

void MovableParent::RegisterFields(platform::Fields<MovableParent>& f) { f.Add("parent", &MovableParent::parent); }

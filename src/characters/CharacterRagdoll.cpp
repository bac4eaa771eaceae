#include "characters/CharacterRagdoll.h"

namespace CharacterRagdoll {
void UpdateBodyParts(const std::vector<platform::Ref<platform::GameObject>>&, bool) {}
void GreyOut(const platform::Ref<platform::Renderer>&) {}
void SetGreyout(platform::Renderer&, float) {}
}  // namespace CharacterRagdoll

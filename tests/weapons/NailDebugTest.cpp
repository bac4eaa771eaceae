/*
 * Steps a loaded scene for 130 frames and prints, for sampled frames, each fired nail with its
 * joints and the spine position of three named objects. Apart from the scene having to load,
 * nothing is asserted: the printed trace is the result.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "GameHarness.h"
#include "platform/core/GameObject.h"
#include "platform/physics/FixedJoint.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"
using gametest::GameHarness;
TEST(NailDebug, Trace) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/pinned.json").string()));
    for (int f = 0; f < 130; ++f) {
        h.Step();
        auto* v = platform::GameObject::Find("Volley")->GetComponent<NailVolley>();
        // Frames 0 to 30 all print, then just multiples of 5: 31 is skipped, 35 prints.
        if (f % 5 && f > 30) continue;
        for (auto& n : v->fired) {
            auto* c = n->GetComponent<NailController>();
            auto p = n->transform().position();
            printf("f%d nail %.2f %.2f %.2f active %d hit %d joints", f, p.x, p.y, p.z, c->active, c->numberOfObjectsHit);
            for (auto& j : c->jointList) printf(" %s", j ? (j->broken() ? "B" : "ok") : "gone");
            printf("\n");
        }
        for (const char* e : {"Front", "Back", "Side"}) {
            auto* o = platform::GameObject::Find(e);
            auto p = o->transform().Find("Spine")->position();
            printf("   %s spine %.2f %.2f %.2f\n", e, p.x, p.y, p.z);
        }
    }
}

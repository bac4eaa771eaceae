// The engine's own cost: the frame loop over many behaviours, and cloning object trees.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

/// A typical small behaviour: checks that what it follows still exists, then does a little work.
class Follower : public Behaviour {
public:
    Ref<Transform> target;
    float phase = 0;
    void Update() override {
        if (!target) return;
        phase += 0.016f;
    }
    static void RegisterFields(Fields<Follower>& f) {
        f.Add("target", &Follower::target);
        f.Add("phase", &Follower::phase);
    }
};

// Takes the vector by value, so sorting leaves the caller's samples in their order. The input must
// not be empty. An even count gives the upper of the two middle values: 300 samples yield index
// 150, 5 yield index 2.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The anchor outlives the loop, so each of the 10,000 followers passes its target check and does
// its addition in every timed frame.
double FrameMicros() {
    Engine engine;
    GameObject* anchor = GameObject::Create("anchor");
    for (int i = 0; i < 10000; ++i) {
        auto* f = GameObject::Create("f")->AddComponent<Follower>();
        f->target = &anchor->transform();
    }
    engine.RunFrame(1.0f / 60);  // Start for all
    std::vector<double> samples;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        engine.RunFrame(1.0f / 60);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return Median(samples);
}

GameObject* MakeTree() {
    GameObject* root = GameObject::Create("root");
    // Set before the parts are added, so each one is created under an already inactive root.
    root->SetActive(false);
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 20; ++i) {
        // Three children per object, filled level by level: parts 1 to 3 go under the root, 4 to 6
        // under part 1, and 19 under part 6 (18 / 3). The parent's index is below i, so it is
        // already in the list.
        GameObject* parent = all[static_cast<size_t>(i - 1) / 3];
        GameObject* g = GameObject::Create("part", &parent->transform());
        auto* f = g->AddComponent<Follower>();
        f->target = &root->transform();
        all.push_back(g);
    }
    return root;
}

// Runs no frames, so the frame loop stays out of the figure. Each sample is the mean of 1000 clone
// and destroy pairs; the median of five such means damps a disturbed round.
double CloneDestroyMicros() {
    Engine engine;
    GameObject* tree = MakeTree();
    std::vector<double> samples;
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i) DestroyImmediate(Instantiate(*tree));
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 1000.0);
    }
    return Median(samples);
}

}  // namespace

int main() {
    Log::SetEcho(false);
    Log::SetKeepHistory(false);
    RegisterCoreTypes();
    TypeRegistry::Get().Register<Follower>("Follower");
    std::printf("frame_us_10k_behaviours: %.1f\n", FrameMicros());
    std::printf("clone_destroy_us_20_objects: %.1f\n", CloneDestroyMicros());
    return 0;
}

#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

/// The one random generator of the run, seeded once (`--seed`, or the harness).
class Random {
public:
    static void InitState(uint32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform whole number in [min, max): the upper bound is never drawn (min when max <= min).
    static int Range(int min, int max);
    /// Uniform in [0, 1], both ends included.
    static float value();
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
};

}  // namespace platform

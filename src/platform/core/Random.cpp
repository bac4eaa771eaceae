/*
 * Draws from one shared Mersenne Twister with a fixed default seed, so a run that makes the same
 * calls in the same order gets the same numbers.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <random>

namespace platform {
namespace {

std::mt19937& Generator() {
    static std::mt19937 e(12345u);
    return e;
}

}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::value() {
    // 24 bits map exactly onto floats, and dividing by 2^24 - 1 lets both 0 and 1 come out.
    uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    // Also keeps the distribution below from getting an upper bound under its lower one, which is
    // undefined.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

// Draws points in the enclosing cube until one lies in the sphere, so the number of generator
// steps varies per call.
glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

}  // namespace platform

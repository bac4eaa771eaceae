#include "effects/PinSway.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/time/Timeline.h"

void PinSway::RegisterFields(platform::Fields<PinSway>& f) {
    f.Add("amplitude", &PinSway::amplitude);
    f.Add("period", &PinSway::period);
    f.Add("settleSeconds", &PinSway::settleSeconds);
    f.Add("timeComp", &PinSway::timeComp);
}

float PinSway::AngleAt(float at) const {
    if (at >= settleSeconds || settleSeconds <= 0 || period <= 0) return 0;
    // ln 100: the reach is a hundredth of the first one when the swing is over.
    const float fade = std::exp(-4.6f * at / settleSeconds);
    return amplitude * fade * std::sin(glm::two_pi<float>() * at / period);
}

void PinSway::OnEnable() {
    age_ = 0;
    started_ = false;
}

void PinSway::Update() {
    // The rest pose is read a frame late: a nail that stops in something moving is parented to it
    // after it stops, which changes its local pose.
    if (!started_) {
        rest_ = transform().localRotation();
        started_ = true;
    }
    const platform::Timeline* clock = timeComp.get();
    age_ += clock ? clock->deltaTime() : platform::Time::deltaTime();
    if (age_ >= settleSeconds) {
        transform().SetLocalRotation(rest_);
        SetEnabled(false);
        return;
    }
    // About the nail's own axis, so what it pins swings round the nail as round a peg.
    transform().SetLocalRotation(rest_ * glm::angleAxis(glm::radians(AngleAt(age_)), glm::vec3(0, 0, 1)));
}

void RegisterPinSway() { platform::TypeRegistry::Get().Register<PinSway>("PinSway"); }

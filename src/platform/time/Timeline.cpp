/*
 * Scales an object's frame time by its clock and makes its rigid-body wrapper on first use.
 * deltaTime() goes through the virtual timeScale(), so a TimelineChild gets its parent's pace
 * there too.
 */
#include "platform/time/Timeline.h"

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/time/Clocks.h"

namespace platform {
namespace {
TimelineRigidbodyFactory& Factory() {
    static TimelineRigidbodyFactory f = nullptr;
    return f;
}
}  // namespace

float Timeline::timeScale() const { return Clocks::Get().TimeScale(globalClockKey); }
float Timeline::deltaTime() const { return Time::deltaTime() * timeScale(); }

TimelineRigidbody* Timeline::rigidbody() {
    // Without a factory, or when it returns null, nothing is kept and the next call tries again.
    if (!body_ && Factory()) body_ = Factory()(*this);
    return body_.get();
}

void Timeline::SetRigidbodyFactory(TimelineRigidbodyFactory f) { Factory() = f; }

void TimelineChild::RegisterFields(Fields<TimelineChild>& f) {
    f.Inherit<Timeline>(TypeRegistry::Get().FieldsOf<Timeline>());
    f.Add("parent", &TimelineChild::parent);
}

// The check against `this` stops a timeline that is its own parent from recursing forever.
float TimelineChild::timeScale() const {
    // A child without its parent falls back to its own clock key.
    if (Timeline* p = parent.get(); p && p != this) return p->timeScale();
    return Timeline::timeScale();
}

void RegisterTimeTypes() {
    RegisterCoreTypes();
    TypeRegistry::Get().Register<Timeline>("Timeline");
    TypeRegistry::Get().Register<TimelineChild>("TimelineChild");
}

}  // namespace platform

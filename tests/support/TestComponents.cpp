/*
 * Holds the one event list that the test components write to, and ties the names of Holder's
 * fields and methods to its members. RegisterTestTypes registers the core types first and then the
 * two components.
 */
#include "TestComponents.h"

#include "platform/core/Methods.h"

std::vector<std::string>& Events() {
    // Built on first use and shared by the whole process, so entries stay from one test to the
    // next until something clears them.
    static std::vector<std::string> events;
    return events;
}

void Holder::RegisterFields(platform::Fields<Holder>& f) {
    f.Add("flag", &Holder::flag);
    f.Add("count", &Holder::count);
    f.Add("speed", &Holder::speed);
    f.Add("label", &Holder::label);
    f.Add("offset", &Holder::offset);
    f.Add("turn", &Holder::turn);
    f.Add("tint", &Holder::tint);
    f.Add("mood", &Holder::mood);
    f.Add("numbers", &Holder::numbers);
    f.Add("stats", &Holder::stats);
    f.Add("other", &Holder::other);
    f.Add("peer", &Holder::peer);
    f.Add("anchor", &Holder::anchor);
    f.Add("list", &Holder::list);
    f.Add("prefab", &Holder::prefab);
    f.Add("onPress", &Holder::onPress);
}

void Holder::RegisterMethods(platform::Methods<Holder>& m) {
    m.Add("Press", &Holder::Press);
    m.Add("PressWith", &Holder::PressWith);
    m.Add("Say", &Holder::Say);
}

void RegisterTestTypes() {
    platform::RegisterCoreTypes();
    platform::TypeRegistry::Get().Register<Recorder>("Recorder");
    platform::TypeRegistry::Get().Register<Holder>("Holder");
}

/*
 * Writes analytics calls to the SDK event record and keeps one process-wide flag that tells
 * whether Initialize has run. Progression and Design do not wait for the flag; they attach its
 * value to their entry.
 */
#include "platform/sdk/Analytics.h"

#include "platform/sdk/SdkEvents.h"

namespace platform {
namespace {
bool& Initialised() {
    static bool value = false;
    return value;
}
}  // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

void Analytics::Initialize() {
    // The flag is read before it is set, so the first call records "again" as false.
    SdkEvents::Append("analytics", "Initialize", {{"again", Initialised()}});
    Initialised() = true;
}

bool Analytics::initialized() { return Initialised(); }

void Analytics::Progression(ProgressionStatus status, const std::string& name) {
    SdkEvents::Append("analytics", "Progression",
                      {{"status", ToString(status)}, {"name", name}, {"initialized", Initialised()}});
}

void Analytics::Design(const std::string& eventName) {
    SdkEvents::Append("analytics", "Design", {{"event", eventName}, {"initialized", Initialised()}});
}

void Analytics::Reset() { Initialised() = false; }

}  // namespace platform

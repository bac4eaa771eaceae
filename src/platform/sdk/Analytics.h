#pragma once
#include <string>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ToString(ProgressionStatus status);

/// The local analytics SDK. Calls go to the SDK event record (SdkEvents) under "analytics";
/// events sent before `Initialize` are still recorded, and say so.
class Analytics {
public:
    static void Initialize();
    static bool initialized();
    /// A progression event, e.g. (Start, "level_3").
    static void Progression(ProgressionStatus status, const std::string& name);
    /// A design event, e.g. "Exception".
    static void Design(const std::string& eventName);
    /// Forgets the initialisation (a new process).
    static void Reset();
};

}  // namespace platform

#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

/// Initialises the analytics SDK and turns every error-level log line and every uncaught
/// exception into the analytics design event "Exception". No fields.
class GAManager : public platform::Behaviour {
public:
    /// Initialises the analytics SDK and subscribes to the log. However many managers wake, each
    /// error line is reported once; the subscription ends when the last live manager goes.
    void Awake() override;
    void OnDestroy() override;

    /// Sends the design event "Exception" when `type` is an error or an exception; anything else
    /// sends nothing. The texts are not sent.
    void TrackExceptionEvent(const std::string& str1, const std::string& str2, platform::LogType type);

private:
    bool subscribed_ = false;
};

/// Registers GAManager with the type registry. Idempotent.
void RegisterAnalyticsTypes();
/// Drops the log subscription and the list of managers (a new process, for tests).
void ResetAnalyticsSubscription();

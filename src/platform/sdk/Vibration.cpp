/*
 * Turns each vibration request of the game into a VibrationCall and hands it to the current
 * engine's VibrationSystem, which records it and schedules its pulses. The system is looked up
 * afresh on each call; without one, requests do nothing and queries return false or an empty list.
 * The presets differ only in name and pattern, and share one path through PlayPulses and Note.
 */
#include "platform/sdk/Vibration.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/sdk/VibrationSystem.h"

namespace platform {
namespace {

void Note(std::string operation, std::vector<int> pattern, int repeat, bool vibrate) {
    VibrationSystem* v = VibrationSystem::Current();
    if (!v) return;
    VibrationCall call;
    call.operation = std::move(operation);
    call.pattern = std::move(pattern);
    call.repeat = repeat;
    v->Call(std::move(call), vibrate);
}

/// Only a phone has a vibrator to shake; on a desktop or in an editor a pulse is just noted.
void PlayPulses(const char* name, std::vector<int> pattern, int repeat) {
    Note(name, std::move(pattern), repeat, Application::isMobilePlatform());
}

}  // namespace

void Vibration::Init() {
    VibrationSystem* v = VibrationSystem::Current();
    if (!v) return;
    if (Application::isMobilePlatform()) v->OpenDevice();
    // Noted with vibrate false, so a pattern already scheduled is not replaced.
    Note("Init", {}, -1, false);
}

void Vibration::Cancel() {
    VibrationSystem* v = VibrationSystem::Current();
    if (!v) return;
    // Must come before the note: recording a call also starts pulses that are due, so the other
    // order could fire one last pulse.
    v->Cancel();
    Note("Cancel", {}, -1, false);
}

void Vibration::Pop() { PlayPulses("Pop", {0, 50}, -1); }
void Vibration::Peek() { PlayPulses("Peek", {0, 100}, -1); }
void Vibration::Nope() { PlayPulses("Nope", {0, 50, 50, 50}, -1); }

void Vibration::Vibrate(int milliseconds) { PlayPulses("Vibrate", {0, milliseconds}, -1); }

// With {0, 50, 50, 50} and repeat 2 the loop is off 50, on 50. An index past the end plays the
// pattern once.
void Vibration::Vibrate(const std::vector<int>& pattern, int repeat) { PlayPulses("Pattern", pattern, repeat); }

bool Vibration::HasVibrator() {
    VibrationSystem* v = VibrationSystem::Current();
    return v && v->hasDevice();
}

const std::vector<VibrationCall>& Vibration::Record() {
    static const std::vector<VibrationCall> none;
    VibrationSystem* v = VibrationSystem::Current();
    return v ? v->record() : none;
}

const std::vector<VibrationPulse>& Vibration::Pulses() {
    static const std::vector<VibrationPulse> none;
    VibrationSystem* v = VibrationSystem::Current();
    return v ? v->pulses() : none;
}

void Vibration::ClearRecord() {
    if (VibrationSystem* v = VibrationSystem::Current()) v->ClearRecord();
}

int Vibration::CountRecorded(const std::string& operation) {
    const auto& r = Record();
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const VibrationCall& c) { return c.operation == operation; }));
}

}  // namespace platform

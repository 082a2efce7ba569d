#include "correction/setting_refusal.hpp"

#include <cstring>

namespace calward {
namespace {
std::vector<std::string> Refusals;
}  // namespace

std::string settingRefusalCause(platform::SetOutcome outcome, std::string_view what) {
    using platform::SetOutcome;
    switch (outcome) {
        case SetOutcome::NoPrivilege: return "No privilege to set the clock.";
        case SetOutcome::SystemRefused: return "The system refused to set the clock.";
        case SetOutcome::HardwareClockNotWritten:
            return "Hardware clock not written, so the " + std::string(what) + " will not survive a restart.";
        case SetOutcome::NoSuchLocalTime: return "That time does not exist today: the clocks go forward.";
        case SetOutcome::Done:
        case SetOutcome::Refused: break;
    }
    return {};
}

void noteSettingRefusal(platform::SetOutcome outcome, std::string_view what) {
    std::string cause = settingRefusalCause(outcome, what);
    if (cause.empty()) return;
    if (cause.back() == '.') cause.pop_back();  // the errno follows
    std::string reason = std::string(what) + " not set: " + cause;
    if (const int error = platform::clock().lastSettingError(); error != 0) {
        reason += " (" + std::string(std::strerror(error)) + ", errno " + std::to_string(error) + ")";
    }
    Refusals.push_back(std::move(reason));
}

const std::vector<std::string>& settingRefusals() { return Refusals; }

void clearSettingRefusals() { Refusals.clear(); }

}  // namespace calward

/*
 * Puts a failed clock setting into words and keeps the reasons until the screens are gone, when
 * runBadDateAlarm writes them to standard error. The list and the last fault are shared by the
 * whole run and change only through the functions here.
 */
#include "correction/setting_refusal.hpp"

#include <cstring>

namespace calward {
namespace {
std::vector<std::string> Refusals;
// Kept apart from the list because noteHardwareClockFault replaces it without adding a reason; the
// two need not describe the same event.
platform::SettingFault LastFault;
}  // namespace

std::string settingFaultText(const platform::SettingFault& fault) {
    if (fault.error == 0) return fault.call;
    // Copied into a string at once, as a later strerror call may overwrite the text it returned.
    const std::string why = std::strerror(fault.error);
    return fault.call.empty() ? why : fault.call + ": " + why;
}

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

void noteSettingRefusal(const platform::SetResult& result, std::string_view what) {
    std::string cause = settingRefusalCause(result.outcome, what);
    // Without a cause neither the list nor the last fault changes; the test also guards back()
    // below, which needs a non-empty string.
    if (cause.empty()) return;
    if (cause.back() == '.') cause.pop_back();  // the fault follows
    std::string reason = std::string(what) + " not set: " + cause;
    // For "date" with NoPrivilege and a refused clock_settime, this gives "date not set: No
    // privilege to set the clock (clock_settime: Operation not permitted)".
    if (const std::string fault = settingFaultText(result.fault); !fault.empty()) reason += " (" + fault + ")";
    Refusals.push_back(std::move(reason));
    LastFault = result.fault;
}

const std::vector<std::string>& settingRefusals() { return Refusals; }

const platform::SettingFault& lastRefusalFault() { return LastFault; }

void noteHardwareClockFault(const platform::SettingFault& fault) { LastFault = fault; }

void clearSettingRefusals() {
    Refusals.clear();
    LastFault = {};
}

}  // namespace calward

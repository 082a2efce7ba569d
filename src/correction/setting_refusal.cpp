/*
 * Turns the outcome of a clock setting into the one line a failure dialog adds below its own
 * message, or into an empty string.
 */
#include "correction/setting_refusal.hpp"

namespace calward {

std::string settingRefusalCause(platform::SetOutcome outcome, std::string_view what) {
    using platform::SetOutcome;
    // Without a default label, a compiler that checks enum switches can point out an outcome added
    // later.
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

}  // namespace calward

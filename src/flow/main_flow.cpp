#include "flow/main_flow.hpp"

#include <string>

#include "core/command_line.hpp"
#include "core/machine_history.hpp"
#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "flow/bad_date_alarm.hpp"
#include "flow/console_output.hpp"
#include "flow/date_test.hpp"
#include "flow/override_notices.hpp"
#include "flow/run_record.hpp"
#include "platform/platform.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

// The date test's date, with the limits it is held to, kept for the run's record.
Judgement judgeClock() { return judgeDate(platform::clock().readDate()); }

void endWithGoodDate(const Judgement& judged) {
    recordGoodDate(judged);
    RecordInHistory(civilDateOf(judged.date), HistoryEvent::GoodJudgement);
    platform::system().setExitCode(0);
}

// The date test and the road it leads to: the listing, the banner or the alarm.
void judgeAndEnd(MainLocals& locals) {
    if (ProgramSettings.InfoMode == 1) {
        writeInformationListing();
        const Judgement judged = judgeClock();
        if (judged.good) {
            writeListingClosingLines();
            endWithGoodDate(judged);
            return;
        }
        runBadDateAlarm(locals, judged);
        return;
    }

    const Judgement judged = judgeClock();
    if (judged.good && ProgramSettings.DemoMode == 0) {
        ShowLowerOverrideNotice();
        ShowUpperOverrideNotice();
        setCursor(25, 1);
        writeGoodDateBanner();
        disableBlink();
        endWithGoodDate(judged);
        return;
    }

    runBadDateAlarm(locals, judged);
}

}  // namespace

void Main() {
    MainLocals locals;
    locals.MouseNotice.clear();
    TodayText = substring(formatDate(readClockDate(), "D4"), 1, 18);
    ProgramSettings.InfoPage = "1";
    ProgramSettings.InfoPageCount = "7";

    if (!clip(platform::system().environment("windir")).empty()) mouseOff();

    ReadModeSwitch();
    ReadLowerOverride(locals);
    ReadUpperOverride(locals);

    if (ProgramSettings.PrintMode == 1) {
        writeInformationPrintout();  // the date is not looked at
        platform::system().setExitCode(0);
        return;
    }
    ReadMachineHistory();  // the printout does not look at the date, nor at its history

    // At boot nobody may be there to press Ok: the notices of our own options are lines, in
    // the log now and on the console at the end, where the banner or the alarm cannot scroll
    // them away.
    const std::string bootNotices = platform::system().atBoot() ? tellOverrideNoticesAtBoot() : std::string();
    judgeAndEnd(locals);
    if (!bootNotices.empty()) platform::system().writeStandardError(bootNotices);
}

}  // namespace calward

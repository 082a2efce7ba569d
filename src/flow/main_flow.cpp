#include "flow/main_flow.hpp"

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

}  // namespace calward

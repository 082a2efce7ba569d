// The run's record as the journal keeps it: the kind of verdict as a fixed MESSAGE_ID, and
// calward's own fields, road by road. The ids are a contract with the fleets that query them.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/record_entry.hpp"
#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Fixed for good: a query written against one of them, and calward.catalog, must keep working.
// A test that fails here means an id was changed; change it back.
TEST(RecordEntry, EachKindOfVerdictKeepsItsMessageId) {
    // The ids are spelled out here a second time, so a change to what messageIdOf returns shows up
    // as a mismatch instead of passing unseen.
    const std::pair<Verdict, const char*> ids[] = {
        {Verdict::GoodDate, "328c155516364cf8b10c5ee7376e8e96"},
        {Verdict::Corrected, "36fada61a820445cae61567e6e2666b1"},
        {Verdict::LeftUncorrected, "5655a6fe003e4068a8adaaa7eaf7d087"},
        {Verdict::AlarmTimedOut, "e47b071f62754ccfb4901fcb0b007d9f"},
        {Verdict::ClockSetElsewhere, "0d473f83448a4e4c8b65dd5f347a9c0e"},
        {Verdict::NoTerminal, "34e7078842cc4cf09076a6746085cfc5"},
        {Verdict::SettingRefused, "35738d1344714a7292b3f7aeb4f793c3"},
    };
    // Filled from messageIdOf, not from the table, so it shows whether two kinds have come to
    // share one id: the seven verdicts would then leave fewer than seven members.
    std::set<std::string_view> distinct;
    for (const auto& [verdict, id] : ids) {
        EXPECT_EQ(messageIdOf(verdict), id) << static_cast<int>(verdict);
        distinct.insert(messageIdOf(verdict));
    }
    EXPECT_EQ(distinct.size(), std::size(ids));
}

// The catalog's entries by id: their subject and text.
std::map<std::string, std::string> catalogEntries() {
    // A file that cannot be opened ends the loop at once and gives an empty map;
    // TheCatalogExplainsEveryIdAndNoOther then fails, since no id is explained.
    std::ifstream file(CALWARD_CATALOG);
    std::map<std::string, std::string> entries;
    std::string line, id;
    while (std::getline(file, line)) {
        // rfind with position 0 can match only at the start of the line, so a "-- " further along
        // in the text opens no new entry.
        if (line.rfind("-- ", 0) == 0) {
            id = line.substr(3);
            // The bare lookup creates the entry even when no text follows, so an id without an
            // explanation still reaches the checks for Subject and Defined-By.
            entries[id];
        } else if (!id.empty()) {
            // Lines before the first id belong to no entry and are dropped. getline strips the
            // newline, so it is put back to keep the lines apart.
            entries[id] += line + "\n";
        }
    }
    return entries;
}

// The fields an entry's explanation shows (@NAME@).
std::set<std::string> shownFields(const std::string& text) {
    std::set<std::string> names;
    // Tries each '@' as the opening one. In "a@b @CALWARD_DATE@" the first pair encloses "b ",
    // which is no name, so the search goes on from the second '@' and finds CALWARD_DATE between
    // it and the third.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        const std::size_t end = text.find('@', at + 1);
        // A last '@' without a partner cannot enclose a name.
        if (end == std::string::npos) break;
        const std::string name = text.substr(at + 1, end - at - 1);
        // Only capitals, digits and underscores make a name; "@@" and anything with a blank or a
        // small letter, such as a mail address, are passed over.
        if (!name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos) {
            names.insert(name);
            // Moves onto the closing '@', so that it is not taken as the opening one of a further
            // name. When the text was no name, the position stays and that same '@' gets its turn
            // as an opening one.
            at = end;
        }
    }
    return names;
}

TEST(RecordEntry, TheCatalogExplainsEveryIdAndNoOther) {
    std::set<std::string> ids, explained;
    // Walks the enumerators by number, which needs them to run from 0 without gaps and
    // SettingRefused to stay last. A kind added after it is visited only once this bound names the
    // new last one.
    for (int kind = 0; kind <= static_cast<int>(Verdict::SettingRefused); ++kind) {
        ids.insert(std::string(messageIdOf(static_cast<Verdict>(kind))));
    }
    for (const auto& [id, text] : catalogEntries()) {
        explained.insert(id);
        EXPECT_NE(text.find("Subject: "), std::string::npos) << id;
        EXPECT_NE(text.find("Defined-By: calward"), std::string::npos) << id;
    }
    // Equal sets check both directions: an id the catalog lacks fails, and so does an entry for an
    // id that no verdict has.
    EXPECT_EQ(explained, ids);
}

// A round of consoles, for the console that answered.
struct NamedConsole final : platform::ConsoleRound {
    // The name that the case corrected within a round expects back as CALWARD_CONSOLE.
    std::string console() override { return "tty1"; }
    bool shared() override { return true; }
};

// The fields every entry of a flat battery on the defaults has.
Fields flatBattery(const char* clock = "system", const char* date = "1980-01-01") {
    // The order counts as well as the contents, because the tests compare whole vectors: clock,
    // date, then each limit followed by its source. What a road adds comes after these six.
    return {{"CALWARD_CLOCK", clock},        {"CALWARD_DATE", date},
            {"CALWARD_LOWER_LIMIT", "1999"}, {"CALWARD_LOWER_LIMIT_SOURCE", "defaults"},
            {"CALWARD_UPPER_LIMIT", "2030"}, {"CALWARD_UPPER_LIMIT_SOURCE", "defaults"}};
}

// The left side is taken by value, so the copy is extended and the caller's list stays as it was.
// Fields is only an alias of a std::vector, so argument-dependent lookup would not find this
// operator; it is found because the tests stand in the same namespace.
Fields operator+(Fields fields, const Fields& more) {
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

TEST(RecordEntry, EachRoadGivesItsKindAndTheFieldsAQueryNeeds) {
    // Declared outside the loop because a case's machine keeps only a pointer to it.
    NamedConsole round;
    struct Case {
        const char* name;
        const char* tail;
        int year, month, day;
        // Called before runProgram: it prepares the machine and queues the keys that the run will
        // then read.
        std::function<void(SimulatedPlatform&, Script&)> run;
        Verdict verdict;
        Fields fields;
        bool inRound = false;  // a console of the boot's round, tty1
    };
    // Types the date month first, so 10/05/1999 is recorded as 1999-10-05. The three Enters take
    // the entry, say yes to "Set Date?" and continue past "Date Set...". The cases' lambdas hold
    // this by reference, so it has to be declared before them.
    const auto correct = [](Script& s) {
        s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter).press(Key::Enter);
        s.exitWithGoodDate();
    };
    // The three numbers are the system clock's date. Where a case also gives a hardware clock,
    // that one is judged, and CALWARD_CLOCK and CALWARD_DATE must name it instead.
    const Case cases[] = {
        {"good date", "", 2026, 12, 24, [](SimulatedPlatform&, Script&) {}, Verdict::GoodDate,
         flatBattery("system", "2026-12-24")},
        {"the hardware clock corrected", "", 2026, 12, 24,
         [&](SimulatedPlatform& m, Script& s) {
             m.setHardwareClock(1980, 1, 1);
             correct(s);
         },
         Verdict::Corrected,
         flatBattery("hardware") + Fields{{"CALWARD_END", "correction-screen"}, {"CALWARD_DATE_SET", "1999-10-05"}}},
        {"corrected on a console of a round", "", 1980, 1, 1, [&](SimulatedPlatform&, Script& s) { correct(s); },
         Verdict::Corrected,
         flatBattery() + Fields{{"CALWARD_END", "correction-screen"},
                                {"CALWARD_CONSOLE", "tty1"},
                                {"CALWARD_DATE_SET", "1999-10-05"}},
         true},
        {"Escape at the alarm, limits from the command line", "/L:2000", 1999, 12, 31,
         [](SimulatedPlatform&, Script& s) { s.press(Key::Escape); }, Verdict::LeftUncorrected,
         Fields{{"CALWARD_CLOCK", "system"},
                {"CALWARD_DATE", "1999-12-31"},
                {"CALWARD_LOWER_LIMIT", "2000"},
                {"CALWARD_LOWER_LIMIT_SOURCE", "command-line"},
                {"CALWARD_UPPER_LIMIT", "2030"},
                {"CALWARD_UPPER_LIMIT_SOURCE", "defaults"},
                {"CALWARD_END", "escape"}}},
        {"the correction screen left through both warnings", "", 1980, 1, 1,
         [](SimulatedPlatform&, Script& s) { s.toCorrectionScreen().exitWithBadDate(); }, Verdict::LeftUncorrected,
         flatBattery() + Fields{{"CALWARD_END", "correction-screen"}}},
        {"the terminal gone at the correction screen", "", 1980, 1, 1,
         [](SimulatedPlatform&, Script& s) { s.toCorrectionScreen(); }, Verdict::LeftUncorrected,
         flatBattery() + Fields{{"CALWARD_END", "terminal-gone"}}},
        {"no key within the alarm's timeout, in a round: no console answered", "", 1980, 1, 1,
         [&](SimulatedPlatform& m, Script&) { m.alarmTimeout = 45; }, Verdict::AlarmTimedOut,
         flatBattery() + Fields{{"CALWARD_END", "alarm-timeout"}, {"CALWARD_ALARM_TIMEOUT", "45"}}, true},
        {"no terminal", "", 2100, 1, 1, [](SimulatedPlatform& m, Script&) { m.terminalAvailable = false; },
         Verdict::NoTerminal, flatBattery("system", "2100-01-01") + Fields{{"CALWARD_END", "no-terminal"}}},
        {"the clock set while the alarm waited", "", 2030, 3, 4,
         [](SimulatedPlatform& m, Script&) {
             // The system clock already starts on 2030-03-04, the date set below, so here the
             // setting must be noticed without a change of the system date. It comes before the
             // Escape, and the verdict must be ClockSetElsewhere, not LeftUncorrected.
             m.setHardwareClock(1980, 1, 1, 9, 30);
             m.pause(10);
             m.clockSetTo(2030, 3, 4);
             m.pause(10);
             m.key(Key::Escape);
         },
         Verdict::ClockSetElsewhere,
         flatBattery("hardware") + Fields{{"CALWARD_END", "clock-set-at-alarm"}, {"CALWARD_DATE_SET", "2030-03-04"}}},
        {"the clock set while the correction screen waited", "", 2026, 4, 27,
         [](SimulatedPlatform& m, Script& s) {
             // Here the system date does move, from 2026-04-27 to 2030-03-04. The kind is the same
             // as in the case before; only CALWARD_END tells a query which screen was waiting.
             m.setHardwareClock(1980, 1, 1, 9, 30);
             s.toCorrectionScreen().note();
             m.clockSetTo(2030, 3, 4);
             s.note();
         },
         Verdict::ClockSetElsewhere,
         flatBattery("hardware") + Fields{{"CALWARD_END", "clock-set-at-correction-screen"}, {"CALWARD_DATE_SET", "2030-03-04"}}},
        {"the date refused for want of privilege", "", 1980, 1, 1,
         [](SimulatedPlatform& m, Script& s) {
             m.refuseDateSetting = true;
             // One Enter fewer than in a correction that succeeds: the second one agrees to "Set
             // Date?", and the refusal then brings the error instead of "Date Set...".
             s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter);
             s.press(Key::Enter).press(Key::Escape);  // the error; "Try again?": no
             s.exitWithBadDate();
         },
         Verdict::SettingRefused,
         flatBattery() + Fields{{"CALWARD_END", "correction-screen"},
                                {"CALWARD_FAILED_CALL", "clock_settime"},
                                {"CALWARD_ERRNO", std::to_string(EPERM)}}},
        {"the hardware clock not written", "", 2026, 12, 24,
         [](SimulatedPlatform& m, Script& s) {
             m.setHardwareClock(1980, 1, 1);
             // Only the write of the hardware clock fails. The way out is the one for a good date,
             // yet the verdict is still SettingRefused: the failed call decides the kind.
             m.refuseHardwareClockWrite = true;
             s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter);
             s.press(Key::Enter).press(Key::Escape);
             s.exitWithGoodDate();
         },
         Verdict::SettingRefused,
         // The clock judged still holds its date: no date set.
         flatBattery("hardware") + Fields{{"CALWARD_END", "correction-screen"},
                                          {"CALWARD_FAILED_CALL", "RTC_SET_TIME on /dev/rtc0"},
                                          {"CALWARD_ERRNO", std::to_string(EIO)}}},
        {"limits from the history", "", 2026, 3, 2,
         [](SimulatedPlatform& m, Script& s) {
             // 2000-01-01 would pass the default limits 1999-2030. It is the history's date,
             // 2026-03-01, that raises the lower limit to 2026 and so brings the alarm; the upper
             // limit becomes 2041, fifteen years after it.
             m.setHardwareClock(2000, 1, 1, 8, 0);
             m.historyKept = true;
             m.historyFile = "2026-03-01\n";
             s.press(Key::Escape);
         },
         Verdict::LeftUncorrected,
         Fields{{"CALWARD_CLOCK", "hardware"},
                {"CALWARD_DATE", "2000-01-01"},
                {"CALWARD_LOWER_LIMIT", "2026"},
                {"CALWARD_LOWER_LIMIT_SOURCE", "history"},
                {"CALWARD_UPPER_LIMIT", "2041"},
                {"CALWARD_UPPER_LIMIT_SOURCE", "history"},
                {"CALWARD_HISTORY_DATE", "2026-03-01"},
                {"CALWARD_END", "escape"}}},
        {"a demonstration on a good date", "/D", 2026, 12, 24,
         [](SimulatedPlatform&, Script& s) { s.press(Key::Escape); }, Verdict::GoodDate,
         flatBattery("system", "2026-12-24") + Fields{{"CALWARD_DEMONSTRATION", "yes"}, {"CALWARD_END", "escape"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        if (c.inRound) machine.round = &round;
        // start comes before the case's own set-up, which changes the machine further, and
        // runProgram comes last, so the run meets the machine as the case left it.
        start(machine, c.tail, c.year, c.month, c.day);
        Script script(machine);
        c.run(machine, script);
        runProgram();
        // An ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ(machine.entries.size(), 1u) << "one entry a run";
        EXPECT_EQ(machine.entries.front().messageId, messageIdOf(c.verdict));
        EXPECT_EQ(machine.entries.front().fields, c.fields);
        ASSERT_EQ(machine.log.size(), 1u) << "the entry's text is the run's line";
        // journalctl -x shows a field the entry lacks by its bare name.
        std::set<std::string> given;
        for (const auto& field : c.fields) given.insert(field.first);
        // The set of names is returned by value and holds its own strings, so it outlives the
        // temporary map it was read from. The check goes one way only: an entry may carry fields
        // that its explanation does not show.
        for (const std::string& shown : shownFields(catalogEntries()[std::string(messageIdOf(c.verdict))])) {
            EXPECT_TRUE(given.count(shown)) << "the catalog shows " << shown << ", which this entry lacks";
        }
    }
}

}  // namespace
}  // namespace calward

// The journal's native entry: its bytes, a value with a newline, one too large for a datagram,
// and the order of the logs: the journal, then the syslog line, then nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/journal_entry.hpp"
#include "platform/linux/journal_socket.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/machine_log.hpp"
#include "support/log_receiver.hpp"

namespace calward::platform {
namespace {

using testing::journalField;
using testing::journalFields;
using testing::LogReceiver;
using Fields = std::vector<std::pair<std::string, std::string>>;

// It has the form that isMessageId accepts, 32 lower-case hexadecimal digits. An id of another
// form is left out of the entry, and the checks for MESSAGE_ID would fail.
constexpr std::string_view AnId = "5655a6fe003e4068a8adaaa7eaf7d087";

// The bytes are compared whole, which fixes the order too: the standard fields, then the message,
// then the entry's own fields as given. The priorities are the syslog numbers, 3 for an error and
// 4 for a warning.
TEST(JournalEntry, EveryFieldAsALineOfItsOwnInTheOrderGiven) {
    const std::array<LogField, 3> fields{
        {{"CALWARD_CLOCK", "hardware"}, {"CALWARD_DATE", "1980-01-01"}, {"CALWARD_CONSOLE", "tty1"}}};
    const LogEntry entry{.priority = LogPriority::Error,
                         .message = "hardware clock 1980-01-01 outside 1999-2030: left with Escape at the alarm",
                         .messageId = AnId,
                         .fields = fields};
    EXPECT_EQ(journalEntry(entry),
              "PRIORITY=3\nSYSLOG_FACILITY=1\nSYSLOG_IDENTIFIER=calward\nMESSAGE_ID=5655a6fe003e4068a8adaaa7eaf7d087\n"
              "MESSAGE=hardware clock 1980-01-01 outside 1999-2030: left with Escape at the alarm\n"
              "CALWARD_CLOCK=hardware\nCALWARD_DATE=1980-01-01\nCALWARD_CONSOLE=tty1\n");
    // A plain line: no id, no fields of its own.
    EXPECT_EQ(journalEntry({.priority = LogPriority::Warning, .message = "w", .messageId = {}, .fields = {}}),
              "PRIORITY=4\nSYSLOG_FACILITY=1\nSYSLOG_IDENTIFIER=calward\nMESSAGE=w\n");
}

// A value with a newline cannot go as NAME=value, since the reader would end it at the newline. It
// goes as the name, a newline, eight bytes of length, the value and a closing newline.
TEST(JournalEntry, AValueWithANewlineGoesWithItsLengthInLittleEndian) {
    // 300 bytes: a length of two bytes, 0x012C, lowest first.
    const std::string value = "line one\n" + std::string(291, 'v');
    const std::array<LogField, 2> fields{{{"CALWARD_FAILED_CALL", value}, {"CALWARD_ERRNO", "5"}}};
    const std::string entry =
        journalEntry({.priority = LogPriority::Error, .message = "m", .messageId = {}, .fields = fields});
    // The length of the literal is given as 8 because it holds zero bytes, at which a plain C
    // string would stop. 0x2C + 0x01 * 256 = 44 + 256 = 300.
    const std::string binary =
        std::string("CALWARD_FAILED_CALL\n") + std::string("\x2C\x01\0\0\0\0\0\0", 8) + value + "\n";
    EXPECT_NE(entry.find(binary), std::string::npos);
    // "CALWARD_ERRNO=5\n" is 16 bytes, so this takes the tail of the entry from the binary field
    // on: the next field must follow it at once, in the plain form again.
    EXPECT_EQ(entry.substr(entry.size() - binary.size() - 16), binary + "CALWARD_ERRNO=5\n");
    const Fields read = journalFields(entry);
    EXPECT_EQ(journalField(read, "CALWARD_FAILED_CALL"), value);
    EXPECT_EQ(journalField(read, "CALWARD_ERRNO"), "5");
    // An empty value and one of a single newline.
    const std::array<LogField, 2> edges{{{"CALWARD_A", ""}, {"CALWARD_B", "\n"}}};
    const Fields edgesRead =
        journalFields(journalEntry({.priority = LogPriority::Info, .message = "m", .messageId = {}, .fields = edges}));
    // An empty value is still a field that is present, which journalField tells apart from a
    // missing one.
    EXPECT_EQ(journalField(edgesRead, "CALWARD_A"), "");
    // Here the value and the closing newline are the same byte, and only the length tells them
    // apart.
    EXPECT_EQ(journalField(edgesRead, "CALWARD_B"), "\n");
}

TEST(JournalEntry, TheMessageIsTheSyslogLinesTextAndFieldsTheJournalWouldRefuseAreLeftOut) {
    // The first five names are refused for a leading underscore, lower case, a hyphen, a leading
    // digit and a length over 64. The last one is valid, and its value has bytes outside plain
    // ASCII.
    const std::array<LogField, 6> fields{
        {{"_PID", "1"},
         {"calward_date", "x"},
         {"CALWARD-DATE", "x"},
         {"1CALWARD", "x"},
         {std::string_view("CALWARD_A_NAME_OF_SIXTY_FIVE_CHARACTERS_WHICH_THE_JOURNAL_REFUSES_X"), "x"},
         {"CALWARD_KEPT", "\xC3\xA9\x1b"}}};
    const Fields read = journalFields(journalEntry({.priority = LogPriority::Info,
                                                    .message = "a\nb\x1b[2J \xC3\xA9",
                                                    .messageId = "NOT-AN-ID",
                                                    .fields = fields}));
    // In the message, the newline and the escape byte each become a question mark, while the two
    // bytes of the accented letter stay. The field's value keeps its escape byte as it is. The
    // malformed id leaves no MESSAGE_ID behind, and the rest of the entry still goes out.
    const Fields expected{{"PRIORITY", "6"},
                          {"SYSLOG_FACILITY", "1"},
                          {"SYSLOG_IDENTIFIER", "calward"},
                          {"MESSAGE", "a?b?[2J \xC3\xA9"},
                          {"CALWARD_KEPT", "\xC3\xA9\x1b"}};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(isJournalFieldName("CALWARD_DATE_SET"));
    // 64 characters is the longest name accepted; the next line goes one over.
    EXPECT_TRUE(isJournalFieldName(std::string(64, 'A')));
    EXPECT_FALSE(isJournalFieldName(std::string(65, 'A')));
    EXPECT_FALSE(isMessageId("5655A6FE003E4068A8ADAAA7EAF7D087")) << "upper case";
    EXPECT_FALSE(isMessageId("5655a6fe003e4068a8adaaa7eaf7d08")) << "31 digits";
}

// The same call has to choose between two ways by size: the large entry arrives as a passed file
// descriptor, the short one as the datagram itself.
TEST(JournalSocket, AnEntryTooLargeForADatagramGoesWholeInASealedMemoryFile) {
    LogReceiver journal("socket");
    ASSERT_TRUE(journal.ready());
    // Larger than any datagram the socket takes (its send buffer is some 200 KB).
    const std::string longValue(4 << 20, 'L');
    const std::array<LogField, 1> fields{{{"CALWARD_LONG", longValue}}};
    const std::string entry =
        journalEntry({.priority = LogPriority::Info, .message = "long", .messageId = AnId, .fields = fields});
    ASSERT_TRUE(sendJournalEntry(journal.path().c_str(), entry));
    const auto datagram = journal.receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->payload, "") << "the memory file alone carries the entry";
    ASSERT_TRUE(datagram->file);
    // The seals keep the sender from changing the memory file once the receiver has it, and the
    // journal takes only a sealed one.
    EXPECT_TRUE(datagram->sealed);
    EXPECT_EQ(*datagram->file, entry);
    EXPECT_EQ(journalField(journalFields(*datagram->file), "CALWARD_LONG"), longValue);

    // One that fits goes as itself.
    ASSERT_TRUE(sendJournalEntry(journal.path().c_str(), "MESSAGE=short\n"));
    const auto small = journal.receive();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->payload, "MESSAGE=short\n");
    // A short entry must not take the way through a memory file, so no descriptor may come with
    // it.
    EXPECT_FALSE(small->file);
}

TEST(MachineLog, TheJournalFirstThenTheSyslogLineThenNothing) {
    const std::array<LogField, 1> fields{{{"CALWARD_DATE", "1980-01-01"}}};
    const LogEntry entry{.priority = LogPriority::Error, .message = "the line", .messageId = AnId, .fields = fields};
    // The first three flags set up the two receivers, and expected is the route that
    // writeMachineLog must report. A full journal needs one that listens, so journalFull is set
    // only together with journalListens.
    struct Case {
        const char* name;
        bool journalListens, journalFull, systemLogListens;
        LogRoute expected;
    };
    const Case cases[] = {
        {"both listen: the journal alone", true, false, true, LogRoute::Journal},
        {"no journal: the syslog line", false, false, true, LogRoute::SystemLog},
        {"the journal's queue full: the syslog line", true, true, true, LogRoute::SystemLog},
        {"neither: lost", false, false, false, LogRoute::Lost},
        {"the journal full, no syslog: lost", true, true, false, LogRoute::Lost},
    };
    for (const Case& c : cases) {
        LogReceiver journal("socket"), systemLog("log");
        ASSERT_TRUE(journal.ready() && systemLog.ready());
        // Filled before the write, so that the entry finds no room in the queue and the writer has
        // to turn to the syslog line instead of waiting.
        if (c.journalFull) journal.fill();
        // No socket exists at a path ending in "-absent", which stands for a daemon that does not
        // listen. The receivers themselves are always there, so the checks below can ask both.
        const LogSockets sockets{c.journalListens ? journal.path() : journal.path() + "-absent",
                                 c.systemLogListens ? systemLog.path() : systemLog.path() + "-absent"};
        EXPECT_EQ(writeMachineLog(sockets, entry), c.expected) << c.name;
        // The filling has to be taken out first, or journal.next() would return it in place of the
        // entry, or of "(none)".
        if (c.journalFull) journal.drain();
        if (c.expected == LogRoute::Journal) {
            const Fields read = journalFields(journal.next());
            EXPECT_EQ(journalField(read, "MESSAGE_ID"), std::string(AnId)) << c.name;
            EXPECT_EQ(journalField(read, "CALWARD_DATE"), "1980-01-01") << c.name;
        } else {
            EXPECT_EQ(journal.next(), "(none)") << c.name;
        }
        if (c.expected == LogRoute::SystemLog) {
            const std::string line = systemLog.next();
            // 11 is the syslog priority value: facility 1 times 8, plus 3 for an error.
            EXPECT_EQ(testing::syslogText(line, 11), "the line") << c.name << ": " << line;
        }
        // Any expected line was taken out above, so whatever is still here is a second copy.
        EXPECT_EQ(systemLog.next(), "(none)") << c.name << ": one entry, one way";
    }
}

TEST(MachineLog, TheSystemSeamWritesEveryLineAsAnEntryAndARehearsalNone) {
    LogReceiver journal("socket"), systemLog("log");
    ASSERT_TRUE(journal.ready() && systemLog.ready());
    // The system gets the receivers' paths in place of the machine's own, so nothing written here
    // reaches the real logs.
    LinuxSystem system("", std::nullopt, LogSockets{journal.path(), systemLog.path()});
    system.writeSystemLog(LogPriority::Warning, "through the system seam");
    const Fields read = journalFields(journal.next());
    EXPECT_EQ(journalField(read, "MESSAGE"), "through the system seam");
    EXPECT_EQ(journalField(read, "PRIORITY"), "4");
    EXPECT_EQ(journalField(read, "SYSLOG_IDENTIFIER"), "calward");
    // writeSystemLog takes only a priority and a text, so its entry has no id, and the field has
    // to be absent rather than empty.
    EXPECT_FALSE(journalField(read, "MESSAGE_ID"));

    // Empty socket paths are what make a rehearsal silent. Both receivers still listen, so a line
    // that went out by their paths would be seen below.
    LinuxSystem rehearsal("", std::nullopt, LogSockets{});
    rehearsal.writeSystemLog(LogPriority::Warning, "never logged");
    EXPECT_EQ(journal.next(), "(none)");
    EXPECT_EQ(systemLog.next(), "(none)");
    EXPECT_EQ(LogSockets::machine().journal, "/run/systemd/journal/socket");
    EXPECT_EQ(LogSockets::machine().systemLog, "/dev/log");
}

}  // namespace
}  // namespace calward::platform

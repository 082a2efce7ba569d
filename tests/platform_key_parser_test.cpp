#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.hpp"
#include "platform/key_parser.hpp"

namespace calward::platform {
namespace {

InputEvent key(KeyCode code) { return {InputEvent::Kind::Key, code, 0, 0}; }
InputEvent click(int row, int column) { return {InputEvent::Kind::Click, 0, row, column}; }

std::string describe(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Click) {
            text += "click(" + std::to_string(e.row) + "," + std::to_string(e.column) + ") ";
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%04X ", unsigned{e.key});
            text += buffer;
        }
    }
    return text;
}

std::string printable(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            text += c;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", unsigned{b});
            text += buffer;
        }
    }
    return text;
}

void drain(KeyParser& parser, std::vector<InputEvent>& events) {
    while (std::optional<InputEvent> e = parser.next()) events.push_back(*e);
}

// Feeds the chunks one after the other, then lets the terminal fall quiet.
std::vector<InputEvent> parse(const std::vector<std::string_view>& chunks,
                              InputEncoding encoding = InputEncoding::Utf8) {
    KeyParser parser(encoding);
    std::vector<InputEvent> events;
    for (std::string_view chunk : chunks) {
        parser.feed(chunk);
        drain(parser, events);
    }
    if (parser.waitingForMore()) {
        if (std::optional<InputEvent> e = parser.expire()) events.push_back(*e);
        drain(parser, events);
    }
    return events;
}

void expectEvents(const std::vector<InputEvent>& got, const std::vector<InputEvent>& expected, std::string_view bytes,
                  std::string_view how) {
    EXPECT_TRUE(got == expected) << printable(bytes) << " " << how << ": got " << describe(got) << "expected "
                                 << describe(expected);
}

struct Case {
    std::string bytes;
    std::vector<InputEvent> expected;
};

const std::vector<Case>& sequenceTable() {
    static const std::vector<Case> cases = {
        // Function keys in the forms xterm, the Linux console and others send.
        {"\x1bOP", {key(Key::F1)}},
        {"\x1bOQ", {key(Key::function(2))}},
        {"\x1bOR", {key(Key::function(3))}},
        {"\x1bOS", {key(Key::function(4))}},
        {"\x1b[[A", {key(Key::F1)}},
        {"\x1b[[B", {key(Key::function(2))}},
        {"\x1b[[C", {key(Key::function(3))}},
        {"\x1b[[D", {key(Key::function(4))}},
        {"\x1b[[E", {key(Key::function(5))}},
        {"\x1b[11~", {key(Key::F1)}},
        {"\x1b[12~", {key(Key::function(2))}},
        {"\x1b[13~", {key(Key::function(3))}},
        {"\x1b[14~", {key(Key::function(4))}},
        {"\x1b[15~", {key(Key::function(5))}},
        {"\x1b[17~", {key(Key::function(6))}},
        {"\x1b[18~", {key(Key::function(7))}},
        {"\x1b[19~", {key(Key::function(8))}},
        {"\x1b[20~", {key(Key::function(9))}},
        {"\x1b[21~", {key(Key::F10)}},
        {"\x1b[23~", {key(Key::function(11))}},
        {"\x1b[24~", {key(Key::function(12))}},
        // Modified keys count as the plain key.
        {"\x1b[1;2P", {key(Key::F1)}},
        {"\x1b[1;5Q", {key(Key::function(2))}},
        {"\x1b[1;3R", {key(Key::function(3))}},
        {"\x1b[1;6S", {key(Key::function(4))}},
        {"\x1b[15;2~", {key(Key::function(5))}},
        {"\x1b[1;5A", {key(Key::Up)}},
        // Cursor and editing keys.
        {"\x1b[A", {key(Key::Up)}},
        {"\x1b[B", {key(Key::Down)}},
        {"\x1b[C", {key(Key::Right)}},
        {"\x1b[D", {key(Key::Left)}},
        {"\x1bOA", {key(Key::Up)}},
        {"\x1bOB", {key(Key::Down)}},
        {"\x1bOC", {key(Key::Right)}},
        {"\x1bOD", {key(Key::Left)}},
        {"\x1b[H", {key(Key::Home)}},
        {"\x1b[F", {key(Key::End)}},
        {"\x1bOH", {key(Key::Home)}},
        {"\x1bOF", {key(Key::End)}},
        {"\x1b[1~", {key(Key::Home)}},
        {"\x1b[7~", {key(Key::Home)}},
        {"\x1b[4~", {key(Key::End)}},
        {"\x1b[8~", {key(Key::End)}},
        {"\x1b[2~", {key(Key::Insert)}},
        {"\x1b[3~", {key(Key::Delete)}},
        {"\x1b[5~", {key(Key::PageUp)}},
        {"\x1b[6~", {key(Key::PageDown)}},
        {"\x1b[Z", {key(Key::ShiftTab)}},
        {"\x1bOM", {key(Key::Enter)}},
        {"\x1bOq", {key('1')}},
        // Plain keys.
        {"\r", {key(Key::Enter)}},
        {"\n", {key(Key::Enter)}},
        {"\r\n", {key(Key::Enter)}},
        {"\n\n", {key(Key::Enter), key(Key::Enter)}},
        {"\r\r", {key(Key::Enter), key(Key::Enter)}},
        {"\x7f", {key(Key::Backspace)}},
        {"\x08", {key(Key::Backspace)}},
        {"\t", {key(Key::Tab)}},
        {"a", {key('a')}},
        {" ", {key(' ')}},
        {"~", {key('~')}},
        {"10/05/1999",
         {key('1'), key('0'), key('/'), key('0'), key('5'), key('/'), key('1'), key('9'), key('9'), key('9')}},
        // Alt with a letter, in either case.
        {"\x1bi", {key(Key::alt('I'))}},
        {"\x1bI", {key(Key::alt('I'))}},
        {"\x1bx", {key(Key::alt('X'))}},
        // A letter with the high bit set is Alt+that letter (xterm's eightBitInput):
        // U+00C1..U+00DA and U+00E1..U+00FA; the characters on either side are characters.
        {"\xc3\xa9", {key(Key::alt('I'))}},  // é = 0x80 | 'i'
        {"\xc3\x89", {key(Key::alt('I'))}},  // É = 0x80 | 'I'
        {"\xc3\x81", {key(Key::alt('A'))}},
        {"\xc3\x9a", {key(Key::alt('Z'))}},
        {"\xc3\xa1", {key(Key::alt('A'))}},
        {"\xc3\xba", {key(Key::alt('Z'))}},
        {"\xc3\x97", {key(Key::alt('W'))}},  // × = 0x80 | 'W'
        {"\xc3\xb7", {key(Key::alt('W'))}},  // ÷ = 0x80 | 'w'
        {"\xc3\xb8", {key(Key::alt('X'))}},  // Alt+X, the Exit button
        {"\xc3\x80", {}},                    // À: 0x80 | '@', not in the code page
        {"\xc3\x9b", {}},                    // Û: 0x80 | '['
        {"\xc3\xa0", {key(0x85)}},           // à: 0x80 | '`'
        {"\xc3\xbb", {key(0x96)}},           // û: 0x80 | '{'
        {"\xc3\xa9\xc3\xa9", {key(Key::alt('I')), key(Key::alt('I'))}},
        // Other UTF-8 mapped back to the PC's code page where it has the glyph.
        {"\xc3\xbc", {key(0x81)}},
        {"\xc2\xa3", {key(0x9C)}},
        {"\xc3\xbf", {key(0x98)}},
        {"\xe2\x94\x80", {key(0xC4)}},
        {"\xe2\x82\xac", {}},      // the euro sign is not in the code page
        {"\xf0\x9f\x98\x80", {}},  // nor an emoji
        // Mouse: left presses only.
        {"\x1b[<0;10;5M", {click(5, 10)}},
        {"\x1b[<0;80;25M", {click(25, 80)}},
        {"\x1b[<16;7;8M", {click(8, 7)}},
        {"\x1b[<0;10;5m", {}},
        {"\x1b[<1;10;5M", {}},
        {"\x1b[<2;10;5M", {}},
        {"\x1b[<32;10;5M", {}},
        {"\x1b[<35;10;5M", {}},
        {"\x1b[<64;10;5M", {}},
        {"\x1b[<65;10;5M", {}},
        {"\x1b[<0;10;5M\x1b[<0;10;5m", {click(5, 10)}},
        {std::string("\x1b[M") + char(32) + char(32 + 10) + char(32 + 5), {click(5, 10)}},
        {std::string("\x1b[M") + char(32 + 3) + char(32 + 10) + char(32 + 5), {}},
        {std::string("\x1b[M") + char(32 + 64) + char(32 + 10) + char(32 + 5), {}},
        // Everything else goes whole, leaving nothing behind.
        {"\x1b[99~", {}},
        {"\x1b[200~", {}},
        {"\x1b[?1;2c", {}},
        {"\x1b[>0;276;0c", {}},
        // The terminal's name, in answer to XTVERSION, however late it comes.
        {"\x1bP>|XTerm(379)\x1b\\", {}},
        {"\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c\r", {key(Key::Enter)}},
        {"\x1b[12;40R", {key(Key::function(3))}},
        {"\x1b[I", {}},
        {"\x1b[O", {}},
        {"\x1b[1;2;3;4;5;6X", {}},
        {"\x1b[ q", {}},
        {"\x1b[[Z", {}},
        {"\x1bOZ", {}},
        {"\x1bO2x", {}},
        {"\x1bO2P", {key(Key::F1)}},
        {"\x1b"
         "1",
         {}},
        {"\x1b!", {}},
        {"\x1b\x7f", {}},
        {std::string("\x01\x02\x00\x1a\x1d", 5), {}},
        {"\x03", {key(Key::Interrupt)}},
        {"\x1c", {key(Key::Interrupt)}},
        {"\x80", {}},
        {"\xff", {}},
        {"\xc3", {}},
        {"\xc3(", {key('(')}},
        {"\xe2\x94(", {key('(')}},
        {"\xc0\xaf", {}},      // an over-long form of '/'
        {"\xed\xa0\x80", {}},  // a UTF-16 surrogate
        // A sequence cut short by a byte that cannot belong to it: that byte is read.
        {"\x1b[1;\x1b[A", {key(Key::Up)}},
        {"\x1b[12\r", {key(Key::Enter)}},
        {"\x1b[<0;1\x1b[B", {key(Key::Down)}},
        // The 8-bit introducers, as UTF-8 (C2 9B is U+009B, CSI) and raw, read as the 7-bit ones.
        {"\xc2\x9b"
         "A",
         {key(Key::Up)}},
        {"\xc2\x9b"
         "11~",
         {key(Key::F1)}},
        {"\xc2\x9b"
         "[A",
         {key(Key::F1)}},
        {"\xc2\x9b"
         "<0;10;5M",
         {click(5, 10)}},
        {"\xc2\x8f"
         "P",
         {key(Key::F1)}},
        {"\xc2\x8f"
         "q",
         {key('1')}},
        {"\x9b"
         "D",
         {key(Key::Left)}},
        {"\x8f"
         "Q",
         {key(Key::function(2))}},
        {"\x9b"
         "?1;2c",
         {}},
        {"\x9b"
         "1;\x9b"
         "B",
         {key(Key::Down)}},
        // Their strings, ended by ST in any form, read whole and dropped.
        {"\x9d"
         "11;rgb:1/2/3\x9c",
         {}},
        {"\xc2\x9d"
         "11;rgb:1/2/3\xc2\x9c",
         {}},
        {"\xc2\x9d"
         "11;rgb:1/2/3\x07",
         {}},
        {"\x9d"
         "11;rgb:1/2/3\x1b\\",
         {}},
        {"\xc2\x90"
         ">|XTerm(379)\xc2\x9c",
         {}},
        {"\x90"
         "1$r0m\x9c",
         {}},
        {"\xc2\x9f"
         "Gi=1;OK\xc2\x9c",
         {}},
        {"\xc2\x9e"
         "privacy\x9c",
         {}},
        // A character of the string whose last byte is 0x9C (U+00DC) does not end it.
        {"\x9d"
         "2;\xc3\x9c"
         "7\x9c",
         {}},
        {"\x1b]2;\xc3\x9c"
         "7\xc2\x9c",
         {}},
        // Other C1 controls, and a stray ST, are no keys.
        {"\xc2\x9c", {}},
        {"\x9c", {}},
        {"\xc2\x85", {}},
        {"\x84", {}},
        // Two Escapes: the first is Escape, the second waits for what follows.
        {"\x1b\x1b", {key(Key::Escape), key(Key::Escape)}},
        {"\x1b\x1b[A", {key(Key::Escape), key(Key::Up)}},
        {"\x1b\xc3\xa9", {key(Key::Escape), key(Key::alt('I'))}},
        {"\x1b\xc3\xbc", {key(Key::Escape), key(0x81)}},
    };
    return cases;
}

TEST(KeyParser, SequencesDecodeWholeSplitAndOneByteAtATime) {
    for (const Case& c : sequenceTable()) {
        expectEvents(parse({c.bytes}), c.expected, c.bytes, "whole");
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            std::string_view all = c.bytes;
            expectEvents(parse({all.substr(0, split), all.substr(split)}), c.expected, c.bytes,
                         "split at " + std::to_string(split));
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes.push_back(std::string_view(c.bytes).substr(i, 1));
        expectEvents(parse(bytes), c.expected, c.bytes, "byte by byte");
    }
}

TEST(KeyParser, NothingLeaksIntoTheKeysThatFollow) {
    for (const Case& c : sequenceTable()) {
        if (c.bytes.back() == '\x1b') continue;  // ESC z would be Alt+Z
        std::vector<InputEvent> expected = c.expected;
        expected.push_back(key('z'));
        expectEvents(parse({c.bytes + "z"}), expected, c.bytes, "followed by z");
    }
}

TEST(KeyParser, LoneEscapeWaitsForTheTerminalToFallQuiet) {
    KeyParser parser;
    parser.feed("\x1b");
    EXPECT_FALSE(parser.next());
    EXPECT_TRUE(parser.waitingForMore());
    EXPECT_EQ(parser.settleMilliseconds(), KeyParser::EscapeDelayMilliseconds);
    std::optional<InputEvent> escape = parser.expire();
    ASSERT_TRUE(escape);
    EXPECT_TRUE(*escape == key(Key::Escape));
    EXPECT_FALSE(parser.waitingForMore());

    // Escape, a pause, then a letter: two keys, not Alt.
    expectEvents(parse({"\x1b"}), {key(Key::Escape)}, "\x1b", "alone");
    KeyParser paused;
    paused.feed("\x1b");
    EXPECT_FALSE(paused.next());
    std::vector<InputEvent> events;
    if (auto e = paused.expire()) events.push_back(*e);
    paused.feed("i");
    drain(paused, events);
    expectEvents(events, {key(Key::Escape), key('i')}, "\x1b i", "with a pause between");

    // ESC O is the start of a key for a moment, then Alt+O.
    expectEvents(parse({"\x1bO"}), {key(Key::alt('O'))}, "\x1bO", "alone");
    KeyParser partial;
    partial.feed("\x1b[1");
    EXPECT_FALSE(partial.next());
    EXPECT_EQ(partial.settleMilliseconds(), KeyParser::SequenceDelayMilliseconds);
    EXPECT_FALSE(partial.expire());
}

// Bytes as a line delivers them, each at its time in microseconds, settled as the terminal's
// wait does: a byte that comes later than the settle time after the one before finds the
// sequence already expired.
std::vector<InputEvent> arriving(KeyParser& parser, const std::vector<std::pair<long, char>>& bytes) {
    std::vector<InputEvent> events;
    long last = 0;
    for (const auto& [at, byte] : bytes) {
        if (parser.waitingForMore() && at - last > parser.settleMilliseconds() * 1000L) {
            if (std::optional<InputEvent> e = parser.expire()) events.push_back(*e);
        }
        parser.feed(std::string(1, byte));
        last = at;
        drain(parser, events);
    }
    if (parser.waitingForMore()) {
        if (std::optional<InputEvent> e = parser.expire()) events.push_back(*e);
    }
    return events;
}

// The bytes of a sequence, the first at 0, then `gap` apart, the one after the ESC `afterEscape`.
std::vector<std::pair<long, char>> paced(std::string_view sequence, long afterEscape, long gap) {
    std::vector<std::pair<long, char>> bytes;
    long at = 0;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (i == 1) at += afterEscape;
        if (i > 1) at += gap;
        bytes.push_back({at, sequence[i]});
    }
    return bytes;
}

TEST(KeyParser, EscapeDelayFollowsASerialLinesSpeed) {
    struct Delay {
        int baud;
        int milliseconds;
    };
    // 25 ms, and on a serial line 16 ms of adapter latency and four character times besides.
    const Delay delays[] = {{0, 25}, {115200, 42}, {9600, 46}, {1200, 75}, {300, 175}, {110, 405}};
    for (const Delay& d : delays) EXPECT_EQ(escapeDelayMilliseconds(d.baud), d.milliseconds) << d.baud;

    struct Line {
        int baud;          // the line as the terminal reports it; 0 a pseudo terminal
        long afterEscape;  // microseconds between the ESC and the next byte
        long gap;          // and between the others
    };
    const long usb = 16'000;  // an adapter's latency timer holding the rest of the sequence back
    const Line lines[] = {
        {0, 1'042, 1'042},           {0, 8'333, 8'333},      {0, usb, 0},
        {9600, 1'042, 1'042},        {9600, usb + 4'167, 0}, {1200, 8'333, 8'333},
        {1200, usb + 33'333, 8'333}, {300, 33'333, 33'333},  {300, usb + 133'333, 33'333},
    };
    const std::pair<std::string_view, InputEvent> keys[] = {
        {"\x1b[D", key(Key::Left)}, {"\x1bOP", key(Key::F1)}, {"\x1b[[A", key(Key::F1)}, {"\x1b[11~", key(Key::F1)}};
    for (const Line& line : lines) {
        for (const auto& [bytes, expected] : keys) {
            KeyParser parser;
            parser.setEscapeDelay(escapeDelayMilliseconds(line.baud));
            expectEvents(
                arriving(parser, paced(bytes, line.afterEscape, line.gap)), {expected}, bytes,
                "at " + std::to_string(line.baud) + " baud, " + std::to_string(line.afterEscape) + " us after the ESC");
        }
    }
    // Without the serial line's allowance, 300 baud splits an arrow into Escape and stray bytes.
    KeyParser fixed;
    const std::vector<InputEvent> split = arriving(fixed, paced("\x1b[D", 33'333, 33'333));
    EXPECT_FALSE(split == std::vector<InputEvent>{key(Key::Left)}) << describe(split);
    ASSERT_FALSE(split.empty());
    EXPECT_TRUE(split.front() == key(Key::Escape));
    // A lone Escape still comes, once the line's delay has passed.
    KeyParser slow;
    slow.setEscapeDelay(escapeDelayMilliseconds(1200));
    expectEvents(arriving(slow, {{0, '\x1b'}, {80'000, 'i'}}), {key(Key::Escape), key('i')}, "\x1b i", "at 1200 baud");
}

TEST(KeyParser, CarriageReturnAndLineFeedAcrossReadsAreOneEnter) {
    expectEvents(parse({"\r", "\n"}), {key(Key::Enter)}, "\r|\n", "split");
    expectEvents(parse({"\r", "x", "\n"}), {key(Key::Enter), key('x'), key(Key::Enter)}, "\r x \n", "apart");
    expectEvents(parse({"\n", "\r"}), {key(Key::Enter), key(Key::Enter)}, "\n\r", "the other order");
}

TEST(KeyParser, OverlongSequenceIsDroppedWhole) {
    std::string flood = "\x1b[" + std::string(500, '1') + "~z";
    expectEvents(parse({flood}), {key('z')}, "\\x1b[1111...~z", "whole");
    std::vector<std::string_view> chunks;
    for (std::size_t i = 0; i < flood.size(); i += 7) chunks.push_back(std::string_view(flood).substr(i, 7));
    expectEvents(parse(chunks), {key('z')}, "\\x1b[1111...~z", "in chunks");
    // Whether a too-long sequence came in one read or byte by byte, it ends at the same place.
    const Case cases[] = {
        {"\x1b[" + std::string(70, '1') + "Az", {key('z')}},
        {"\x1bO" + std::string(70, '2') + "Pz", {key('z')}},
        {"\x1b[" + std::string(70, '1') + " 5A", {key('5'), key('A')}},  // a parameter after an intermediate
        {"\r\x1b[" + std::string(70, '1') + "\n", {key(Key::Enter), key(Key::Enter)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes.push_back(std::string_view(c.bytes).substr(i, 1));
        expectEvents(parse({c.bytes}), c.expected, c.bytes, "whole");
        expectEvents(parse(bytes), c.expected, c.bytes, "byte by byte");
    }
    // A flood cut off: after the pause, keys are keys again.
    KeyParser parser;
    parser.feed("\x1b[" + std::string(500, '1'));
    EXPECT_FALSE(parser.next());
    ASSERT_TRUE(parser.waitingForMore());
    EXPECT_FALSE(parser.expire());
    parser.feed("a");
    std::optional<InputEvent> a = parser.next();
    ASSERT_TRUE(a);
    EXPECT_TRUE(*a == key('a'));
}

// A terminal's answers to queries (a colour, a setting) are no keys: read whole and dropped
// however they are split, and the keys around them stay keys.
TEST(KeyParser, AnswersToQueriesAreDroppedWholeHoweverTheyAreSplit) {
    const std::vector<std::string> answers = {
        "\x1b]11;rgb:0000/0000/0000\x07",    // OSC ended by BEL
        "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\",  // OSC ended by ST
        "\x1bP1$r0m\x1b\\",                  // DCS
        "\x1b_Gi=1;OK\x1b\\",                // APC
        "\x1b^privacy\x1b\\",                // PM
        "\x1b]0;title\x18",                  // cancelled
        "\x9d"
        "11;rgb:1/2/3\x9c",  // 8-bit OSC and ST, raw
        "\xc2\x9d"
        "11;rgb:0000/0000/0000\xc2\x9c",  // the same in UTF-8
        "\xc2\x90"
        "1$r0m\xc2\x9c",  // 8-bit DCS
    };
    for (const std::string& answer : answers) {
        const std::string bytes = "1" + answer + "2";
        expectEvents(parse({bytes}), {key('1'), key('2')}, bytes, "whole");
        for (std::size_t split = 1; split < bytes.size(); ++split) {
            std::string_view all = bytes;
            expectEvents(parse({all.substr(0, split), all.substr(split)}), {key('1'), key('2')}, bytes,
                         "split at " + std::to_string(split));
        }
        std::vector<std::string_view> one;
        for (std::size_t i = 0; i < bytes.size(); ++i) one.push_back(std::string_view(bytes).substr(i, 1));
        expectEvents(parse(one), {key('1'), key('2')}, bytes, "byte by byte");
    }
    // An ESC that is not ST ends the string; what it starts is read as ever.
    expectEvents(parse({"\x1b]11;rgb\x1b[A"}), {key(Key::Up)}, "OSC then an arrow", "whole");
    // Alt+Shift+P typed alone is still Alt+P once the terminal falls quiet.
    KeyParser parser;
    parser.feed("\x1bP");
    EXPECT_FALSE(parser.next());
    EXPECT_EQ(parser.settleMilliseconds(), KeyParser::EscapeDelayMilliseconds);
    std::optional<InputEvent> altP = parser.expire();
    ASSERT_TRUE(altP);
    EXPECT_TRUE(*altP == key(Key::alt('P')));
}

TEST(KeyParser, AnOverlongAnswerIsDroppedToItsEnd) {
    const std::string answer = "\x1b]52;c;" + std::string(5000, 'A') + "\x1b\\" + "7";
    expectEvents(parse({answer}), {key('7')}, "\\x1b]52;c;AAAA...ST 7", "whole");
    std::vector<std::string_view> chunks;
    for (std::size_t i = 0; i < answer.size(); i += 256) chunks.push_back(std::string_view(answer).substr(i, 256));
    expectEvents(parse(chunks), {key('7')}, "\\x1b]52;c;AAAA...ST 7", "in reads of 256");
    std::vector<std::string_view> split = {std::string_view(answer).substr(0, answer.size() - 2),
                                           std::string_view(answer).substr(answer.size() - 2)};
    expectEvents(parse(split), {key('7')}, "\\x1b]52;c;AAAA...ST 7", "split inside ST");
    // The same with 8-bit OSC and ST in UTF-8, split between the ST's two bytes.
    const std::string eightBit = "\xc2\x9d" + std::string("52;c;") + std::string(5000, 'A') + "\xc2\x9c" + "7";
    for (std::size_t cut : {eightBit.size() - 2, eightBit.size() - 3, std::size_t{1}}) {
        expectEvents(parse({std::string_view(eightBit).substr(0, cut), std::string_view(eightBit).substr(cut)}),
                     {key('7')}, "C2 9D 52;c;AAAA... C2 9C 7", "split at " + std::to_string(cut));
    }
    // The parser holds no more than its bound while it waits for the end.
    KeyParser parser;
    parser.feed("\x1bP" + std::string(5000, 'q'));
    EXPECT_FALSE(parser.next());
    parser.feed(
        "q\x07"
        "8");
    std::optional<InputEvent> eight = parser.next();
    ASSERT_TRUE(eight);
    EXPECT_TRUE(*eight == key('8'));
}

TEST(KeyParser, EightBitLocales) {
    struct EightBitCase {
        InputEncoding encoding;
        std::string bytes;
        std::vector<InputEvent> expected;
    };
    const EightBitCase cases[] = {
        // The raw letter with the high bit set is Alt+that letter, in either case.
        {InputEncoding::Latin1, "\xe9", {key(Key::alt('I'))}},
        {InputEncoding::Latin1, "\xc9", {key(Key::alt('I'))}},
        {InputEncoding::Latin1,
         "\xc1\xda\xe1\xfa",
         {key(Key::alt('A')), key(Key::alt('Z')), key(Key::alt('A')), key(Key::alt('Z'))}},
        {InputEncoding::Latin1, "\xe0\xfb", {key(0x85), key(0x96)}},  // à and û: just outside
        {InputEncoding::Latin1, "\xfc", {key(0x81)}},
        {InputEncoding::Latin1, "\xa4", {}},  // the currency sign is not in the code page
        {InputEncoding::Latin1, "\x1b\xe9", {key(Key::Escape), key(Key::alt('I'))}},
        {InputEncoding::Latin1, "\x1bi", {key(Key::alt('I'))}},
        {InputEncoding::CodePage437, "\xe9\xc1\xfa", {key(Key::alt('I')), key(Key::alt('A')), key(Key::alt('Z'))}},
        {InputEncoding::CodePage437, "\x82\xdb\xc0", {key(0x82), key(0xDB), key(0xC0)}},
        {InputEncoding::CodePage437, "\x1bx", {key(Key::alt('X'))}},
        // In Latin-1, 0x80..0x9F are C1 controls: the 8-bit introducers and ST.
        {InputEncoding::Latin1,
         "\x9b"
         "A",
         {key(Key::Up)}},
        {InputEncoding::Latin1,
         "\x8f"
         "P",
         {key(Key::F1)}},
        {InputEncoding::Latin1,
         "\x9d"
         "11;rgb:1/2/3\x9c"
         "5",
         {key('5')}},
        {InputEncoding::Latin1,
         "\x90"
         "1$r0m\x1b\\"
         "5",
         {key('5')}},
        {InputEncoding::Latin1,
         "\x9d"
         "2;\xfc\x9c"
         "5",
         {key('5')}},
        // In the PC's code page they are its letters: 0x9B is the cent sign, 0x9D the yen.
        {InputEncoding::CodePage437, "\x9b\x9c\x9d\x90", {key(0x9B), key(0x9C), key(0x9D), key(0x90)}},
    };
    for (const EightBitCase& c : cases) {
        const char* name = c.encoding == InputEncoding::Latin1 ? "Latin-1" : "CP437";
        expectEvents(parse({c.bytes}, c.encoding), c.expected, c.bytes, name);
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes.push_back(std::string_view(c.bytes).substr(i, 1));
        expectEvents(parse(bytes, c.encoding), c.expected, c.bytes, name);
    }
}

}  // namespace
}  // namespace calward::platform

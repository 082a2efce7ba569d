#include "platform/key_parser.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/key_codes.hpp"

namespace calward::platform {
namespace {
// Longer than any sequence a terminal sends for a key or a click.
constexpr std::size_t LongestSequence = 64;
// Longer than any answer a terminal gives to a query (a colour, a setting, a name).
constexpr std::size_t LongestControlString = 1024;

constexpr char Bell = 0x07;
constexpr char Cancel = 0x18;  // CAN and SUB end a control string unfinished
constexpr char Substitute = 0x1A;
constexpr char Escape = 0x1B;
// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM): the terminal's answers to queries.
bool opensControlString(char second) { return second == ']' || second == 'P' || second == '_' || second == '^'; }

using Byte = unsigned char;

// The same introducers as single C1 controls, which a terminal in 8-bit mode sends raw or, in a
// UTF-8 locale, as U+0080..U+009F (C2 80..C2 9F).
constexpr Byte C1Csi = 0x9B;
constexpr Byte C1Ss3 = 0x8F;
constexpr Byte C1Dcs = 0x90;
constexpr Byte C1Osc = 0x9D;
constexpr Byte C1Pm = 0x9E;
constexpr Byte C1Apc = 0x9F;
constexpr Byte C1StringTerminator = 0x9C;
constexpr Byte Utf8C1Lead = 0xC2;
bool isC1(Byte b) { return b >= 0x80 && b <= 0x9F; }
bool isUtf8Continuation(Byte b) { return (b & 0xC0) == 0x80; }
std::size_t utf8Length(Byte lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

Byte at(std::string_view bytes, std::size_t i) { return static_cast<Byte>(bytes[i]); }

bool isParameter(Byte b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(Byte b) { return b >= 0x20 && b <= 0x2F; }
bool isFinal(Byte b) { return b >= 0x40 && b <= 0x7E; }
bool isLetter(Byte b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

InputEvent keyEvent(KeyCode code) { return InputEvent{InputEvent::Kind::Key, code, 0, 0}; }
InputEvent clickEvent(int row, int column) { return InputEvent{InputEvent::Kind::Click, 0, row, column}; }

// Numbers of a CSI parameter string; an empty field is 0 (the default).
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values(1, 0);
    for (char c : parameters) {
        if (c == ';' || c == ':') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9' && values.back() < 100000) {
            values.back() = values.back() * 10 + (c - '0');
        }
    }
    return values;
}

std::optional<KeyCode> tildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return Key::Home;
        case 2: return Key::Insert;
        case 3: return Key::Delete;
        case 4:
        case 8: return Key::End;
        case 5: return Key::PageUp;
        case 6: return Key::PageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return Key::function(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return Key::function(number - 11);
        case 23:
        case 24: return Key::function(number - 12);
        default: return std::nullopt;
    }
}

// Final bytes shared by CSI and SS3 forms (modifier parameters are ignored).
std::optional<KeyCode> cursorKey(Byte final) {
    switch (final) {
        case 'A': return Key::Up;
        case 'B': return Key::Down;
        case 'C': return Key::Right;
        case 'D': return Key::Left;
        case 'H': return Key::Home;
        case 'F': return Key::End;
        case 'P': return Key::function(1);
        case 'Q': return Key::function(2);
        case 'R': return Key::function(3);
        case 'S': return Key::function(4);
        default: return std::nullopt;
    }
}

// A press of the left button, with or without Shift, Alt or Ctrl (no motion, no wheel).
bool isLeftPress(int button) { return (button & ~(4 | 8 | 16)) == 0; }

// A terminal that sends Alt as the eighth bit (xterm with eightBitInput and metaSendsEscape
// off, the Linux console in meta-bit mode) turns Alt+I into 0x80|'i', which is U+00E9 in a
// UTF-8 locale and the byte 0xE9 in an 8-bit one. Those letters are Alt+letter here: nothing
// the screens take is typed with them.
std::optional<KeyCode> highBitAlt(char32_t character) {
    if (character < 0x80 || character > 0xFF) return std::nullopt;
    char32_t letter = character & 0x7Fu;
    if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return Key::alt(static_cast<char>(letter));
}
}  // namespace

void KeyParser::feed(std::string_view bytes) { buffer_.append(bytes); }

void KeyParser::clear() {
    buffer_.clear();
    afterCarriageReturn_ = false;
    skipping_ = false;
}

int escapeDelayMilliseconds(int lineBaud) {
    if (lineBaud <= 0) return KeyParser::EscapeDelayMilliseconds;
    // Measured through a pseudo terminal, 25 ms keeps a sequence whole when its bytes come at
    // 9600 or 1200 baud, or with the ESC alone 16 ms ahead of the rest; it splits at 300 baud.
    // A serial line can hold the byte after the ESC back further: a USB adapter's latency
    // timer (16 ms by default) and a UART's receive FIFO, which hands bytes over after four
    // character times of silence. Those come on top, so no speed splits an arrow or F1.
    const int fourCharacters = (4 * 10 * 1000 + lineBaud - 1) / lineBaud;  // 10 bits a character
    return KeyParser::EscapeDelayMilliseconds + 16 + fourCharacters;
}

int KeyParser::settleMilliseconds() const {
    // ESC O and ESC P alone are Alt+O and Alt+P, unless the rest of a sequence follows at once.
    bool ambiguous = buffer_ == "\x1b" || buffer_ == "\x1bO" || buffer_ == "\x1bP";
    // The rest of a longer sequence never gets less time than a lone ESC.
    return ambiguous ? escapeDelay_ : std::max(SequenceDelayMilliseconds, escapeDelay_);
}

std::optional<InputEvent> KeyParser::next() {
    std::size_t used = 0;
    std::optional<InputEvent> result;
    while (used < buffer_.size() && !result) {
        std::string_view rest = std::string_view(buffer_).substr(used);
        if (skipping_ && skipPhase_ == SkipPhase::ControlString) {
            const StringEnd end = findStringEnd(rest, 0);
            used += end.at;
            // Not found: what follows `at` (an ESC, a part of a character) waits for its next byte.
            if (!end.found) break;
            used += end.length;
            skipping_ = false;
            continue;
        }
        if (skipping_) {
            // The rest of a dropped sequence ends where decoding it whole would have ended it.
            Byte b = at(rest, 0);
            if (isParameter(b) && skipPhase_ != SkipPhase::CsiIntermediates) {
                ++used;
                continue;
            }
            if (isIntermediate(b) && skipPhase_ != SkipPhase::Ss3Parameters) {
                skipPhase_ = SkipPhase::CsiIntermediates;
                ++used;
                continue;
            }
            skipping_ = false;
            if (isFinal(b)) ++used;
            continue;
        }
        Step step = decode(rest);
        if (step.outcome == Outcome::Incomplete) {
            const Introducer introducer = introducerAt(rest);
            const bool controlString = introducer.what == Introduces::ControlString;
            if (rest.size() < (controlString ? LongestControlString : LongestSequence)) break;
            if (controlString) {
                // Dropped from here to its end, which the skipping finds.
                used += introducer.length;
                skipping_ = true;
                skipPhase_ = SkipPhase::ControlString;
                afterCarriageReturn_ = false;
                continue;
            }
            // Nothing real is this long: drop it and whatever is left of it.
            skipPhase_ = introducer.what == Introduces::Ss3           ? SkipPhase::Ss3Parameters
                         : isIntermediate(at(rest, rest.size() - 1)) ? SkipPhase::CsiIntermediates
                                                                     : SkipPhase::CsiParameters;
            used = buffer_.size();
            skipping_ = true;
            afterCarriageReturn_ = false;
            break;
        }
        // The same length is dropped when the whole sequence came in one read.
        if (step.length > LongestSequence) step.outcome = Outcome::Swallowed;
        used += step.length;
        bool carriageReturn = step.length == 1 && rest[0] == '\r';
        bool lineFeed = step.length == 1 && rest[0] == '\n';
        if (step.outcome == Outcome::Event && !(lineFeed && afterCarriageReturn_)) result = step.event;
        afterCarriageReturn_ = carriageReturn;
    }
    buffer_.erase(0, used);
    return result;
}

std::optional<InputEvent> KeyParser::expire() {
    std::optional<InputEvent> result;
    const bool inControlString = skipping_ && skipPhase_ == SkipPhase::ControlString;
    if (buffer_ == "\x1b" && !inControlString) result = keyEvent(Key::Escape);
    if (buffer_ == "\x1bO") result = keyEvent(Key::alt('O'));
    if (buffer_ == "\x1bP") result = keyEvent(Key::alt('P'));
    if (!buffer_.empty()) afterCarriageReturn_ = false;
    buffer_.clear();
    skipping_ = false;  // what comes after a pause is new input, not the rest of a flood
    return result;
}

KeyParser::Introducer KeyParser::introducerAt(std::string_view bytes) const {
    const Byte b = at(bytes, 0);
    if (b == Escape) {
        if (bytes.size() < 2) return {};
        const Byte second = at(bytes, 1);
        if (second == '[') return {Introduces::Csi, 2};
        if (second == 'O') return {Introduces::Ss3, 2};
        if (opensControlString(static_cast<char>(second))) return {Introduces::ControlString, 2};
        return {};
    }
    // In the PC's own code page these bytes are letters (0x9B is the cent sign).
    if (encoding_ == InputEncoding::CodePage437) return {};
    Byte code = 0;
    std::size_t length = 0;
    if (isC1(b)) {
        code = b;
        length = 1;
    } else if (encoding_ == InputEncoding::Utf8 && b == Utf8C1Lead && bytes.size() >= 2 && isC1(at(bytes, 1))) {
        code = at(bytes, 1);
        length = 2;
    } else {
        return {};
    }
    switch (code) {
        case C1Csi: return {Introduces::Csi, length};
        case C1Ss3: return {Introduces::Ss3, length};
        case C1Dcs:
        case C1Osc:
        case C1Pm:
        case C1Apc: return {Introduces::ControlString, length};
        default: return {Introduces::OtherControl, length};  // a stray ST among them
    }
}

KeyParser::Step KeyParser::decode(std::string_view bytes) const {
    const Introducer introducer = introducerAt(bytes);
    switch (introducer.what) {
        case Introduces::Csi: return decodeCsi(bytes, introducer.length);
        case Introduces::Ss3: return decodeSs3(bytes, introducer.length);
        case Introduces::ControlString: return decodeControlString(bytes, introducer.length);
        case Introduces::OtherControl: return {Outcome::Swallowed, introducer.length};
        case Introduces::Nothing: break;
    }
    Byte b = at(bytes, 0);
    if (b == 0x1B) {
        if (bytes.size() < 2) return {Outcome::Incomplete};
        Byte second = at(bytes, 1);
        if (second == 0x1B || second >= 0x80) return {Outcome::Event, 1, keyEvent(Key::Escape)};
        if (isLetter(second)) {
            char upper = static_cast<char>(second >= 'a' ? second - 'a' + 'A' : second);
            return {Outcome::Event, 2, keyEvent(Key::alt(upper))};
        }
        return {Outcome::Swallowed, 2};  // Alt with a key that has no code
    }
    switch (b) {
        case '\r':
        case '\n': return {Outcome::Event, 1, keyEvent(Key::Enter)};
        case 0x08:
        case 0x7F: return {Outcome::Event, 1, keyEvent(Key::Backspace)};
        case '\t': return {Outcome::Event, 1, keyEvent(Key::Tab)};
        // They reach us as bytes only where the terminal sends us no signals for them.
        case 0x03:
        case 0x1C: return {Outcome::Event, 1, keyEvent(Key::Interrupt)};
        case 0x0C: return {Outcome::Event, 1, keyEvent(Key::Redraw)};
        default: break;
    }
    if (b < 0x20) return {Outcome::Swallowed, 1};
    if (b < 0x7F) return {Outcome::Event, 1, keyEvent(static_cast<KeyCode>(b))};
    return decodeCharacter(bytes);
}

// `start`: the first byte after the introducer.
KeyParser::Step KeyParser::decodeCsi(std::string_view bytes, std::size_t start) const {
    if (bytes.size() <= start) return {Outcome::Incomplete};
    if (at(bytes, start) == '[') {
        // The Linux console's F1..F5: ESC [ [ A .. E.
        if (bytes.size() <= start + 1) return {Outcome::Incomplete};
        Byte key = at(bytes, start + 1);
        if (!isFinal(key)) return {Outcome::Swallowed, start + 1};
        if (key >= 'A' && key <= 'E') return {Outcome::Event, start + 2, keyEvent(Key::function(key - 'A' + 1))};
        return {Outcome::Swallowed, start + 2};
    }
    std::size_t i = start;
    while (i < bytes.size() && isParameter(at(bytes, i))) ++i;
    std::size_t parametersEnd = i;
    while (i < bytes.size() && isIntermediate(at(bytes, i))) ++i;
    if (i >= bytes.size()) return {Outcome::Incomplete};
    Byte final = at(bytes, i);
    // A byte that cannot belong to the sequence cuts it short; it is read on its own.
    if (!isFinal(final)) return {Outcome::Swallowed, i};
    std::size_t length = i + 1;
    std::string_view parameters = bytes.substr(start, parametersEnd - start);
    bool intermediates = parametersEnd != i;

    if (!parameters.empty() && parameters[0] == '<') {
        // xterm SGR mouse report: CSI < button ; column ; row M (press) or m (release).
        std::vector<int> fields = numbers(parameters.substr(1));
        if (final == 'M' && !intermediates && fields.size() == 3 && isLeftPress(fields[0])) {
            return {Outcome::Event, length, clickEvent(fields[2], fields[1])};
        }
        return {Outcome::Swallowed, length};
    }
    if (final == 'M' && parameters.empty() && !intermediates) {
        // The older report: CSI M and three bytes, each its value plus 32.
        if (bytes.size() < length + 3) return {Outcome::Incomplete};
        int button = at(bytes, length) - 32;
        int column = at(bytes, length + 1) - 32;
        int row = at(bytes, length + 2) - 32;
        if (button >= 0 && isLeftPress(button) && row > 0 && column > 0) {
            return {Outcome::Event, length + 3, clickEvent(row, column)};
        }
        return {Outcome::Swallowed, length + 3};
    }
    bool privateForm = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
    if (privateForm || intermediates) return {Outcome::Swallowed, length};
    if (final == 'Z') return {Outcome::Event, length, keyEvent(Key::ShiftTab)};
    if (final == '~') {
        std::optional<KeyCode> key = tildeKey(numbers(parameters)[0]);
        if (key) return {Outcome::Event, length, keyEvent(*key)};
        return {Outcome::Swallowed, length};
    }
    if (std::optional<KeyCode> key = cursorKey(final)) return {Outcome::Event, length, keyEvent(*key)};
    return {Outcome::Swallowed, length};
}

// Read whole and dropped, up to BEL or ST; any other ESC ends it and starts anew.
KeyParser::Step KeyParser::decodeControlString(std::string_view bytes, std::size_t start) const {
    const StringEnd end = findStringEnd(bytes, start);
    if (!end.found) return {Outcome::Incomplete};
    return {Outcome::Swallowed, end.at + end.length};
}

// The ends: BEL, CAN, SUB, ESC \\ and the 8-bit ST, raw or encoded. In UTF-8 the bytes of a
// character (C3 9C is U+00DC) are never taken for a raw ST.
KeyParser::StringEnd KeyParser::findStringEnd(std::string_view bytes, std::size_t from) const {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        const Byte b = at(bytes, i);
        if (b == Bell || b == Cancel || b == Substitute) return {true, i, 1};
        if (b == Escape) {
            if (i + 1 >= bytes.size()) return {false, i};
            return {true, i, at(bytes, i + 1) == '\\' ? 2u : 0u};
        }
        if (b < 0x80 || encoding_ == InputEncoding::CodePage437) continue;
        if (encoding_ == InputEncoding::Latin1 || isUtf8Continuation(b)) {
            if (b == C1StringTerminator) return {true, i, 1};
            continue;
        }
        if (i + 1 >= bytes.size()) return {false, i};
        if (b == Utf8C1Lead && at(bytes, i + 1) == C1StringTerminator) return {true, i, 2};
        std::size_t next = i + 1;
        while (next < i + utf8Length(b) && next < bytes.size() && isUtf8Continuation(at(bytes, next))) ++next;
        if (next == bytes.size() && next < i + utf8Length(b)) return {false, i};
        i = next - 1;
    }
    return {false, bytes.size()};
}

KeyParser::Step KeyParser::decodeSs3(std::string_view bytes, std::size_t start) const {
    if (bytes.size() <= start) return {Outcome::Incomplete};
    std::size_t i = start;
    while (i < bytes.size() && isParameter(at(bytes, i))) ++i;
    if (i >= bytes.size()) return {Outcome::Incomplete};
    Byte final = at(bytes, i);
    if (!isFinal(final)) {
        // Not a sequence after all: ESC O was Alt+O typed just before this byte.
        if (i == start && at(bytes, 0) == Escape) return {Outcome::Event, 2, keyEvent(Key::alt('O'))};
        return {Outcome::Swallowed, i};
    }
    std::size_t length = i + 1;
    if (std::optional<KeyCode> key = cursorKey(final)) return {Outcome::Event, length, keyEvent(*key)};
    // The keypad in application mode (never with modifiers).
    if (i != start) return {Outcome::Swallowed, length};
    constexpr std::string_view KeypadFinals = "MjklmnopqrstuvwxyX";
    constexpr std::string_view KeypadKeys = "\r*+,-./0123456789=";
    std::size_t k = KeypadFinals.find(static_cast<char>(final));
    if (k == std::string_view::npos) return {Outcome::Swallowed, length};
    if (KeypadKeys[k] == '\r') return {Outcome::Event, length, keyEvent(Key::Enter)};
    return {Outcome::Event, length, keyEvent(static_cast<KeyCode>(KeypadKeys[k]))};
}

KeyParser::Step KeyParser::decodeCharacter(std::string_view bytes) const {
    Byte lead = at(bytes, 0);
    if (encoding_ == InputEncoding::CodePage437) return {Outcome::Event, 1, keyEvent(highBitAlt(lead).value_or(lead))};
    auto mapped = [](char32_t codePoint, std::size_t length) -> Step {
        if (std::optional<KeyCode> alt = highBitAlt(codePoint)) return {Outcome::Event, length, keyEvent(*alt)};
        std::optional<std::uint8_t> byte = unicodeToCp437(codePoint);
        if (!byte) return {Outcome::Swallowed, length};
        return {Outcome::Event, length, keyEvent(*byte)};
    };
    if (encoding_ == InputEncoding::Latin1) return mapped(lead, 1);

    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {Outcome::Swallowed, 1};  // a stray continuation byte or an impossible lead
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {Outcome::Incomplete};
        Byte b = at(bytes, i);
        if ((b & 0xC0) != 0x80) return {Outcome::Swallowed, i};
        codePoint = (codePoint << 6) | (b & 0x3Fu);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {Outcome::Swallowed, length};
    }
    return mapped(codePoint, length);
}

}  // namespace calward::platform

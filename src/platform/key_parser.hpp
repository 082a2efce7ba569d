// Decodes the bytes a terminal sends into the PC key codes and left clicks (Alt as an ESC prefix
// or as the eighth bit of a letter); the terminal's answers to queries (OSC, DCS, APC, PM
// strings) are read whole and dropped. Sequences come with 7-bit introducers (ESC [) or 8-bit
// ones (CSI, raw or UTF-8 encoded), except where the bytes are the PC's own code page. Keeps a
// partial sequence across reads; a lone ESC is settled by the caller's timeout (expire).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

// How the terminal sends characters beyond ASCII.
enum class InputEncoding {
    Utf8,
    Latin1,       // one byte each, ISO 8859-1
    CodePage437,  // one byte each, already the PC's own code
};

// How long a lone ESC waits for the rest of a sequence: 25 ms, and on a serial line (lineBaud
// its speed; 0 for anything else) also what the line and its adapter can hold a byte back.
int escapeDelayMilliseconds(int lineBaud);

class KeyParser {
public:
    explicit KeyParser(InputEncoding encoding = InputEncoding::Utf8) : encoding_(encoding) {}

    void feed(std::string_view bytes);
    // The next complete key or click; nothing while the buffer is empty or holds only the
    // start of a sequence. Unknown sequences and stray bytes are dropped whole on the way.
    std::optional<InputEvent> next();
    // The buffer holds the start of a sequence: more bytes or a pause will settle it.
    bool waitingForMore() const { return !buffer_.empty() || skipping_; }
    // How long a quiet terminal leaves an unfinished sequence before expire() settles it.
    int settleMilliseconds() const;
    // Nothing more came: a lone ESC is Escape, ESC O and ESC P are Alt+O and Alt+P, anything
    // else unfinished goes (the start of a terminal's answer too).
    std::optional<InputEvent> expire();
    void clear();
    // The lone ESC's wait for the terminal's line (escapeDelayMilliseconds).
    void setEscapeDelay(int milliseconds) { escapeDelay_ = milliseconds; }

    static constexpr int EscapeDelayMilliseconds = 25;
    static constexpr int SequenceDelayMilliseconds = 200;

private:
    enum class Outcome { Event, Swallowed, Incomplete };
    struct Step {
        Outcome outcome = Outcome::Swallowed;
        std::size_t length = 1;
        InputEvent event{};
    };
    // What the bytes at the front introduce, in either form; `length` is the introducer's.
    enum class Introduces { Nothing, Csi, Ss3, ControlString, OtherControl };
    struct Introducer {
        Introduces what = Introduces::Nothing;
        std::size_t length = 0;
    };
    // Where a control string ends: `found` with the end at `at`, `length` bytes long (0: an ESC
    // that starts something new); else the bytes before `at` are the string's.
    struct StringEnd {
        bool found = false;
        std::size_t at = 0;
        std::size_t length = 0;
    };
    Introducer introducerAt(std::string_view bytes) const;
    StringEnd findStringEnd(std::string_view bytes, std::size_t from) const;
    Step decode(std::string_view bytes) const;
    Step decodeCsi(std::string_view bytes, std::size_t start) const;
    Step decodeSs3(std::string_view bytes, std::size_t start) const;
    Step decodeControlString(std::string_view bytes, std::size_t start) const;
    Step decodeCharacter(std::string_view bytes) const;

    InputEncoding encoding_;
    int escapeDelay_ = EscapeDelayMilliseconds;
    std::string buffer_;
    bool afterCarriageReturn_ = false;  // an LF right after a CR is the same Enter
    bool skipping_ = false;             // inside an over-long sequence, dropped up to its end
    enum class SkipPhase { CsiParameters, CsiIntermediates, Ss3Parameters, ControlString };
    SkipPhase skipPhase_ = SkipPhase::CsiParameters;  // where in that sequence the drop began
};

}  // namespace calward::platform

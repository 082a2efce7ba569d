// The control sequences sent to a terminal, by name: each knows its bytes, and so its size, and
// what a draw would cost is the size of the sequences it would send.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace calward::platform::sequences {

// Fixed sequences joined at compile time, for the ones sent together (a signal handler may send
// only what was made beforehand).
template <const std::string_view&... Parts>
struct Joined {
    static constexpr std::array<char, (Parts.size() + ... + 0)> bytes = [] {
        std::array<char, (Parts.size() + ... + 0)> all{};
        std::size_t at = 0;
        ((std::copy(Parts.begin(), Parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += Parts.size()),
         ...);
        return all;
    }();
    static constexpr std::string_view value{bytes.data(), bytes.size()};
};

inline constexpr std::string_view Csi = "\x1b[";
inline constexpr char SgrEnd = 'm';

inline constexpr std::string_view AlternateScreenOn = "\x1b[?1049h";
inline constexpr std::string_view AlternateScreenOff = "\x1b[?1049l";
inline constexpr std::string_view AutowrapOff = "\x1b[?7l";
inline constexpr std::string_view AutowrapOn = "\x1b[?7h";
inline constexpr std::string_view CursorHidden = "\x1b[?25l";
inline constexpr std::string_view CursorShown = "\x1b[?25h";
inline constexpr std::string_view MouseButtonsOn = "\x1b[?1000h";
inline constexpr std::string_view MouseButtonsOff = "\x1b[?1000l";
inline constexpr std::string_view MouseSgrOn = "\x1b[?1006h";
inline constexpr std::string_view MouseSgrOff = "\x1b[?1006l";
inline constexpr std::string_view SgrReset = "\x1b[0m";
inline constexpr std::string_view EraseDisplay = "\x1b[2J";   // ED 2
inline constexpr std::string_view EraseToLineEnd = "\x1b[K";  // EL
inline constexpr std::string_view EraseLine = "\x1b[2K";      // EL 2: the whole row
// Column 1 of a row further down than any terminal is tall: the cursor stops at the last row.
inline constexpr std::string_view LastRowStart = "\x1b[999;1H";
inline constexpr std::string_view CursorHome = "\x1b[H";
inline constexpr std::string_view LineDrawingSet = "\x1b(0";  // G0 is DEC special graphics
inline constexpr std::string_view AsciiSet = "\x1b(B";
inline constexpr std::string_view Index =
    "\x1b"
    "D";  // IND: a row down, same column
inline constexpr std::string_view NextLine =
    "\x1b"
    "E";  // NEL: the start of the next row
inline constexpr std::string_view ReverseIndex =
    "\x1b"
    "M";  // RI: a row up, same column
inline constexpr std::string_view CarriageReturn = "\r";
inline constexpr std::string_view Backspace = "\b";
// CAN ends whatever sequence a write cut short left open.
inline constexpr std::string_view Cancel = "\x18";

// What every draw of a whole screen needs: no autowrap, so that the last cell cannot scroll, and
// no cursor flying over the cells being drawn.
inline constexpr std::string_view DrawingModes = Joined<AutowrapOff, CursorHidden>::value;
inline constexpr std::string_view EnterFullScreen = Joined<AlternateScreenOn, DrawingModes>::value;
inline constexpr std::string_view MouseOn = Joined<MouseButtonsOn, MouseSgrOn>::value;
inline constexpr std::string_view MouseOff = Joined<MouseSgrOff, MouseButtonsOff>::value;
// SGR reset, autowrap on, cursor shown; the screen is cleared before the main screen comes back,
// so that a terminal without an alternate screen (the Linux console) is left clean.
inline constexpr std::string_view LeaveFullScreen =
    Joined<AsciiSet, SgrReset, AutowrapOn, CursorShown, EraseDisplay, CursorHome, AlternateScreenOff>::value;

constexpr std::size_t digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// A number written in decimal, as the parameters of a sequence are.
template <typename Out>
void appendNumber(Out& out, int value) {
    std::array<char, 12> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    out += std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
}

// The sequences with a count, CSI n final; a count of 1 is the default and left out.
enum class Counted : char {
    CursorUp = 'A',         // CUU
    CursorDown = 'B',       // CUD
    CursorForward = 'C',    // CUF
    CursorBack = 'D',       // CUB
    EraseCharacters = 'X',  // ECH: blanks cells from the cursor, which stays
    RepeatCharacter = 'b',  // REP: the glyph just written again
};

struct CountedSequence {
    Counted what;
    int count = 1;

    constexpr std::size_t size() const { return Csi.size() + (count == 1 ? 0 : digits(count)) + 1; }
    template <typename Out>
    void appendTo(Out& out) const {
        out += Csi;
        if (count != 1) appendNumber(out, count);
        out += static_cast<char>(what);
    }
};

// CUP: the cursor to row, column (1-based); the defaults of 1 left out.
struct CursorPosition {
    int row = 1;
    int column = 1;

    constexpr std::size_t size() const {
        std::size_t size = Csi.size() + 1;
        if (row != 1 || column != 1) size += digits(row);
        if (column != 1) size += 1 + digits(column);
        return size;
    }
    template <typename Out>
    void appendTo(Out& out) const {
        out += Csi;
        if (row != 1 || column != 1) appendNumber(out, row);
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
        out += 'H';
    }
};

// SGR: its parameters are texts that stay (digits made once), so that neither the heap nor a
// formatting of numbers is needed to weigh one. The longest has seven:
// ESC [ 0;38;2;r;g;b;48;2;r;g;b;22;24;25;27 m is a reset, two colours and four attributes.
class SgrSequence {
public:
    void field(std::string_view text) {
        if (count_ == fields_.size()) return;
        if (count_ > 0) ++size_;  // the separator
        fields_[count_++] = text;
        size_ += text.size();
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_ == 0 ? 0 : Csi.size() + size_ + 1; }
    template <typename Out>
    void appendTo(Out& out) const {
        if (count_ == 0) return;
        out += Csi;
        for (std::size_t i = 0; i < count_; ++i) {
            if (i > 0) out += ';';
            out += fields_[i];
        }
        out += SgrEnd;
    }

private:
    static constexpr std::size_t MostFields = 7;
    std::array<std::string_view, MostFields> fields_{};
    std::size_t count_ = 0;
    std::size_t size_ = 0;
};

}  // namespace calward::platform::sequences

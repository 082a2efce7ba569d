// A small model of an ANSI terminal, just enough to replay what the renderer and the
// terminal backend send and to see what a real terminal would then show.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calward::testing {

// Bytes enter through feed, which queues them and lets step consume one item at a time. An item
// moves the cursor, switches a mode, changes the pen, or writes cells through put and erase. The
// pen is shared state: SGR sequences alter it and put copies it into the cell, so a cell keeps the
// look it had when it was drawn. Input outside the modelled set does not stop the replay but adds
// a line to faults, which a test can check together with the cells and the public mode fields.
// Rows and columns count from 1 throughout.
struct VtPen {
    // -1: the terminal's own default colour. 0..15: an indexed colour (90-97 as 8..15).
    // 0x1000000 + RGB: a 24-bit colour.
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const VtPen&, const VtPen&) = default;
};

// Equality includes written, so a space left by a full clear differs from a space that was typed
// or erased in the same colours.
struct VtCell {
    char32_t character = ' ';
    VtPen pen;
    bool written = false;  // anything but the erase of a clear
    friend bool operator==(const VtCell&, const VtCell&) = default;
};

// Characters of the DEC line-drawing set are stored as this base plus their ASCII code, but for
// the single-line box pieces, which every terminal shows as the Unicode box drawing characters.
constexpr char32_t DecGraphicsBase = 0xF000;

// Codes without a box piece land in Unicode's private use area, for example 'a' (0x61) as 0xF061,
// so they cannot be mistaken for the plain letter.
inline char32_t decGraphicsShown(char32_t code) {
    switch (code) {
        case 'q': return U'\u2500';
        case 'x': return U'\u2502';
        case 'l': return U'\u250C';
        case 'k': return U'\u2510';
        case 'm': return U'\u2514';
        case 'j': return U'\u2518';
        case 't': return U'\u251C';
        case 'u': return U'\u2524';
        case 'w': return U'\u252C';
        case 'v': return U'\u2534';
        case 'n': return U'\u253C';
        default: return DecGraphicsBase + code;
    }
}

class VtScreen {
public:
    VtScreen(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    const VtCell& at(int row, int column) const {
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = true;
    bool autowrap = true;
    bool alternateScreen = false;
    bool mouseButtons = false;  // ?1000
    bool mouseSgr = false;      // ?1006
    bool decGraphics = false;
    VtPen pen;
    // Faults seen on the way: raw control bytes, a default colour, a write that could scroll.
    std::vector<std::string> faults;
    int bells = 0;
    bool expectColours = true;  // a monochrome terminal gets none
    // Erases take the pen's background; GNU screen's (without defbce) the default colours.
    bool backgroundColourErase = true;

    // A sequence may be split over calls: "ESC[3" alone changes nothing and stays in pending_, and
    // a following "1m" completes it and sets foreground 1.
    void feed(std::string_view bytes) {
        pending_.append(bytes);
        std::size_t i = 0;
        while (i < pending_.size()) {
            std::size_t used = step(std::string_view(pending_).substr(i));
            if (used == 0) break;  // an unfinished sequence: wait for more
            i += used;
        }
        // Removed once after the loop, so that i stays a valid offset while the items are read;
        // only an unfinished tail remains.
        pending_.erase(0, i);
    }

    std::u32string rowText(int row) const {
        std::u32string text;
        for (int c = 1; c <= columns_; ++c) text.push_back(at(row, c).character);
        return text;
    }

private:
    VtCell& cell(int row, int column) { return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))]; }

    void put(char32_t character) {
        if (cursorColumn > columns_) cursorColumn = columns_;
        if (autowrap && cursorColumn == columns_ && cursorRow == rows_)
            faults.push_back("write at the last cell with autowrap on");
        VtCell& target = cell(cursorRow, cursorColumn);
        // Terminals differ in what else the set replaces (0 is a block on the Linux console, in
        // tmux and GNU screen) and in what they do with UTF-8 in it: only its pieces and the blank.
        if (decGraphics && character != ' ' && (character < 0x5F || character > 0x7E))
            faults.push_back("a character the line-drawing set does not hold, written in it");
        if (decGraphics && character >= 0x5F && character <= 0x7E) character = decGraphicsShown(character);
        target = {character, pen, true};
        if (expectColours && (pen.foreground == -1 || pen.background == -1))
            faults.push_back("cell drawn in a default colour");
        if (cursorColumn < columns_) ++cursorColumn;
    }

    // An erase (EL, ECH) blanks in the pen's colours only, as libvterm and xterm do: a blank
    // that needs bold, blink or reverse is wrong when erased.
    void erase(int first, int last) {
        const VtPen blank = backgroundColourErase ? VtPen{pen.foreground, pen.background} : VtPen{};
        for (int c = first; c <= last; ++c) cell(cursorRow, c) = {' ', blank, true};
        lastCharacter_.reset();
    }

    // An empty field counts as 0, so "1;;5" gives 1, 0, 5, while an empty string gives no values
    // and leaves the default to the caller.
    static std::vector<int> numbers(std::string_view parameters) {
        std::vector<int> values;
        if (parameters.empty()) return values;
        values.push_back(0);
        for (char c : parameters) {
            if (c == ';') {
                values.push_back(0);
            } else if (c >= '0' && c <= '9') {
                values.back() = values.back() * 10 + (c - '0');
            }
        }
        return values;
    }

    void selectGraphicRendition(const std::vector<int>& values) {
        if (values.empty()) {
            pen = VtPen{};
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            int v = values[i];
            if (v == 0) {
                pen = VtPen{};
            } else if (v == 1) {
                pen.bold = true;
            } else if (v == 22) {
                pen.bold = false;
            } else if (v == 5) {
                pen.blink = true;
            } else if (v == 25) {
                pen.blink = false;
            } else if (v == 4) {
                pen.underline = true;
            } else if (v == 24) {
                pen.underline = false;
            } else if (v == 7) {
                pen.reverse = true;
            } else if (v == 27) {
                pen.reverse = false;
            } else if (v >= 30 && v <= 37) {
                pen.foreground = v - 30;
            } else if (v >= 90 && v <= 97) {
                pen.foreground = v - 90 + 8;
            } else if (v >= 40 && v <= 47) {
                pen.background = v - 40;
            } else if (v >= 100 && v <= 107) {
                pen.background = v - 100 + 8;
            } else if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2) {
                // The added base keeps 24-bit black (0x1000000) apart from indexed colour 0.
                // 38;2;255;128;0 becomes 0x1FF8000.
                int rgb = 0x1000000 + (values[i + 2] << 16) + (values[i + 3] << 8) + values[i + 4];
                (v == 38 ? pen.foreground : pen.background) = rgb;
                // Together with the loop's own step this passes all five values; otherwise the
                // colour components would be read as SGR codes.
                i += 4;
            } else {
                // A 38 or 48 that is cut short or not followed by 2 also ends here, as do 39 and
                // 49, the return to a default colour.
                faults.push_back("unexpected SGR " + std::to_string(v));
            }
        }
    }

    void privateMode(int mode, bool on) {
        switch (mode) {
            case 7: autowrap = on; break;
            case 25: cursorVisible = on; break;
            // Only the flag changes: there is one cell buffer, which is neither swapped nor
            // cleared.
            case 1049: alternateScreen = on; break;
            case 1000: mouseButtons = on; break;
            case 1006: mouseSgr = on; break;
            default: faults.push_back("unexpected private mode " + std::to_string(mode));
        }
    }

    void clamp() {
        cursorRow = std::max(1, std::min(cursorRow, rows_));
        cursorColumn = std::max(1, std::min(cursorColumn, columns_));
    }

    // Bytes used by the item at the start, or 0 when it is not complete yet.
    std::size_t step(std::string_view s) {
        auto b = static_cast<unsigned char>(s[0]);
        if (b == 0x1B) {
            if (s.size() < 2) return 0;
            if (s[1] == '(') {
                if (s.size() < 3) return 0;
                decGraphics = s[2] == '0';
                lastCharacter_.reset();
                return 3;
            }
            if (s[1] == 'D' || s[1] == 'E' || s[1] == 'M') {
                // IND and NEL: down a row (NEL to its start), RI: up a row. At the last or
                // first row they would scroll.
                const bool up = s[1] == 'M';
                if (cursorRow == (up ? 1 : rows_)) faults.push_back("a move that scrolls");
                cursorRow = std::max(1, std::min(cursorRow + (up ? -1 : 1), rows_));
                if (s[1] == 'E') cursorColumn = 1;
                lastCharacter_.reset();
                return 2;
            }
            if (s[1] != '[') {
                faults.push_back("unexpected escape");
                return 2;
            }
            std::size_t i = 2;
            while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F)
                ++i;
            if (i >= s.size()) return 0;
            char final = s[i];
            std::string_view parameters = s.substr(2, i - 2);
            bool isPrivate = !parameters.empty() && parameters[0] == '?';
            std::vector<int> values = numbers(isPrivate ? parameters.substr(1) : parameters);
            auto value = [&values](std::size_t n, int fallback) {
                return n < values.size() && values[n] != 0 ? values[n] : fallback;
            };
            if (isPrivate && (final == 'h' || final == 'l')) {
                for (int mode : values) privateMode(mode, final == 'h');
            } else if (final == 'H') {
                cursorRow = value(0, 1);
                cursorColumn = value(1, 1);
                clamp();
            } else if (final == 'A') {
                cursorRow -= value(0, 1);
                clamp();
            } else if (final == 'B') {
                cursorRow += value(0, 1);
                clamp();
            } else if (final == 'C') {
                cursorColumn += value(0, 1);
                clamp();
            } else if (final == 'D') {
                cursorColumn -= value(0, 1);
                clamp();
            } else if (final == 'J' && value(0, 0) == 2) {
                for (VtCell& c : cells_) c = {' ', pen, false};
            } else if (final == 'K' && value(0, 0) == 0) {
                erase(cursorColumn, columns_);
            } else if (final == 'K' && value(0, 0) == 2) {
                erase(1, columns_);
            } else if (final == 'X') {
                erase(cursorColumn, std::min(columns_, cursorColumn + value(0, 1) - 1));
            } else if (final == 'b') {
                if (!lastCharacter_) faults.push_back("REP with no character before it");
                for (int n = value(0, 1); n > 0 && lastCharacter_; --n) put(*lastCharacter_);
            } else if (final == 'm') {
                selectGraphicRendition(values);
            } else {
                faults.push_back(std::string("unexpected sequence final ") + final);
            }
            // REP is trusted only straight after the glyph it repeats.
            if (final != 'b') lastCharacter_.reset();
            return i + 1;
        }
        if (b == '\r') {
            cursorColumn = 1;
            return 1;
        }
        if (b == '\b') {
            cursorColumn = std::max(1, cursorColumn - 1);
            return 1;
        }
        if (b == '\n') {
            if (cursorRow == rows_) faults.push_back("line feed at the last row");
            cursorRow = std::min(cursorRow + 1, rows_);
            return 1;
        }
        if (b == 0x07) {
            ++bells;
            return 1;
        }
        if (b == 0x18) return 1;  // CAN: ends a sequence in progress, shows nothing
        if (b < 0x20 || b == 0x7F) {
            faults.push_back("raw control byte " + std::to_string(b));
            return 1;
        }
        if (b < 0x80) {
            put(b);
            lastCharacter_ = b;
            return 1;
        }
        std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length == 1) {
            faults.push_back("stray UTF-8 byte");
            return 1;
        }
        if (s.size() < length) return 0;
        char32_t c = b & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3Fu);
        put(c);
        lastCharacter_ = c;
        return length;
    }

    int rows_;
    int columns_;
    std::vector<VtCell> cells_;
    std::string pending_;
    std::optional<char32_t> lastCharacter_;  // the glyph REP repeats
};

}  // namespace calward::testing

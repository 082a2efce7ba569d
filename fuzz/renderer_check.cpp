#include "renderer_check.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <vterm.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "platform/cp437.hpp"
#include "support/plain_draw.hpp"

using namespace calward::platform;

namespace {

// The checks are not what is being explored: no coverage tracing in them, for speed.
#define NOT_TRACED __attribute__((no_sanitize("coverage")))

// Whether a byte is one of `set`, by a loop of the check's own (a library search would be traced).
NOT_TRACED bool oneOf(char byte, std::string_view set) {
    for (char member : set) {
        if (member == byte) return true;
    }
    return false;
}

// Which code points below U+10000 are glyphs of code page 437 (all of them are).
NOT_TRACED const std::bitset<0x10000>& cp437Glyphs() {
    static const std::bitset<0x10000> glyphs = [] {
        std::bitset<0x10000> all;
        for (int byte = 0; byte < 256; ++byte) all.set(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
        return all;
    }();
    return glyphs;
}

// The bytes must be the renderer's own: CSI moves, IND, NEL and RI, SGR, erases (ED, EL, ECH),
// REP and private modes, the two character-set switches, CR, LF, BS, printable ASCII, and (UTF-8 profiles only) the UTF-8 form of a
// code page 437 glyph. No other control byte may reach the terminal.
NOT_TRACED void checkBytes(std::string_view out, bool utf8) {
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(out[k]); };
    while (i < out.size()) {
        unsigned char b = byte(i);
        if (b == 0x1B) {
            FUZZ_CHECK(i + 1 < out.size(), "cut escape at %zu", i);
            if (out[i + 1] == '(') {
                FUZZ_CHECK(i + 2 < out.size(), "cut charset switch at %zu", i);
                FUZZ_CHECK(out[i + 2] == '0' || out[i + 2] == 'B', "charset %c", out[i + 2]);
                i += 3;
                continue;
            }
            if (out[i + 1] == 'D' || out[i + 1] == 'E' || out[i + 1] == 'M') {  // IND, NEL, RI
                i += 2;
                continue;
            }
            FUZZ_CHECK(out[i + 1] == '[', "escape %02x", byte(i + 1));
            std::size_t k = i + 2;
            while (k < out.size() && oneOf(out[k], "0123456789;?")) ++k;
            FUZZ_CHECK(k < out.size(), "unfinished CSI");
            FUZZ_CHECK(oneOf(out[k], "HABCDJKXbmhl"), "CSI final %02x", byte(k));
            i = k + 1;
            continue;
        }
        if (b == '\r' || b == '\n' || b == '\b' || (b >= 0x20 && b < 0x7F)) {
            ++i;
            continue;
        }
        FUZZ_CHECK(b >= 0x80, "control byte %02x at %zu", b, i);
        FUZZ_CHECK(utf8, "byte %02x on a narrow terminal", b);
        std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        FUZZ_CHECK(length != 0 && length <= 3, "bad UTF-8 lead %02x", b);
        FUZZ_CHECK(i + length <= out.size(), "cut UTF-8");
        char32_t c = b & (length == 2 ? 0x1Fu : 0x0Fu);
        for (std::size_t k = 1; k < length; ++k) {
            FUZZ_CHECK((byte(i + k) & 0xC0) == 0x80, "bad UTF-8 continuation");
            c = (c << 6) | (byte(i + k) & 0x3Fu);
        }
        FUZZ_CHECK((length == 2 && c >= 0x80) || (length == 3 && c >= 0x800), "overlong UTF-8");
        FUZZ_CHECK(cp437Glyphs().test(c), "U+%04X is no glyph of the code page", static_cast<unsigned>(c));
        i += length;
    }
}

struct VTermDeleter {
    void operator()(VTerm* vt) const { vterm_free(vt); }
};
using VTermPtr = std::unique_ptr<VTerm, VTermDeleter>;

VTermPtr makeTerminal(int rows, int columns, bool utf8) {
    VTermPtr vt(vterm_new(rows, columns));
    vterm_set_utf8(vt.get(), utf8 ? 1 : 0);
    VTermScreen* screen = vterm_obtain_screen(vt.get());
    vterm_screen_reset(screen, 1);
    return vt;
}

// A terminal kept for every run (a new one each run is slow), brought to the size and reset;
// resized only when the size changes, since a resize allocates its screen anew.
void prepare(VTerm* vt, int rows, int columns, bool utf8) {
    int oldRows = 0;
    int oldColumns = 0;
    vterm_get_size(vt, &oldRows, &oldColumns);
    if (oldRows != rows || oldColumns != columns) vterm_set_size(vt, rows, columns);
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    vterm_screen_reset(vterm_obtain_screen(vt), 1);
}

VTerm* terminalFor(int rows, int columns, bool utf8) {
    static VTermPtr vt = makeTerminal(ScreenRows, ScreenColumns, true);
    prepare(vt.get(), rows, columns, utf8);
    return vt.get();
}

NOT_TRACED VTermScreenCell cellAt(VTerm* vt, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(vt), VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

NOT_TRACED char32_t glyphOf(const VTermScreenCell& cell) {
    return cell.chars[0] == 0 ? U' ' : cell.chars[0];  // an erased cell holds nothing
}

NOT_TRACED char32_t shownAt(VTerm* vt, int row, int column) { return glyphOf(cellAt(vt, row, column)); }

// What a colour terminal should hold for a PC attribute: palette indices (or VGA RGB values) and
// the blink and bold flags, written out from the colour rules rather than taken from the renderer.
struct ExpectedPen {
    int foreground = 0;
    int background = 0;
    bool blink = false;
    bool bold = false;
};

constexpr std::array<std::uint32_t, 16> Vga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// PC colours count blue-green-red, ANSI red-green-blue; the bright bit stays.
NOT_TRACED int ansi(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

NOT_TRACED ExpectedPen expectedPen(std::uint8_t attribute, bool blinkMode, ColourModel model) {
    const int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    const bool high = (attribute & 0x80) != 0;
    if (high && !blinkMode) background += 8;
    ExpectedPen pen;
    pen.blink = high && blinkMode;
    if (model == ColourModel::LinuxConsole) {
        pen.foreground = ansi(foreground & 7);
        pen.bold = (foreground & 8) != 0;
        pen.background = ansi(background & 7);
        pen.blink = pen.blink || (background & 8) != 0;
    } else if (model == ColourModel::Truecolor) {
        pen.foreground = static_cast<int>(Vga[static_cast<std::size_t>(foreground)]);
        pen.background = static_cast<int>(Vga[static_cast<std::size_t>(background)]);
    } else {
        pen.foreground = ansi(foreground);
        pen.background = ansi(background);
    }
    return pen;
}

// A colour as a palette index, or as 0xRRGGBB when given as RGB; -1 for the terminal's default.
NOT_TRACED int colourOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// What a terminal shows for each ASCII character in the DEC line-drawing set.
const std::array<char32_t, 128>& decGlyphs() {
    static const std::array<char32_t, 128> glyphs = [] {
        std::array<char32_t, 128> table{};
        VTermPtr vt = makeTerminal(1, 100, false);
        std::string line = "\x1b(0";
        for (int c = 0x20; c < 0x7F; ++c) line.push_back(static_cast<char>(c));
        vterm_input_write(vt.get(), line.data(), line.size());
        for (int c = 0x20; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = shownAt(vt.get(), 1, c - 0x20 + 1);
        return table;
    }();
    return glyphs;
}

NOT_TRACED char32_t expectedGlyph(std::uint8_t character, bool utf8) {
    if (utf8) return cp437ToUnicode(character);
    NarrowGlyph narrow = narrowGlyph(character);
    auto ascii = static_cast<unsigned char>(narrow.character);
    return narrow.decGraphics ? decGlyphs()[ascii] : static_cast<char32_t>(ascii);
}

void fillFrame(Frame& frame, FuzzedDataProvider& provider) {
    frame.cursorRow = provider.ConsumeIntegralInRange(-1, 27);
    frame.cursorColumn = provider.ConsumeIntegralInRange(-1, 82);
    frame.cursorVisible = provider.ConsumeBool();
    frame.blink = provider.ConsumeBool();
}

// What a reader sees of a cell: glyph (erased shows blank), colours and attributes.
NOT_TRACED bool sameCell(VTerm* a, VTerm* b, int row, int column) {
    const VTermScreenCell x = cellAt(a, row, column);
    const VTermScreenCell y = cellAt(b, row, column);
    return glyphOf(x) == glyphOf(y) && colourOf(x.fg, true) == colourOf(y.fg, true) &&
           colourOf(x.bg, false) == colourOf(y.bg, false) && x.attrs.bold == y.attrs.bold &&
           x.attrs.underline == y.attrs.underline && x.attrs.blink == y.attrs.blink &&
           x.attrs.reverse == y.attrs.reverse;
}

// The economical bytes show what the plain draw of every cell shows.
NOT_TRACED void checkSameAsPlain(VTerm* economical, const Frame& next, const TerminalProfile& profile,
                                 TerminalSize real) {
    static VTermPtr plain = makeTerminal(ScreenRows, ScreenColumns, true);
    prepare(plain.get(), real.rows, real.columns, profile.utf8);
    const std::string bytes = calward::testing::plainDraw(next, profile, real);
    vterm_input_write(plain.get(), bytes.data(), bytes.size());
    for (int row = 1; row <= real.rows; ++row) {
        for (int column = 1; column <= real.columns; ++column) {
            FUZZ_CHECK(sameCell(economical, plain.get(), row, column),
                       "profile %d utf8 %d size %dx%d: row %d column %d differs from the plain draw",
                       static_cast<int>(profile.colours), profile.utf8, real.rows, real.columns, row, column);
        }
    }
}

// Replayed on a terminal of that size, the new frame is what shows.
NOT_TRACED void checkReplay(const std::string& first, const std::string& update, const Frame& next,
                            const TerminalProfile& profile, TerminalSize terminalSize) {
    const TerminalSize real = terminalSize.rows <= 0 || terminalSize.columns <= 0 ? TerminalSize{} : terminalSize;
    VTerm* vt = terminalFor(real.rows, real.columns, profile.utf8);
    vterm_input_write(vt, first.data(), first.size());
    vterm_input_write(vt, update.data(), update.size());
    const Viewport viewport = viewportFor(real);
    const std::string_view note = viewport.columns >= static_cast<int>(SizeNote.size()) ? SizeNote : ShortSizeNote;
    for (int terminalRow = 1; terminalRow <= real.rows; ++terminalRow) {
        for (int terminalColumn = 1; terminalColumn <= real.columns; ++terminalColumn) {
            const VTermScreenCell cell = cellAt(vt, terminalRow, terminalColumn);
            // The screen's cell there: a larger terminal shows the screen in its middle.
            const int row = terminalRow - viewport.top;
            const int column = terminalColumn - viewport.left;
            char32_t expected = U' ';
            if (row >= 1 && row <= viewport.rows && column >= 1 && column <= viewport.columns) {
                expected = viewport.shows(row, column)
                               ? expectedGlyph(next.at(row, column).character, profile.utf8)
                               : static_cast<char32_t>(note[static_cast<std::size_t>(column - viewport.noteColumn)]);
            }
            if (profile.colours != ColourModel::Vt100) {
                // Never the terminal's own colours, not even outside the screen.
                const int foreground = colourOf(cell.fg, true);
                const int background = colourOf(cell.bg, false);
                FUZZ_CHECK(foreground != -1 && background != -1, "row %d column %d in a default colour", row, column);
                if (viewport.shows(row, column)) {
                    const Cell& source = next.at(row, column);
                    const ExpectedPen pen = expectedPen(source.attribute, next.blink, profile.colours);
                    FUZZ_CHECK(foreground == pen.foreground && background == pen.background &&
                                   (cell.attrs.blink != 0) == pen.blink && (cell.attrs.bold != 0) == pen.bold,
                               "profile %d: row %d column %d attribute %02x blink mode %d shows %06x on %06x blink %d "
                               "bold %d, wanted %06x on %06x blink %d bold %d",
                               static_cast<int>(profile.colours), row, column, source.attribute, next.blink, foreground,
                               background, cell.attrs.blink, cell.attrs.bold, pen.foreground, pen.background, pen.blink,
                               pen.bold);
                }
            }
            const char32_t shown = glyphOf(cell);
            FUZZ_CHECK(shown == expected, "profile %d utf8 %d size %dx%d: row %d column %d shows U+%04X, wanted U+%04X",
                       static_cast<int>(profile.colours), profile.utf8, real.rows, real.columns, row, column,
                       static_cast<unsigned>(shown), static_cast<unsigned>(expected));
        }
    }
    checkSameAsPlain(vt, next, profile, real);
    if (next.cursorVisible && viewport.shows(next.cursorRow, next.cursorColumn)) {
        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
        FUZZ_CHECK(
            cursor.row + 1 == viewport.top + next.cursorRow && cursor.col + 1 == viewport.left + next.cursorColumn,
            "cursor at %d,%d, wanted %d,%d", cursor.row + 1, cursor.col + 1, viewport.top + next.cursorRow,
            viewport.left + next.cursorColumn);
    }
}

}  // namespace

RenderCase readRenderCase(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    RenderCase c;
    c.profile.colours = static_cast<ColourModel>(provider.ConsumeIntegralInRange(0, 3));
    c.profile.utf8 = provider.ConsumeBool();
    c.profile.vt220 = provider.ConsumeBool();
    c.profile.erasesInBackground = provider.ConsumeBool();
    c.profile.repeatsCharacters = provider.ConsumeBool();
    c.profile.lineDrawingInUtf8 = provider.ConsumeBool();
    // 0 stands for a terminal that cannot tell its size.
    c.terminalSize = {provider.ConsumeIntegralInRange(0, 30), provider.ConsumeIntegralInRange(0, 100)};
    c.havePrevious = provider.ConsumeBool();
    const bool edits = provider.ConsumeBool();
    fillFrame(c.previous, provider);
    fillFrame(c.next, provider);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    // The previous frame is the bytes laid over the cells, again and again; the next frame is
    // either the previous one with cells changed at chosen places, or the bytes laid from the end.
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k % n]); };
    if (n > 0) {
        for (std::size_t i = 0; i < c.previous.cells.size(); ++i) c.previous.cells[i] = {at(2 * i), at(2 * i + 1)};
        Frame laid = c.previous;
        for (std::size_t i = 0; i < c.next.cells.size(); ++i) laid.cells[i] = {at(n - 1 - (2 * i % n)), at(2 * i + 3)};
        c.next.cells = edits ? c.previous.cells : laid.cells;
        if (edits) {
            for (std::size_t k = 0; k + 3 < n; k += 4) {
                std::size_t index = (static_cast<std::size_t>(at(k)) << 8 | at(k + 1)) % c.next.cells.size();
                c.next.cells[index] = {at(k + 2), at(k + 3)};
            }
        }
    }
    return c;
}

void renderAndCheck(const RenderCase& c, const SearchBudget& budget) {
    // One economical render, the whole draw or the update. The previous frame stands on the
    // terminal by the plain draw, the one the checks hold the economical draw to, which leaves
    // cursor and modes as a whole draw does.
    const std::string first = c.havePrevious ? calward::testing::plainDraw(c.previous, c.profile, c.terminalSize)
                                             : renderFrame(nullptr, c.next, c.profile, c.terminalSize, nullptr, budget);
    checkBytes(first, c.profile.utf8);
    std::string update;
    if (c.havePrevious) {
        update = renderFrame(&c.previous, c.next, c.profile, c.terminalSize, nullptr, budget);
        checkBytes(update, c.profile.utf8);
    }
    checkReplay(first, update, c.next, c.profile, c.terminalSize);
}

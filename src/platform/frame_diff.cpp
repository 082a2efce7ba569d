#include "platform/frame_diff.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/cp437.hpp"

namespace calward::platform {
namespace {

constexpr int luminance(int colour) {
    const Rgb& c = VgaPalette[static_cast<std::size_t>(colour)];
    return 299 * c.red + 587 * c.green + 114 * c.blue;
}

constexpr Pen makePen(std::uint8_t attribute, bool blinkMode, ColourModel model) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    bool highBit = (attribute & 0x80) != 0;
    bool blinking = highBit && blinkMode;
    if (highBit && !blinkMode) background += 8;
    Pen pen;
    switch (model) {
        case ColourModel::Truecolor:
        case ColourModel::Ansi16:
            pen.foreground = static_cast<std::uint8_t>(foreground);
            pen.background = static_cast<std::uint8_t>(background);
            pen.blink = blinking;
            break;
        case ColourModel::LinuxConsole:
            pen.foreground = static_cast<std::uint8_t>(foreground & 7);
            pen.bold = (foreground & 8) != 0;
            pen.background = static_cast<std::uint8_t>(background & 7);
            pen.blink = blinking || (background & 8) != 0;
            break;
        case ColourModel::Vt100:
            // Light on dark reads as normal text, dark on light as reverse video, a bright
            // foreground as bold. The screens stand on black, blue and light grey; a background
            // of any other colour (red, with or without the blink bit) is how they mark the
            // focused button and their banners, and without colour that would be lost: it is
            // underlined. Hot letters are the bright ones, so they stay bold, focused or not.
            pen.foreground = 0;
            pen.background = 0;
            pen.reverse = luminance(background) > luminance(foreground);
            pen.bold = !pen.reverse && (foreground & 8) != 0;
            pen.underline = !pen.reverse && (background & 7) != 0 && (background & 7) != 1 && (background & 7) != 7;
            pen.blink = blinking;
            break;
    }
    return pen;
}

// Every attribute's pen, for each colour model and blink mode, made when the program is built:
// a render looks a cell's pen up instead of working it out.
constexpr std::size_t ColourModels = 4;
using PenTable = std::array<Pen, 256>;

constexpr PenTable makePenTable(bool blinkMode, ColourModel model) {
    PenTable table{};
    for (std::size_t attribute = 0; attribute < table.size(); ++attribute)
        table[attribute] = makePen(static_cast<std::uint8_t>(attribute), blinkMode, model);
    return table;
}

constexpr std::array<PenTable, 2 * ColourModels> makePenTables() {
    std::array<PenTable, 2 * ColourModels> tables{};
    for (std::size_t model = 0; model < ColourModels; ++model) {
        tables[2 * model] = makePenTable(false, static_cast<ColourModel>(model));
        tables[2 * model + 1] = makePenTable(true, static_cast<ColourModel>(model));
    }
    return tables;
}

static_assert(static_cast<std::size_t>(ColourModel::Vt100) + 1 == ColourModels);
constexpr std::array<PenTable, 2 * ColourModels> PenTables = makePenTables();

const PenTable& penTable(bool blinkMode, ColourModel model) {
    return PenTables[2 * static_cast<std::size_t>(model) + (blinkMode ? 1 : 0)];
}

}  // namespace

Pen penFor(std::uint8_t attribute, bool blinkMode, ColourModel model) { return penTable(blinkMode, model)[attribute]; }

bool erasable(const ShownCell& cell) {
    return cp437ToUnicode(cell.character) == U' ' && cell.pen == Pen{cell.pen.foreground, cell.pen.background};
}

PaintRows PaintRows::all(const Viewport& viewport) {
    PaintRows rows;
    rows.columns_ = viewport.columns;
    rows.slot_.fill(-1);
    for (int row = 1; row <= viewport.rows; ++row) rows.add(row);
    rows.whole_ = true;
    return rows;
}

// Cells compare as their bytes: a row unchanged is one comparison of memory.
static_assert(sizeof(Cell) == 2 && std::has_unique_object_representations_v<Cell>);

PaintRows PaintRows::changed(const Frame& previous, const Frame& next, const Viewport& viewport, int alsoRow) {
    if (previous.blink != next.blink) return all(viewport);
    PaintRows rows;
    rows.columns_ = viewport.columns;
    rows.slot_.fill(-1);
    const auto width = static_cast<std::size_t>(viewport.columns) * sizeof(Cell);
    for (int row = 1; row <= viewport.rows; ++row) {
        if (row == alsoRow || std::memcmp(&previous.at(row, 1), &next.at(row, 1), width) != 0) rows.add(row);
    }
    rows.whole_ = static_cast<int>(rows.rows_.size()) == viewport.rows;
    return rows;
}

void PaintRows::add(int row) {
    slot_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
    rows_.push_back(row);
}

std::vector<ShownCell> shownCells(const Frame& frame, const TerminalProfile& profile, const Viewport& viewport,
                                  const PaintRows& rows) {
    const PenTable& pens = penTable(frame.blink, profile.colours);
    std::vector<ShownCell> shown(rows.cellCount());
    auto out = shown.begin();
    for (int row : rows.rows()) {
        const Cell* cell = &frame.at(row, 1);
        for (int column = 1; column <= viewport.columns; ++column, ++cell, ++out) {
            *out = {cell->character, pens[cell->attribute]};
        }
    }
    if (viewport.note && rows.holds(viewport.rows)) {
        std::string_view note = viewport.columns >= static_cast<int>(SizeNote.size()) ? SizeNote : ShortSizeNote;
        Pen notePen = penFor(SizeNoteAttribute, false, profile.colours);
        const std::size_t start = rows.first(viewport.rows) + static_cast<std::size_t>(viewport.noteColumn - 1);
        for (std::size_t i = 0; i < note.size(); ++i) shown[start + i] = {static_cast<std::uint8_t>(note[i]), notePen};
    }
    return shown;
}

bool cursorShown(const Frame& frame, const Viewport& viewport) {
    return frame.cursorVisible && viewport.shows(frame.cursorRow, frame.cursorColumn);
}

bool Viewport::shows(int row, int column) const {
    if (row < 1 || row > rows || column < 1 || column > columns) return false;
    return !(note && row == rows && column >= noteColumn);
}

Viewport viewportFor(TerminalSize size) {
    Viewport viewport;
    // A terminal that cannot tell its size is taken to fit the screen.
    if (size.rows <= 0 || size.columns <= 0) return viewport;
    viewport.rows = std::min(size.rows, ScreenRows);
    viewport.columns = std::min(size.columns, ScreenColumns);
    if (viewport.rows == ScreenRows && viewport.columns == ScreenColumns) {
        // The whole screen fits: in the middle, the odd row or column left over below and right.
        viewport.top = (size.rows - ScreenRows) / 2;
        viewport.left = (size.columns - ScreenColumns) / 2;
    } else {
        int width = 0;
        if (viewport.columns >= static_cast<int>(SizeNote.size())) {
            width = static_cast<int>(SizeNote.size());
        } else if (viewport.columns >= static_cast<int>(ShortSizeNote.size())) {
            width = static_cast<int>(ShortSizeNote.size());
        }
        if (width > 0) {
            viewport.note = true;
            viewport.noteColumn = viewport.columns - width + 1;
        }
    }
    return viewport;
}

std::uint32_t PenCounts::key(const Pen& pen) {
    const std::uint32_t flags =
        (pen.bold ? 1u : 0u) | (pen.blink ? 2u : 0u) | (pen.reverse ? 4u : 0u) | (pen.underline ? 8u : 0u);
    return static_cast<std::uint32_t>(pen.foreground) | static_cast<std::uint32_t>(pen.background) << 8 | flags << 16;
}

std::size_t PenCounts::find(const Pen& pen) const {
    if (!index_.empty()) {
        auto known = index_.find(key(pen));
        return known == index_.end() ? counts_.size() : known->second;
    }
    std::size_t i = 0;
    while (i < counts_.size() && !(counts_[i].first == pen)) ++i;
    return i;
}

void PenCounts::add(const Pen& pen) {
    const std::size_t at = find(pen);
    if (at < counts_.size()) {
        ++counts_[at].second;
        return;
    }
    counts_.emplace_back(pen, 1);
    if (counts_.size() == LookedForInTurn + 1) {
        for (std::size_t i = 0; i < counts_.size(); ++i) index_.emplace(key(counts_[i].first), i);
    } else if (counts_.size() > LookedForInTurn + 1) {
        index_.emplace(key(pen), at);
    }
}

std::optional<std::pair<Pen, int>> PenCounts::most() const {
    auto most = std::max_element(counts_.begin(), counts_.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts_.end()) return std::nullopt;
    return *most;
}

std::vector<Pen> PenCounts::commonest(std::size_t count) {
    std::stable_sort(counts_.begin(), counts_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    index_.clear();  // the places have changed
    std::vector<Pen> pens;
    for (std::size_t i = 0; i < counts_.size() && i < count; ++i) pens.push_back(counts_[i].first);
    return pens;
}

// The pen a whole draw clears in. Outside the screen the terminal stays black, never in its
// own colours; a terminal no larger than the screen is cleared in the pen of most of its
// blanks, which then need no writing.
Pen clearPen(const std::vector<ShownCell>& now, const TerminalProfile& profile, TerminalSize size) {
    const Pen black{7, 0, false, false, false};
    if (!profile.erasesInBackground || size.rows > ScreenRows || size.columns > ScreenColumns) return black;
    PenCounts blanks;
    for (const ShownCell& cell : now) {
        if (erasable(cell)) blanks.add(cell.pen);
    }
    const auto most = blanks.most();
    return most ? most->first : black;
}

// The pens most of the cells to draw over `start` are in, commonest first (over a clear: all).
std::vector<Pen> commonestPens(const std::vector<ShownCell>& now, const std::vector<ShownCell>& start,
                               std::size_t count) {
    PenCounts changed;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (start.empty() || !(now[i] == start[i])) changed.add(now[i].pen);
    }
    return changed.commonest(count);
}

}  // namespace calward::platform

// The bytes of one render as the terminal takes them, tracking what it is known to hold: the
// shortest cursor move, the shorter road to a pen, each glyph in a character set that holds it.
// A trial paint keeps only the count of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/control_sequences.hpp"
#include "platform/cp437.hpp"
#include "platform/frame_diff.hpp"
#include "platform/renderer.hpp"

namespace calward::platform {

// What a render sends, or only how long that would be: the search for an order judges its trial
// paints by their sizes, and only the order chosen is painted with its bytes.
class RenderOutput {
public:
    explicit RenderOutput(bool keepsBytes) : keepsBytes_(keepsBytes) {}

    RenderOutput& operator+=(std::string_view text) {
        size_ += text.size();
        if (keepsBytes_) bytes_ += text;
        return *this;
    }
    RenderOutput& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // A sequence counted by its size, its bytes made only where they are kept.
    template <typename Sequence>
    void send(const Sequence& sequence) {
        size_ += sequence.size();
        if (keepsBytes_) sequence.appendTo(bytes_);
    }
    std::size_t size() const { return size_; }
    std::string takeBytes() { return std::move(bytes_); }

    // What was sent so far taken away, for a trial that starts from here to carry none of it.
    RenderOutput split() {
        RenderOutput done = std::move(*this);
        *this = RenderOutput(done.keepsBytes_);
        return done;
    }
    // What was taken away put back before what was sent since.
    void join(RenderOutput done) {
        done += bytes_;
        done.size_ += size_ - bytes_.size();
        *this = std::move(done);
    }

private:
    bool keepsBytes_;
    std::size_t size_ = 0;
    std::string bytes_;
};

class TerminalWriter {
public:
    // A writer for a trial paint keeps no bytes, only their count. Rows and columns are the
    // screen's; the viewport says where on the terminal the screen stands.
    TerminalWriter(const TerminalProfile& profile, TerminalSize size, const Viewport& viewport, bool keepsBytes)
        : out(keepsBytes), profile_(&profile), size_(size), top_(viewport.top), left_(viewport.left) {}

    RenderOutput out;
    std::optional<Pen> pen;
    bool cursorKnown = false;
    int cursorRow = 0;
    int cursorColumn = 0;

    // Set while box pieces come that are worth the DEC line-drawing set on a UTF-8 terminal
    // that has it; once in that set, the pieces stay in it until a character needs ASCII.
    bool preferLineDrawing = false;
    bool lineDrawingPass = false;  // the frame's sides, drawn last: always worth the set

    // Bytes of a cell's glyph when written with the current character set.
    std::size_t glyphCost(const ShownCell& cell) const {
        if (profile_->utf8) {
            if (decSet_ && lineGlyph(cell.character) != 0) return 1;
            return utf8Glyph(cell.character).size() + (fitsCharset(cell.character) ? 0 : sequences::AsciiSet.size());
        }
        if (fitsCharset(cell.character)) return 1;
        return 1 + (narrowGlyph(cell.character).decGraphics ? sequences::LineDrawingSet.size()
                                                            : sequences::AsciiSet.size());
    }

    // The DEC line-drawing form of a glyph, where the terminal takes it in UTF-8; else 0.
    char lineGlyph(std::uint8_t character) const {
        return profile_->utf8 && profile_->lineDrawingInUtf8 ? decLineGlyph(character) : 0;
    }
    bool inLineDrawing() const { return decSet_; }

    // The shortest move from the cursor to row, column, by cursor controls alone: its parts
    // chosen by their lengths, its bytes made only when it is sent (the search for an order
    // asks the length for every pair of pieces).
    struct CursorMove {
        enum class Way { Absolute, Relative, Lines } way = Way::Absolute;
        int rows = 0;  // Relative: down (+) or up (-); Lines: how many NELs
        enum class Across { None, Forward, Back, Backspace, FromStart } across = Across::None;
        int columns = 0;  // Forward, Back, Backspace: how far
        std::size_t size = 0;
    };
    CursorMove planMove(int row, int column) const;
    std::size_t moveCost(int row, int column) const { return planMove(row, column).size; }

    // Takes away the bytes written so far, so that a copy of the writer for a trial carries
    // none of them; resume() puts them back before what was written since.
    RenderOutput suspend() {
        RenderOutput done = out.split();
        utf8TextEnd_ = utf8TextEnd_ == done.size() ? 0 : std::string::npos;
        return done;
    }
    void resume(RenderOutput done) {
        if (utf8TextEnd_ != std::string::npos) utf8TextEnd_ += done.size();
        out.join(std::move(done));
    }

    // `shownRow` holds what the terminal shows on the target's row, from its first column.
    void moveTo(int row, int column, const ShownCell* shownRow);
    void setPen(const Pen& target);
    void draw(int row, int column, const ShownCell& cell, const ShownCell* shownRow);
    // Blanks `count` cells from row, column in the pen (ECH), or the rest of the terminal's row
    // when count is 0 (EL). The cursor stays where it is.
    void erase(int row, int column, int count, const Pen& blank, const ShownCell* shownRow);
    // Repeats the glyph just drawn, in the same pen (REP).
    void repeat(int count);

    void finish() {
        if (decSet_) out += sequences::AsciiSet;
        decSet_ = false;
    }

    // Whether the DEC set holds the glyph: its own pieces, and the blank, which no 94-character
    // set replaces. Nothing else is written in it: DEC gives the rest of ASCII unchanged, but
    // the Linux console, tmux and GNU screen replace more (0 shows as a block), and in UTF-8 a
    // terminal may take any character through the set.
    bool heldInLineDrawing(std::uint8_t character) const {
        if (character == ' ') return true;
        if (profile_->utf8) return lineGlyph(character) != 0;
        return narrowGlyph(character).decGraphics;
    }

private:
    // Whether the glyph can be written with no switch of character set.
    bool fitsCharset(std::uint8_t character) const {
        if (decSet_) return heldInLineDrawing(character);
        return profile_->utf8 || !narrowGlyph(character).decGraphics;
    }

    void glyph(std::uint8_t character);

    const TerminalProfile* profile_;  // a pointer, so that a trial writer can be kept
    TerminalSize size_;
    int top_ = 0;   // the terminal's rows above the screen
    int left_ = 0;  // and its columns left of it
    bool decSet_ = false;
    std::size_t utf8TextEnd_ = std::string::npos;  // where text with a UTF-8 sequence in it ends
};

}  // namespace calward::platform

// Paints the change from what a terminal shows to a frame in one order (some pens left for
// later passes, over the frame before or over a clear) as the bytes of the control sequences
// and glyphs, or only their count, for the search that weighs the orders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/frame_diff.hpp"
#include "platform/renderer.hpp"

namespace calward::platform {

// What every paint of one render starts from and aims at.
struct PaintScene {
    const Frame* previous = nullptr;  // none: a whole draw
    const Frame* next = nullptr;
    const TerminalProfile* profile = nullptr;
    TerminalSize size;
    Viewport viewport;
    PaintRows rows;              // the rows looked at, and where their cells are kept
    std::vector<ShownCell> now;  // what the terminal is to show on them
    Pen clear;                   // the pen a clear is made in
    bool cursorWasShown = false;
    bool cursorNowShown = false;
    PenState penBefore;  // the terminal's pen, where known
    SearchBudget budget;
};

struct PaintOrder {
    const std::vector<ShownCell>* start = nullptr;  // what the terminal shows on the scene's rows; empty: a clear first
    std::vector<Pen> deferred;                      // pens left for later passes, in their order
    bool thorough = false;                          // each later pass tries other first pieces
};

struct Painted {
    std::size_t size = 0;
    std::string bytes;  // only when asked for
    PenState pen;       // the pen the bytes leave the terminal in
};

Painted paint(const PaintScene& scene, const PaintOrder& order, bool keepsBytes);

}  // namespace calward::platform

// Any pair of frames on any terminal size and profile, rendered: the renderer's bytes are only its
// own sequences and glyphs, and a terminal fed them shows the new frame, as the plain draw of
// every cell does. Shared by the renderer's two targets, which differ in the search they allow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/renderer.hpp"

struct RenderCase {
    calward::platform::TerminalProfile profile;
    calward::platform::TerminalSize terminalSize;
    bool havePrevious = false;  // else a whole draw of `next`
    calward::platform::Frame previous;
    calward::platform::Frame next;
};

RenderCase readRenderCase(const std::uint8_t* data, std::size_t size);

// Aborts with the fault said when the render of the case breaks a property.
void renderAndCheck(const RenderCase& c, const calward::platform::SearchBudget& budget);

// The plain draw of a frame that the renderer's economical one must equal on a terminal, made
// here and not by the renderer's own writer: cleared to black, then every cell of the screen
// written at its place (in the middle of a larger terminal), in its own full SGR, with the
// colours worked out anew from the PC attribute (VGA palette, ANSI order, the Linux console's
// bold and blink, monochrome rules).
#pragma once

#include <string>

#include "platform/renderer.hpp"

namespace calward::testing {

std::string plainDraw(const platform::Frame& frame, const platform::TerminalProfile& profile,
                      platform::TerminalSize size);

}  // namespace calward::testing

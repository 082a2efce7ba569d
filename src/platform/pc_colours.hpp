// The PC's text-mode colours: their RGB values, and their numbers in ANSI's order, for every
// way the program shows a PC attribute on a terminal (the screens and console text alike).
#pragma once

#include <array>
#include <string_view>

namespace calward::platform {

// The colours of the PC's text mode.
struct Rgb {
    int red, green, blue;
};

constexpr std::array<Rgb, 16> VgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// PC colours count blue-green-red, ANSI colours red-green-blue.
constexpr int ansiColour(int pcColour) { return (pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2); }

// The SGR field that sets a PC colour (0-15): the ANSI code ("91", "104"), or the VGA colour as
// RGB ("38;2;255;85;85"). Made once: weighing a pen change needs neither heap nor formatting.
std::string_view sgrColourField(bool foreground, int pcColour, bool rgb);

}  // namespace calward::platform

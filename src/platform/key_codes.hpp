// KeyCode: the PC key codes that the terminal decodes and screens compare with.
#pragma once

#include <cstdint>

namespace calward {

using KeyCode = std::uint16_t;

namespace Key {
constexpr KeyCode None = 0x0000;
constexpr KeyCode Escape = 0x0100;
constexpr KeyCode Enter = 0x0101;
constexpr KeyCode Backspace = 0x0102;
constexpr KeyCode Tab = 0x0103;
constexpr KeyCode Up = 0x0106;
constexpr KeyCode Left = 0x0109;
constexpr KeyCode Right = 0x010A;
constexpr KeyCode Down = 0x010D;
constexpr KeyCode ShiftTab = 0x0114;
// Editing keys the table leaves open; chosen clear of the codes above.
constexpr KeyCode Home = 0x0107;
constexpr KeyCode End = 0x010F;
constexpr KeyCode Delete = 0x0110;
constexpr KeyCode Insert = 0x0111;
constexpr KeyCode PageUp = 0x0112;
constexpr KeyCode PageDown = 0x0113;
constexpr KeyCode F1 = 0x0801;
constexpr KeyCode F10 = 0x080A;
constexpr KeyCode function(int n) { return static_cast<KeyCode>(0x0800 + n); }
constexpr KeyCode alt(char upperLetter) { return static_cast<KeyCode>(0x0400 + upperLetter); }
// Left click on the screen: not a key of the table, only a way to end a wait.
constexpr KeyCode MouseClick = 0x0200;
// Ctrl+C or Ctrl+\ (typed, or SIGINT/SIGQUIT while the screens take them as keys): a request
// to leave, not a key of the table.
constexpr KeyCode Interrupt = 0x0201;
// Ctrl+L: the terminal paints the whole screen again, as every full-screen program does; the
// screens never see it.
constexpr KeyCode Redraw = 0x0202;
}  // namespace Key

}  // namespace calward

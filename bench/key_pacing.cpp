// Keys arriving as a slow serial line delivers them: the bytes of an arrow or F1 sequence fed
// to calward through a pseudo terminal one at a time at a line's pace, or in the pieces a USB
// serial adapter hands over, and whether the program still reads the key or splits it into
// Escape and stray bytes. Prints a table; nothing is asserted.
#include <termios.h>

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

using Microseconds = std::chrono::microseconds;

struct KeyUnderTest {
    const char* name;
    std::string bytes;
    bool opensInformation;  // F1: the information page; an arrow: the cursor one to the left
};

const KeyUnderTest Keys[] = {
    {"Left (ESC [ D)", "\x1b[D", false},
    {"F1 (ESC O P, xterm and VT220 PF1)", "\x1bOP", true},
    {"F1 (ESC [ [ A, Linux console)", "\x1b[[A", true},
    {"F1 (ESC [ 1 1 ~)", "\x1b[11~", true},
};

struct Pacing {
    std::string name;
    Microseconds betweenBytes;  // after every byte but the last
    Microseconds afterEscape;   // instead, after the ESC
};

// One character of 8 data bits with a start and a stop bit.
Microseconds characterTime(int baud) { return Microseconds(10'000'000 / baud); }

Pacing byteByByte(int baud) {
    return {std::to_string(baud) + " baud, byte by byte", characterTime(baud), characterTime(baud)};
}

// The worst cut of a USB adapter's latency timer: the ESC in one piece, the rest the next.
Pacing splitAfterEscape(int milliseconds) {
    return {"ESC, then the rest " + std::to_string(milliseconds) + " ms later", Microseconds(0),
            Microseconds(milliseconds * 1000)};
}

std::string_view speedName(speed_t speed) {
    switch (speed) {
        case B300: return "300";
        case B1200: return "1200";
        case B9600: return "9600";
        default: return "38400 (a pseudo terminal's own)";
    }
}

// Whether the key arrived whole, on a fresh run waiting in the date field with "12" typed.
bool readWhole(const std::string& calward, speed_t speed, const KeyUnderTest& key, const Pacing& pacing) {
    SessionOptions options;
    options.program = calward;
    options.lineSpeed = speed;
    Session s({"--simulate-date=1980-01-01"}, options);
    if (auto r = toCorrectionScreen(s); !r) {
        std::cerr << r.message() << "\n";
        return false;
    }
    s.sendKeys("12");
    if (auto r = s.waitUntil([&] { return settled(s) && s.cursor().col == 28; }, "12 typed"); !r) {
        std::cerr << r.message() << "\n";
        return false;
    }
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(s.rowText(row));

    for (std::size_t i = 0; i < key.bytes.size(); ++i) {
        s.sendPiece(key.bytes.substr(i, 1));
        if (i + 1 == key.bytes.size()) break;
        std::this_thread::sleep_for(i == 0 ? pacing.afterEscape : pacing.betweenBytes);
    }
    if (key.opensInformation) return bool(s.waitForText("Information Screen", 2s));
    // An arrow moves the cursor and changes nothing else; split, the Escape opens a dialog.
    s.readFor(400ms);
    for (int row = 1; row <= 25; ++row) {
        if (s.rowText(row) != before[static_cast<std::size_t>(row - 1)]) return false;
    }
    return s.cursor().row == 17 && s.cursor().col == 27;
}

// The longest pause after the ESC (in whole milliseconds) that still gives the key.
int longestPauseReadWhole(const std::string& calward, speed_t speed, int from, int to) {
    int longest = -1;
    for (int ms = from; ms <= to; ms += 2) {
        if (!readWhole(calward, speed, Keys[0], splitAfterEscape(ms))) break;
        longest = ms;
    }
    return longest;
}

}  // namespace
}  // namespace calward::e2e

int main(int argc, char** argv) {
    using namespace calward::e2e;
    std::string calward;
    std::vector<speed_t> speeds;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.rfind("--calward=", 0) == 0) calward = arg.substr(10);
        if (arg == "--speed=300") speeds.push_back(B300);
        if (arg == "--speed=1200") speeds.push_back(B1200);
        if (arg == "--speed=9600") speeds.push_back(B9600);
        if (arg == "--speed=38400") speeds.push_back(0);
    }
    if (calward.empty()) {
        std::cerr << "usage: calward_key_pacing --calward=PATH [--speed=300|1200|9600|38400]...\n";
        return 2;
    }
    if (speeds.empty()) speeds = {0, B9600, B1200, B300};
    const std::vector<Pacing> pacings = {byteByByte(9600), byteByByte(1200), splitAfterEscape(16), byteByByte(300),
                                         splitAfterEscape(40)};
    for (speed_t speed : speeds) {
        std::cout << "line speed the terminal reports: " << speedName(speed) << "\n";
        for (const Pacing& pacing : pacings) {
            std::cout << "  " << pacing.name << ":";
            for (const KeyUnderTest& key : Keys) {
                std::cout << "  " << key.name << " " << (readWhole(calward, speed, key, pacing) ? "whole" : "SPLIT");
            }
            std::cout << "\n";
        }
        const int longest = longestPauseReadWhole(calward, speed, 10, 140);
        std::cout << "  longest pause after ESC still read as Left, in 2 ms steps: " << longest << " ms\n"
                  << std::flush;
    }
    return 0;
}

// Signals while the program holds a terminal: every signal that would end the process gives
// the terminal back first; stops, continues and size changes are noted for a redraw; Ctrl+C
// and Ctrl+\ (SIGINT, SIGQUIT) can be taken as a request the screens answer.
#pragma once

#include <termios.h>

namespace calward::platform {

// Held by the terminal for as long as it may change the terminal's state; on its way out it
// gives back every disposition and the signal stack it found. Only one is in charge at a
// time; a second one does nothing (active() is false), unless it is asked to follow: then the
// handlers of the one in charge give its terminal back too (the other consoles of a round),
// and its notes stay with the one in charge.
class TerminalSignals {
public:
    explicit TerminalSignals(int terminalFd, bool followIfTaken = false);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    bool active() const { return active_; }
    // Readable whenever a handler has noted something since the last takeNotes().
    int wakeFd() const;

    // What the handlers must undo, kept up to date before and after each change.
    void rawModeEntered(const struct termios& original, const struct termios& raw);
    void rawModeLeft();
    void setFullScreen(bool on);
    void setMouseReporting(bool on);
    // On: SIGINT and SIGQUIT are noted (taken by takeNotes) instead of ending the program.
    void setInterruptsAsKeys(bool on);

    struct Notes {
        bool resized = false;
        bool continued = false;  // back from a stop: the screen may have been written over
        bool interrupted = false;
    };
    Notes takeNotes();

private:
    bool active_ = false;
    bool inCharge_ = false;
    int slot_ = -1;
};

// An async-signal-safe action for a signal that ends the program (or an exit() that skips
// the destructors), after the terminal is given back: what else the run must not leave held.
void setEndingAction(void (*action)());

}  // namespace calward::platform

// Writes to a console that may have stopped taking output (XOFF, a serial line with flow
// control and nothing on it): they wait as long as it takes, unless a bound is set; then no
// write waits past it and what could not be written is dropped. One bound for the process,
// since the terminal, standard output and the signal handlers all write to the same console.
#pragma once

#include <cstdint>
#include <string_view>

namespace calward::platform {

enum class WriteOutcome {
    Written,
    CutShort,  // the bound passed: the rest was dropped
    Failed,    // errno tells why
};

// From now on no write waits past `milliseconds` from now. A bound replaces the one before,
// unless that one has already cut a write short.
void boundOutputWaits(int milliseconds);
// Writes wait as long as it takes again; what was cut short is forgotten.
void unboundOutputWaits();
// A write was cut short since the bound was first set.
bool outputCutShort();

// Whose a write cut short is: the process's console (standard output, error and the terminal,
// which share one fate), or a console of a round that is dropped alone and leaves the others
// their bound. Without a bound such a console is still dropped once it takes nothing for a
// while: it must not hold the consoles that are watched.
enum class CutNoted { ForTheProcess, ByTheCaller };

// All of `bytes`, within the bound when `fd` is a terminal (a pipe or a file is waited for).
// Async-signal-safe. A terminal that blocks is made non-blocking while a bound is in force and
// given its flags back after.
WriteOutcome writeBounded(int fd, std::string_view bytes, CutNoted noted = CutNoted::ForTheProcess);

// Gives a descriptor made non-blocking for a write its flags back; for a signal that ends the
// process in the middle of one. Async-signal-safe.
void restoreWriteFlags();

}  // namespace calward::platform

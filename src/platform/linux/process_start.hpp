// What the process needs in place before it opens anything: the three standard streams, and
// writes to a reader that has gone away reported as errors rather than ending the program.
#pragma once

namespace calward::platform {

// Descriptors 0 to 2 that were closed at start are opened on /dev/null, so that nothing the
// program opens later (its terminal, its wake-up pipe) is taken for a standard stream.
void openMissingStandardStreams();

// SIGPIPE ignored: a closed standard output fails the write (EPIPE) and the run goes on.
void ignoreBrokenPipes();

// Ctrl+C and Ctrl+\ held from here to the end: one still on its way (typed ahead, or read by
// the terminal only as its modes are given back) must not end the run after the terminal's
// handlers have gone and take its exit code with it. The run ends on its own right after.
void holdInterruptsToTheEnd();

}  // namespace calward::platform

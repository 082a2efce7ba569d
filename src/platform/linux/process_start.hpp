// What the process needs in place before it opens anything: the three standard streams, and
// writes to a reader that has gone away reported as errors rather than ending the program.
#pragma once

namespace calward::platform {

// Descriptors 0 to 2 that were closed at start are opened on /dev/null, so that nothing the
// program opens later (its terminal, its wake-up pipe) is taken for a standard stream.
void openMissingStandardStreams();

// SIGPIPE ignored: a closed standard output fails the write (EPIPE) and the run goes on.
void ignoreBrokenPipes();

}  // namespace calward::platform

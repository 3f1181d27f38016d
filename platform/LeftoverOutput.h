#pragma once

namespace vantrel::platform {

// Takes over the read end of a command's output pipe once the command has ended while programs
// it left running still hold the write end (a server started with `&`), and reads and throws
// away what they write, so that they keep running until they close their output or this program
// ends (a pipe closed on them would end them with SIGPIPE at their next write). One thread of
// the program does this for every such pipe; it reads each at most kLeftoverChunk bytes per
// kLeftoverPace, so a program that writes without end costs little: it waits on its full pipe.
// Closes `fd` at once when no thread can be had.
void DiscardLeftoverOutput(int fd);

}  // namespace vantrel::platform

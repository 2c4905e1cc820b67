// The program's entry: the command line, the swap file, the monitor window.
#ifndef TARNVIK_MONITOR_STARTUP_H
#define TARNVIK_MONITOR_STARTUP_H

namespace tarnvik {

// Runs the program; 0 in every case, also after a failed start-up.
int TarnvikMain(int argc, const char* const* argv);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_STARTUP_H

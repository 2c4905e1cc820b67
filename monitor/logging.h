// Logging of swap-size changes on and off. The monitor's pop-up menu and
// the log window's File menu share these, so both windows start and stop
// the same way.
#ifndef TARNVIK_MONITOR_LOGGING_H
#define TARNVIK_MONITOR_LOGGING_H

namespace tarnvik {

// Logging on; the refresh it asks for writes a change record at once.
void StartLogging();

// Logging off, with an empty line and the dated "Logging stopped." line in
// the log (when the log window exists).
void StopLogging();

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_LOGGING_H

// Ending by a signal: Ctrl+C in a terminal, kill, the hang-up at logout, or
// the display connection lost.
//
// Such an end is the window system's close request by another road, so the
// program ends in order and keeps its settings. The handler only writes a
// byte into a pipe; the drivers watch the pipe's read end while they wait,
// and the message queue turns what arrived into the close request. A second
// signal ends the process at once, for the user whose program does not end.
#ifndef OS2HOST_DRIVERS_SIGNALS_END_SIGNALS_H
#define OS2HOST_DRIVERS_SIGNALS_END_SIGNALS_H

namespace os2host {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, once per process.
void InstallEndSignals();

// The read end of the pipe, readable while a signal waits to be served; -1
// before InstallEndSignals.
int EndSignalFd();

// The same request from inside the process, for an end that is no signal:
// the display went away. False when an end was asked for already (or the
// handlers are not installed) and this one changes nothing: the caller,
// like a second signal, should end at once.
bool RequestEnd();

// True once, when the end asked for (a signal or RequestEnd) reaches the
// queue: a second signal ends the process before it could be asked again.
bool TakeEndSignal();

}  // namespace os2host

#endif  // OS2HOST_DRIVERS_SIGNALS_END_SIGNALS_H

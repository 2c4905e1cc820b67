// What the attachment query of a drive found, for the calls the drive scan
// makes next about the same drive on the same thread.
//
// The scan asks about a letter five times in a row: its attachment, whether
// it is removable (opening it for direct access, asking, closing) and its
// space. The attachment query (DosQueryFSAttach) reads the view's published
// answers and makes the drive's statfs (a drive whose directory is gone is
// not ready); what it found is kept here, and the open and the space query
// that follow take it, once each, while the change check it came from is
// still the view's latest. The open takes its removable answer as it stood
// at the attachment query, as the handle's IOCtl takes the open's; the
// space query takes the statfs only inside the view's check window, so that
// a free-space figure is never older than that.
#ifndef OS2HOST_DOSCALLS_DRIVE_VISIT_H
#define OS2HOST_DOSCALLS_DRIVE_VISIT_H

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "bseerr.h"
#include "host/doscalls/hostview.h"

namespace os2host {

// The change checks of the view run at most once per window this long (see
// hostview.cpp); what they published is read without a lock within it.
inline constexpr auto kCheckWindow = std::chrono::milliseconds(20);
inline constexpr int64_t kCheckWindowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(kCheckWindow).count();

// The clock of steady_clock, asked directly: the drive calls read it often.
inline int64_t NowNs() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// When the view's latest change check ran (steady clock, ns); 0 while none
// holds (before the first, after a fixture or a reset).
extern constinit std::atomic<int64_t> g_view_checked_ns;

struct DriveVisit {
  int index = -1;       // the drive, 0 = A:
  int64_t checked = 0;  // the change check its answers come from
  APIRET removable_rc = ERROR_INVALID_DRIVE;
  bool removable = false;
  bool open_due = false;  // the removable answer is not yet taken
  bool measured = false;  // space holds the attachment's statfs, not yet taken
  SpaceFigures space;     // with a fixed free space ("host free") over it
};
// The library is loaded with the program, never opened later, so its few
// bytes of thread storage are reached without a call.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local DriveVisit t_visit;

// The thread's record, its address worked out once: the compiler would
// otherwise work it out again at every use, keeping the call's other values
// on the stack meanwhile.
inline DriveVisit* ThisThreadsVisit() {
  DriveVisit* v = &t_visit;
  asm("" : "+r"(v));
  return v;
}

inline DriveVisit* VisitOf(int index) {
  DriveVisit* v = ThisThreadsVisit();
  return v->index == index && v->checked == g_view_checked_ns.load(std::memory_order_acquire) ? v : nullptr;
}

// The removable answer the attachment query of drive index left, once.
inline bool TakeRemovable(int index, APIRET* rc, bool* removable) {
  DriveVisit* v = VisitOf(index);
  if (!v || !v->open_due) return false;
  v->open_due = false;
  *rc = v->removable_rc;
  *removable = v->removable;
  return true;
}

// The space the attachment query of drive index measured, once, inside the
// window.
inline bool TakeSpace(int index, SpaceFigures* out) {
  DriveVisit* v = VisitOf(index);
  if (!v || !v->measured) return false;
  v->measured = false;
  if (NowNs() - v->checked >= kCheckWindowNs) return false;
  *out = v->space;
  return true;
}

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_DRIVE_VISIT_H

#include "monitor/logging.h"

#include <cstring>

#include "extension-host/dispatcher.h"
#include "log/logwindow.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/refresh_lines.h"
#include "monitor/refresh_state.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/settings_state.h"

namespace tarnvik {

void StartLogging() {
  Settings().LoggingOn = true;
  Refresh().SizeChanged = true;
  WinPostMsg(Monitor().MonitorWindow, WM_TIMER, MPFROMSHORT(TID_REFRESH), MPVOID);
}

void StopLogging() {
  Settings().LoggingOn = false;
  if (LogWindow* log = CurrentLogWindow()) {
    char line[kLineBytes];
    // The clock is read once, so the date and the time belong together.
    const size_t n = MonitorFormatter().FormatTimeStamp(line, sizeof line, LocalTimeOf(HostTime()));
    std::strncpy(line + n, kLoggingStopped, sizeof line - n - 1);
    line[sizeof line - 1] = '\0';
    AppendLogLine(*log, "");
    AppendLogLine(*log, line);
  }
  // The extension's next working-set line repeats its column headings.
  ResetHeadingsIfCollecting(Extension());
}

}  // namespace tarnvik

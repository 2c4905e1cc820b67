// MvWSParam and the dialog of template 400.
#include <cstdio>

#include "extension/working_set.h"

namespace tarnvik {

namespace {

// Lets the user edit the parameters of a collection in a modal dialog. AskWorkingSetParameters
// copies the caller's values into the working set state, the dialog procedure shows them and takes
// them back on OK, and only then are they copied out to the caller. A process id out of range is
// refused with a message, while interval and length are silently brought into range.
constexpr const char kProgramTitle[] = "Tarnvik v2.20";
constexpr const char kBadProcessId[] =
    "The process id must be a whole number from 0 (the entire system) to 4194304.";

// The buffer starts zeroed and holds 31 characters and a NUL; an empty field reads as 0.
long long FieldValue(HWND dlg, ULONG id) {
  char text[32] = {};
  WinQueryDlgItemText(dlg, id, sizeof text, text);
  return LeadingInteger(text);
}

long long Clamp(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

void InitDialog(HWND dlg, const WorkingSetState& ws) {
  // Two characters still allow 99, and three allow 999, so TakeFields has to clamp as well.
  WinSendDlgItemMsg(dlg, kWsIntervalField, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
  WinSendDlgItemMsg(dlg, kWsLengthField, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ws.Interval));
  WinSetDlgItemText(dlg, kWsIntervalField, text);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ws.Length));
  WinSetDlgItemText(dlg, kWsLengthField, text);
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(ws.ProcessId));
  WinSetDlgItemText(dlg, kWsProcessField, text);
  WinCheckButton(dlg, kWsStartCheck, static_cast<USHORT>(ws.StartImmediately & 0xFFFF) ? 1 : 0);
}

// False, after telling the user, when the process id cannot be one.
bool TakeFields(HWND dlg, WorkingSetState& ws) {
  // Checked before anything is stored, so a refused id leaves all the parameters as they were. An
  // empty field gives 0, the entire system.
  const long long pid = FieldValue(dlg, kWsProcessField);
  if (pid < 0 || pid > static_cast<long long>(kLargestPid)) {
    WinMessageBox(HWND_DESKTOP, dlg, kBadProcessId, kProgramTitle, 0, MB_OK | MB_ERROR);
    return false;
  }
  // An entry of 99 becomes 65, and an empty field becomes 1.
  ws.Interval = static_cast<LONG>(Clamp(FieldValue(dlg, kWsIntervalField), 1, 65));
  ws.Length = static_cast<LONG>(Clamp(FieldValue(dlg, kWsLengthField), 1, 254));
  ws.ProcessId = static_cast<ULONG>(pid);
  ws.StartImmediately = WinQueryButtonCheckstate(dlg, kWsStartCheck) ? 1 : 0;
  return true;
}

}  // namespace

long long LeadingInteger(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  // Digits stop counting once v reaches 10^12, so v stays below 10^13 and cannot overflow. Reading
  // ends at the first other character: "12ab" gives 12.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v < 1000000000000LL) v = v * 10 + (*p - '0');
  return negative ? -v : v;
}

MRESULT EXPENTRY WorkingSetDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WinDlgBox is given no create parameter, so the state comes from Brenlock(). The st passed to
  // AskWorkingSetParameters must be that same object.
  WorkingSetState& ws = Brenlock().Ws;
  switch (msg) {
    case WM_INITDLG:
      InitDialog(hwnd, ws);
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          if (TakeFields(hwnd, ws)) WinDismissDlg(hwnd, 1);
          // Returning here keeps WinDefDlgProc from closing the dialog after a refused id.
          return MRFROMLONG(0);
        case DID_CANCEL:
          WinDismissDlg(hwnd, 0);
          return MRFROMLONG(0);
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG AskWorkingSetParameters(BrenlockState& st, HWND owner, PLONG interval, PLONG length, PULONG pid,
                              PULONG startImmediately) {
  WorkingSetState& ws = st.Ws;
  // The program's values every time: the engine may have changed ours.
  ws.Interval = *interval;
  ws.Length = *length;
  ws.ProcessId = *pid;
  ws.StartImmediately = *startImmediately;
  const ULONG result = WinDlgBox(HWND_DESKTOP, owner, WorkingSetDialogProc, NULLHANDLE, kWsDialogId, nullptr);
  // Cancel gives 0 and a failed dialog DID_ERROR; in both cases the caller's variables stay
  // untouched.
  if (result && result != DID_ERROR) {
    *interval = ws.Interval;
    *length = ws.Length;
    *pid = ws.ProcessId;
    *startImmediately = ws.StartImmediately;
    return result;
  }
  return 0;
}

}  // namespace tarnvik

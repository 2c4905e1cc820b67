// The standard file dialog: a file name, the drives of the drive map, the
// directories and files of the directory it shows, OK, Cancel and an
// optional Help. OK with a directory's name opens it; with a pattern it
// filters the files; with a file name it hands back the full path.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "host/doscalls/hostview.h"
#include "host/pmctls/filedlg.h"
#include "host/pmctls/filepath.h"
#include "host/pmctls/stddlg_common.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/wm.h"
#include "os2/os2.h"

namespace os2host::filedlg {
namespace {

using stddlg::FillList;
using stddlg::SelectedRow;

const DLGITEM_DATA kItems[] = {
    {DID_FILEDLG_NAME_LABEL, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 6, 146, 228, 9},
    {DID_FILEDLG_NAME, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL, 8, 134, 224,
     10},
    {DID_FILEDLG_PATH, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 6, 120, 228, 9},
    {DID_FILEDLG_DRIVE_LABEL, WC_STATIC, "Dri~ve:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 6, 108,
     36, 9},
    {DID_FILEDLG_DRIVES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 6, 24, 36, 84},
    {DID_FILEDLG_DIR_LABEL, WC_STATIC, "~Directory:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 46,
     108, 92, 9},
    {DID_FILEDLG_DIRS, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 46, 24, 92, 84},
    {DID_FILEDLG_FILE_LABEL, WC_STATIC, "~File:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 142, 108,
     92, 9},
    {DID_FILEDLG_FILES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 142, 24, 92, 84},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 40, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14},
    {DID_FILEDLG_HELP, WC_BUTTON, "Help", WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 94, 4, 40, 14},
};

const DLGTEMPLATE_DATA kTemplate = {
    FILEDLG_ID, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, "Open", 0, 0, 240, 170, kItems,
    sizeof kItems / sizeof kItems[0]};

constexpr char kBootDir[] = "C:\\";

// What the dialog remembers for the rest of the run.
struct FileDialogMemory {
  std::string lastSaveDir;  // where the last Save As was answered
};
FileDialogMemory& Memory() {
  static FileDialogMemory m;
  return m;
}

struct FileDialog {
  PFILEDLG fd = nullptr;
  std::string dir;             // "C:\LOGS"
  std::string filter = "*";
  std::vector<std::string> dirs;  // rows of the directory list
  bool answered = false;          // a double click and its Enter answer once
};

FileDialog* StateOf(HWND dlg) { return static_cast<FileDialog*>(WinQueryWindowPtr(dlg, QWL_USER)); }

bool SaveAs(const FILEDLG& fd) { return (fd.fl & FDS_SAVEAS_DIALOG) != 0; }

bool IsRoot(const std::string& path) { return path.size() == 3 && path[1] == ':'; }

// Names in `pattern` ("C:\LOGS\*") with or without the directory bit.
// `busy`, when given, says that a remote drive did not answer in time.
std::vector<std::string> Find(const std::string& pattern, bool directories, bool* busy = nullptr) {
  std::vector<std::string> out;
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf{};
  ULONG count = 1;
  const ULONG attrs = FILE_READONLY | FILE_ARCHIVED | (directories ? FILE_DIRECTORY : 0);
  APIRET rc = DosFindFirst(pattern.c_str(), &h, attrs, &buf, sizeof buf, &count, FIL_STANDARD);
  if (busy && rc == ERROR_NETWORK_BUSY) *busy = true;
  while (rc == NO_ERROR && count > 0) {
    const std::string name(buf.achName, buf.cchName);
    if (((buf.attrFile & FILE_DIRECTORY) != 0) == directories && name != "." && name != "..") out.push_back(name);
    count = 1;
    rc = DosFindNext(h, &buf, sizeof buf, &count);
  }
  if (h != HDIR_CREATE) DosFindClose(h);
  std::sort(out.begin(), out.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  return out;
}

bool DriveReady(char letter) {
  std::string root;
  return HostViewDriveRoot(letter, &root) == NO_ERROR;
}

enum class Where { kNone, kDirectory, kBusy };

Where Look(const std::string& path) {
  if (path.size() < 3 || path[1] != ':') return Where::kNone;
  if (!DriveReady(path[0])) return Where::kNone;
  if (IsRoot(path)) return Where::kDirectory;
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf{};
  ULONG count = 1;
  const APIRET rc = DosFindFirst(path.c_str(), &h, FILE_DIRECTORY | FILE_READONLY | FILE_ARCHIVED, &buf, sizeof buf,
                                 &count, FIL_STANDARD);
  if (h != HDIR_CREATE) DosFindClose(h);
  if (rc == ERROR_NETWORK_BUSY) return Where::kBusy;
  return rc == NO_ERROR && count > 0 && (buf.attrFile & FILE_DIRECTORY) ? Where::kDirectory : Where::kNone;
}

bool DirectoryExists(const std::string& path) { return Look(path) == Where::kDirectory; }

// The directory line: a long path shows its end, where the user is.
void SetPathLine(HWND dlg, const std::string& text) {
  const HWND line = WinWindowFromID(dlg, DID_FILEDLG_PATH);
  std::string shown = text;
  RECTL r{};
  if (WinQueryWindowRect(line, &r) && r.xRight > r.xLeft) {
    if (HPS hps = WinGetPS(line)) {
      shown = FitTail(text, r.xRight - r.xLeft, [hps](const std::string& t) { return TextWidth(hps, t); });
      WinReleasePS(hps);
    }
  }
  WinSetWindowText(line, shown.c_str());
}

constexpr char kNotAnswering[] = "  (the drive does not answer)";

// Shows directory `dir`: the drive chosen, its subdirectories (with ".."
// below a root) and the files that pass the filter. A remote drive that
// does not answer in time shows empty lists and says so.
void Show(HWND dlg, FileDialog& s, const std::string& dir) {
  s.dir = dir;
  const std::string base = IsRoot(dir) ? dir : dir + "\\";
  bool busy = false;
  s.dirs = Find(base + "*", true, &busy);
  if (!IsRoot(dir)) s.dirs.insert(s.dirs.begin(), "..");
  FillList(dlg, DID_FILEDLG_DIRS, s.dirs);
  FillList(dlg, DID_FILEDLG_FILES, busy ? std::vector<std::string>{} : Find(base + s.filter, false, &busy));
  SetPathLine(dlg, dir + (s.filter == "*" ? "" : "  (" + s.filter + ")") + (busy ? kNotAnswering : ""));
  const LONG drives = SHORT1FROMMR(WinSendDlgItemMsg(dlg, DID_FILEDLG_DRIVES, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < drives; ++i) {
    char text[8] = "";
    WinSendDlgItemMsg(dlg, DID_FILEDLG_DRIVES, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    if (std::toupper(static_cast<unsigned char>(text[0])) == std::toupper(static_cast<unsigned char>(dir[0]))) {
      WinSendDlgItemMsg(dlg, DID_FILEDLG_DRIVES, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
      break;
    }
  }
}

constexpr char kNoDirectory[] = "The directory does not exist.";
constexpr char kPathTooLong[] = "The path is too long: a full path may have at most 259 characters.";
constexpr char kNoName[] = "This is not a file name.";
constexpr char kBusy[] = "The drive does not answer. Try again later.";

// OK: a directory opens, a pattern filters, a file is the answer. Null,
// or why the name leads nowhere. An empty field does nothing: Enter in the
// directory list has opened a directory and still reaches OK.
const char* AcceptName(HWND dlg, FileDialog& s) {
  if (s.answered) return nullptr;
  char text[CCHMAXPATH] = "";
  WinQueryDlgItemText(dlg, DID_FILEDLG_NAME, sizeof text, text);
  const std::string typed(text);
  if (typed.find_first_not_of(' ') == std::string::npos) return nullptr;
  const std::string full = Resolve(s.dir, typed);
  if (full.empty()) return kNoName;
  if (HasWildcards(NameOf(full))) {
    if (!DirectoryExists(DirectoryOf(full))) return kNoDirectory;
    s.filter = NameOf(full);
    WinSetDlgItemText(dlg, DID_FILEDLG_NAME, "");
    Show(dlg, s, DirectoryOf(full));
    return nullptr;
  }
  const Where where = Look(full);
  if (where == Where::kDirectory) {
    WinSetDlgItemText(dlg, DID_FILEDLG_NAME, "");
    Show(dlg, s, full);
    return nullptr;
  }
  if (where == Where::kBusy) return kBusy;
  if (full.size() >= CCHMAXPATH) return kPathTooLong;
  if (IsRoot(full)) return kNoName;
  const Where in = Look(DirectoryOf(full));
  if (in == Where::kBusy) return kBusy;
  if (in != Where::kDirectory) return kNoDirectory;
  if (SaveAs(*s.fd)) Memory().lastSaveDir = DirectoryOf(full);
  std::memset(s.fd->szFullFile, 0, sizeof s.fd->szFullFile);
  full.copy(s.fd->szFullFile, full.size());
  s.fd->ulFQFCount = 1;
  s.fd->lReturn = DID_OK;
  s.answered = true;
  WinDismissDlg(dlg, DID_OK);
  return nullptr;
}

// A name that leads nowhere is explained, with the name as the caption,
// and the dialog stays open for another.
void Accept(HWND dlg, FileDialog& s) {
  const char* why = AcceptName(dlg, s);
  if (!why) return;
  char text[CCHMAXPATH] = "";
  WinQueryDlgItemText(dlg, DID_FILEDLG_NAME, sizeof text, text);
  WinMessageBox(HWND_DESKTOP, dlg, why, text, 0, MB_OK | MB_ERROR);
}

// The user's home directory as a drive of the map shows it: on the drive
// whose root holds it most closely. The boot drive's root without one.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  std::string best = kBootDir;
  size_t bestRoot = 0;
  if (!home || home[0] != '/') return best;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string root;
    if (HostViewDriveRoot(l, &root) != NO_ERROR) continue;
    const auto drive = HostViewDrive(l);
    if (!drive || drive->kind == DriveKind::kSwap || drive->kind == DriveKind::kPseudo) continue;
    const std::string dir = Os2DirectoryOf(l, root, home);
    if (!dir.empty() && (bestRoot == 0 || root.size() > bestRoot) && DirectoryExists(dir)) {
      best = dir;
      bestRoot = root.size();
    }
  }
  return best;
}

// Where the dialog starts: the directory, file name or pattern of
// szFullFile, seen from the directory of this run's last save, or else the
// user's home; a directory that is not there gives the starting one.
void Start(HWND dlg, FileDialog& s) {
  const std::string given(s.fd->szFullFile, strnlen(s.fd->szFullFile, sizeof s.fd->szFullFile));
  const std::string& last = Memory().lastSaveDir;
  const std::string from = !last.empty() && DirectoryExists(last) ? last : HomeDirectory();
  const std::string full = given.empty() ? "" : Resolve(from, given);
  std::string dir = from, name;
  if (!full.empty() && DirectoryExists(full)) {
    dir = full;
  } else if (!full.empty()) {
    if (DirectoryExists(DirectoryOf(full))) dir = DirectoryOf(full);
    name = NameOf(full);
  }
  if (HasWildcards(name)) {
    s.filter = name;
    name.clear();
  }
  WinSetDlgItemText(dlg, DID_FILEDLG_NAME, name.c_str());
  Show(dlg, s, dir);
}

std::string RowText(HWND dlg, ULONG id, int row) {
  char text[CCHMAXPATH] = "";
  WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof text), MPFROMP(text));
  return text;
}

MRESULT EXPENTRY FileDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      auto* s = static_cast<FileDialog*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dlg, QWL_USER, s);
      const FILEDLG& fd = *s->fd;
      WinSetWindowText(dlg, fd.pszTitle ? fd.pszTitle : SaveAs(fd) ? "Save As" : "Open");
      WinSetDlgItemText(dlg, DID_FILEDLG_NAME_LABEL, SaveAs(fd) ? "~Save as filename:" : "Open ~filename:");
      if (fd.pszOKButton) WinSetDlgItemText(dlg, DID_OK, fd.pszOKButton);
      WinShowWindow(WinWindowFromID(dlg, DID_FILEDLG_HELP), (fd.fl & FDS_HELPBUTTON) != 0);
      // Saving names a new file; the list of existing ones is there to
      // look at only unless the caller asks for it.
      WinEnableControl(dlg, DID_FILEDLG_FILES, !SaveAs(fd) || (fd.fl & FDS_ENABLEFILELB));
      WinSendDlgItemMsg(dlg, DID_FILEDLG_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
      std::vector<std::string> drives;
      for (char l = 'A'; l <= 'Z'; ++l)
        if (DriveReady(l)) drives.push_back(std::string(1, l) + ":");
      FillList(dlg, DID_FILEDLG_DRIVES, drives);
      stddlg::PlaceDialog(dlg, fd.x, fd.y, (fd.fl & FDS_CENTER) != 0);
      Start(dlg, *s);
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL: {
      FileDialog* s = StateOf(dlg);
      if (!s) return MRFROMLONG(0);
      const ULONG id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      const int row = SelectedRow(dlg, id);
      if (row < 0) return MRFROMLONG(0);
      if (id == DID_FILEDLG_DRIVES && code == LN_SELECT) {
        const std::string root = RowText(dlg, id, row) + "\\";
        if (std::toupper(static_cast<unsigned char>(root[0])) != std::toupper(static_cast<unsigned char>(s->dir[0])))
          Show(dlg, *s, root);
      } else if (id == DID_FILEDLG_DIRS && code == LN_ENTER) {
        Show(dlg, *s, Resolve(s->dir, RowText(dlg, id, row)));
      } else if (id == DID_FILEDLG_FILES && code == LN_SELECT) {
        WinSetDlgItemText(dlg, DID_FILEDLG_NAME, RowText(dlg, id, row).c_str());
      } else if (id == DID_FILEDLG_FILES && code == LN_ENTER) {
        WinSetDlgItemText(dlg, DID_FILEDLG_NAME, RowText(dlg, id, row).c_str());
        Accept(dlg, *s);
      }
      return MRFROMLONG(0);
    }
    case WM_COMMAND: {
      FileDialog* s = StateOf(dlg);
      if (!s) break;
      if (SHORT1FROMMP(mp1) == DID_OK) {
        Accept(dlg, *s);
      } else if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        s->fd->lReturn = DID_CANCEL;
        WinDismissDlg(dlg, DID_CANCEL);
      }
      return MRFROMLONG(0);
    }
    case WM_HELP: {
      FileDialog* s = StateOf(dlg);
      if (s && (s->fd->fl & FDS_HELPBUTTON)) stddlg::ForwardHelp(dlg, FILEDLG_ID, mp1, mp2);
      return MRFROMLONG(0);
    }
    case WM_DESTROY:
      WinSetWindowPtr(dlg, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

}  // namespace
}  // namespace os2host::filedlg

void os2host::ResetFileDialogForTests() { filedlg::Memory() = {}; }

extern "C" HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  using namespace os2host::filedlg;
  if (!pfild) return NULLHANDLE;
  if (pfild->cbSize != FILEDLG_CBSIZE_32BIT && pfild->cbSize != sizeof(FILEDLG)) {
    if (pfild->cbSize >= offsetof(FILEDLG, lSRC) + sizeof(LONG)) pfild->lSRC = FDS_ERR_INVALID_VERSION;
    return NULLHANDLE;
  }
  if (pfild->fl & (FDS_CUSTOM | FDS_MODELESS | FDS_MULTIPLESEL)) {
    pfild->lSRC = FDS_ERR_INVALID_PARM;
    return NULLHANDLE;
  }
  FileDialog s;
  s.fd = pfild;
  pfild->lReturn = DID_CANCEL;
  pfild->lSRC = FDS_SUCCESSFUL;
  pfild->ulFQFCount = 0;
  const HWND dlg = os2host::stddlg::RunDialog(kTemplate, hwndParent, hwndOwner, FileDlgProc, &s);
  if (!dlg) pfild->lSRC = FDS_ERR_DIALOG_LOAD_ERROR;
  return dlg;
}

// The standard file dialog (WinFileDlg, declared with the other standard
// dialogs in os2/pmstddlg.h): what it keeps between two runs of it.
#ifndef OS2HOST_PMCTLS_FILEDLG_H
#define OS2HOST_PMCTLS_FILEDLG_H

namespace os2host {

// Forgets where the last Save As of this run was answered, so that the next
// dialog starts in the user's home again.
void ResetFileDialogForTests();

}  // namespace os2host

#endif  // OS2HOST_PMCTLS_FILEDLG_H

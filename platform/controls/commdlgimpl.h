// What the message box and the common dialog files share: whether the
// real forms are shown, their templates, the common error and log, and the
// test driver's queued answers. Nothing outside platform/controls includes
// this.
#pragma once

#include <string>

#include "platform/controls/commdlg.h"
#include "platform/window/testdriver.h"

namespace kstv::controls {

// The real forms are shown on the screen and, headless, when a test asked
// for them (kstv::testdriver::SetCommonDialogsInteractive).
bool RealForms();
// A template of controls.kres (the module "kstv_controls"); null when it
// is missing.
const DialogTemplate* FormTemplate(const char* name);
// The message box form: the button pressed, -1 when it could not be made.
int RunMessageBoxForm(HWND owner, const char* text, const char* caption, UINT type);
// What the window layer calls for each message box (window/backend.h).
bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer);

// The common dialogs' last error, and their lines on standard error: a
// dialog's answer (what was chosen, or Cancel, by the user, a script or by
// default) only when KSTV_LOG_DIALOGS asks for it, as for the message
// boxes and dialogs (kstv::testdriver::LogAnswersByDefault); a failure
// always.
void SetCommDlgError(DWORD error);
BOOL CommDlgFail(DWORD error);
void CommDlgLogAnswer(const std::string& line);
void CommDlgLog(const std::string& line);
// The next queued answer, if any.
bool TakeCommonDialogAnswer(kstv::testdriver::CommonDialogAnswer* out);

// Whether a record of these flags asks for a hook or a custom template:
// its form is then shown headless too.
bool ColorFormCustomised(const CHOOSECOLOR* cc);
bool FontFormCustomised(const CHOOSEFONT* cf);
bool PrintFormCustomised(const PRINTDLG* pd);
bool PageSetupFormCustomised(const PAGESETUPDLG* psd);

// The forms of the modal common dialogs. Each answers IDOK (the record is
// filled as the person chose), IDCANCEL, or -1 when the form could not be
// made (-2 from the font form: no font to offer; -3: the program's custom
// template is not in its resources).
int RunColorForm(CHOOSECOLOR* cc);
int RunFontForm(CHOOSEFONT* cf, int dpi);
int RunPrintForm(PRINTDLG* pd);
int RunPageSetupForm(PAGESETUPDLG* psd, HGLOBAL devMode);

// A modal form (a template of controls.kres, or the program's own
// templateName in instance's resources) run by proc with form as its
// WM_INITDIALOG lParam; a hook (may be null) sees every message first and
// gets WM_INITDIALOG after the form set itself up, with record. The value
// of EndDialog, -1 when the form could not be made, -3 when the program's
// template is not in its resources.
INT_PTR RunCustomisedForm(const char* name, HWND owner, DLGPROC proc, void* form, HINSTANCE instance,
                          const char* templateName, LPCCHOOKPROC hook, LPARAM record);

// Rounded a * b / c (0 when c is 0).
int MulDivRound(long long a, long long b, long long c);
// Paper size of a device mode in thousandths of an inch, as oriented.
POINT PaperThousandths(const DEVMODE& dm);

}  // namespace kstv::controls

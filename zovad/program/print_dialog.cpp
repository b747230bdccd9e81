// The viewer's print dialog and the print hooks of its views.
#include "zovad/program/print_dialog.h"

#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/view.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "plot/window/page_printer.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/dialogs/page_setup_dialog.h"

namespace {

ZovadPrintDialog* g_printDialog = nullptr;
// The dialog whose form is open (the hook's messages after the first).
ZovadPrintDialog* g_running = nullptr;

constexpr std::size_t kListLineRoom = 124;

// The standard controls the viewer has no use for: the print range with
// its page fields, the copies and the collate box.
constexpr int kHiddenControls[] = {1072, 1056, 1057, 1058, 1089, 1152, 1090, 1153, 1092, 1154, 1041};

HINSTANCE ViewerResources() { return FindResourceModule("kstv_zovad_program"); }

void FillPlotList(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_PRINT_PLOT_LIST);
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next) {
    auto* w = static_cast<PlotWindow*>(n->data);
    char letter[8] = "";
    PlotWindowLetterText(w->letter, letter);
    char line[kListLineRoom + 1];
    std::snprintf(line, sizeof line, "%s %s", letter, w->titleText ? w->titleText : "");
    const auto item = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    if (item < 0) continue;
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(w));
  }
  SendMessage(list, LB_SETSEL, TRUE, -1);  // every window selected
}

// OK: the selected windows; false (and the warning) when there are none.
bool TakeSelection(HWND dlg, std::vector<PlotWindow*>* chosen) {
  HWND list = GetDlgItem(dlg, IDC_PRINT_PLOT_LIST);
  chosen->clear();
  const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      chosen->push_back(reinterpret_cast<PlotWindow*>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  if (!chosen->empty()) return true;
  char text[128] = "";
  LoadString(nullptr, kStrSelectPlotWindow, text, sizeof text);  // the viewer library's text
  MsgBoxWarning(text, dlg);
  return false;
}

// Page Setup... of the print dialog: the page set-up on the page of the
// printer the dialog has chosen (the default printer's without one).
void PrintDialogPageSetup(HWND dlg, HGLOBAL devMode) {
  if (!g_pagePrinter) return;
  double width = 0, height = 0;
  if (auto* dm = devMode ? static_cast<DEVMODE*>(GlobalLock(devMode)) : nullptr) {
    if (HDC ic = CreateIC(KSTV_PRINTER_DRIVER, dm->dmDeviceName, nullptr, dm)) {
      width = GetDeviceCaps(ic, HORZSIZE);
      height = GetDeviceCaps(ic, VERTSIZE);
      DeleteDC(ic);
    }
    GlobalUnlock(devMode);
  }
  EditPageSetup(g_pagePrinter, 1, dlg, 1, width, height);
}

std::uintptr_t PrintHook(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_INITDIALOG) {
    g_running = reinterpret_cast<ZovadPrintDialog*>(reinterpret_cast<PRINTDLG*>(l)->lCustData);
    FillPlotList(dlg);
    for (int id : kHiddenControls)
      if (HWND control = GetDlgItem(dlg, id)) ShowWindow(control, SW_HIDE);
    return TRUE;
  }
  if (msg != WM_COMMAND || HIWORD(w) != BN_CLICKED || !g_running) return 0;
  if (LOWORD(w) == IDC_PRINT_PAGE_SETUP) {
    PrintDialogPageSetup(dlg, g_running->m_pd.hDevMode);
    return TRUE;
  }
  if (LOWORD(w) == IDOK && !TakeSelection(dlg, &g_running->selected)) return TRUE;  // the dialog stays open
  return 0;
}

// The page set-up's orientation in the job's printer records, made when the
// job has none, so that the printer context is made the right way round.
void SetJobOrientation(PRINTDLG& pd) {
  if (!pd.hDevMode) {
    pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (!pd.hDevMode) return;
    auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
    GetDefaultPrinterDevMode(dm);
    GlobalUnlock(pd.hDevMode);
  }
  if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = g_pagePrinter && g_pagePrinter->portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    GlobalUnlock(pd.hDevMode);
  }
}

}  // namespace

ZovadPrintDialog::ZovadPrintDialog()
    : CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE | PD_NOSELECTION |
                              PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK) {
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
  m_pd.hInstance = ViewerResources();
  m_pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_ZOVAD_PRINT);
  m_pd.lpfnPrintHook = PrintHook;
  m_pd.lCustData = reinterpret_cast<LPARAM>(this);
}

void ZovadPrintDialog::ReleaseJobContext() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  m_pd.hDC = nullptr;
}

ZovadPrintDialog* TheViewerPrintDialog() { return g_printDialog; }
void SetViewerPrintDialog(ZovadPrintDialog* dialog) { g_printDialog = dialog; }

BOOL ViewerPreparePrinting(CView* view, CPrintInfo* info) {
  if (!g_pagePrinter) return FALSE;
  const bool asked = !info->m_bDirect && !info->m_bPreview;
  ZovadPrintDialog* dialog = asked ? g_printDialog : nullptr;
  if (asked && !dialog) return FALSE;
  if (dialog) {
    // The job works on the program's dialog; the job's own goes. The
    // program keeps its dialog: the job hands it back when it ends.
    delete info->m_pPD;
    info->m_pPD = dialog;
    dialog->ReleaseJobContext();
    dialog->selected.clear();
    dialog->m_pd.nMinPage = 1;
    dialog->m_pd.nMaxPage = 0xFFFF;
  }
  SetJobOrientation(info->m_pPD->m_pd);
  g_running = dialog;
  const BOOL ready = view->DoPreparePrinting(info);
  g_running = nullptr;
  if (!ready) {
    if (dialog) {
      dialog->ReleaseJobContext();
      info->m_pPD = nullptr;
    }
    return FALSE;
  }
  g_pagePrinter->BeginPrint(dialog ? 2 : info->m_bPreview ? 1 : 0, dialog ? &dialog->selected : nullptr);
  info->SetMinPage(1);
  info->SetMaxPage(static_cast<UINT>(g_pagePrinter->pageCount));
  return TRUE;
}

void ViewerPrintPage(CDC* dc, CPrintInfo* info) {
  if (!g_pagePrinter || !info->m_pPD) return;
  PRINTDLG& pd = info->m_pPD->m_pd;
  const auto* defaults = pd.hDevMode ? static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode)) : nullptr;
  // A preview draws on the screen; its page is the printer's.
  const PlotPrintInfo print{dc->m_hDC, defaults, dc->m_hAttribDC != dc->m_hDC ? dc->m_hAttribDC : nullptr};
  g_pagePrinter->PrintPage(&print, static_cast<int>(info->m_nCurPage));
  if (defaults) GlobalUnlock(pd.hDevMode);
}

void ViewerEndPrinting(CPrintInfo* info) {
  if (g_pagePrinter) g_pagePrinter->EndPrint();
  if (info->m_pPD && info->m_pPD == g_printDialog) {
    g_printDialog->ReleaseJobContext();
    info->m_pPD = nullptr;  // the program's, not the job's to delete
  }
}

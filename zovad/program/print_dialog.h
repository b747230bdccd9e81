// Printing plot windows from the viewer: its print dialog (the standard
// one on the program's own form with the list "&Plots to Print:"), and the
// print hooks of the views, which hand each job to the page set-up.
// File Print asks which windows to print; Print Direct (what a command file
// replays) prints the current window; the preview shows every window.
#pragma once

#include <vector>

#include "platform/framework/commondlg.h"
#include "zovad/dialogs/plot_print_dialog.h"

class CDC;
class PlotWindow;
struct CPrintInfo;
class CView;

constexpr int IDD_ZOVAD_PRINT = 1538;
constexpr int IDC_PRINT_PLOT_LIST = 1139;
constexpr int IDC_PRINT_PAGE_SETUP = 1035;
constexpr unsigned kStrSelectPlotWindow = kTextNoPlotSelected;

// The print dialog the program keeps between jobs (its printer records
// with it). Its list offers every plot window, all selected; OK with none
// selected warns and the dialog stays open.
class ZovadPrintDialog : public CPrintDialog {
 public:
  ZovadPrintDialog();
  // Frees the printer context of the last job (the records stay).
  void ReleaseJobContext();
  // The windows chosen with the last OK, in list order.
  std::vector<PlotWindow*> selected;
};

// The view's print hooks: the dialog or the default printer, the page set-up's
// job and its page count; each page drawn by the page set-up; its end.
BOOL ViewerPreparePrinting(CView* view, CPrintInfo* info);
void ViewerPrintPage(CDC* dc, CPrintInfo* info);
void ViewerEndPrinting(CPrintInfo* info);

// The program's print dialog (null before start-up made it).
ZovadPrintDialog* TheViewerPrintDialog();
void SetViewerPrintDialog(ZovadPrintDialog* dialog);

// The view of a plot window: it makes the plot engine's records of its
// window at its first update (the window's context, plot data and cursors,
// then the first plot over its document's data) and from then on hands its
// window's events to the engine's PlotWindow, which draws. It maps the plot
// commands of the document menu onto the viewer's routines and keeps their
// menu items enabled and checked; a command whose routine the viewer does
// not have yet has no handler, so its item stays grey.
#pragma once

#include "platform/framework/view.h"

class PlotWindow;
class ZovadDocument;
class CCmdUI;

class ZAzizeVode : public CView {
  DECLARE_DYNCREATE(ZAzizeVode)
 public:
  ZAzizeVode() = default;
  ~ZAzizeVode() override;

  ZovadDocument* Document() const;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The class library's update, then StartPlotWindow when the document
  // holds a data file.
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  // The plot window draws itself (nothing while the system shuts down).
  void OnDraw(CDC* dc) override;
  // Printing: the viewer's print dialog (or the default printer) and the
  // page set-up's pages (print_dialog.h).
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // The engine's records of this window and its first plot; the caption.
  void StartPlotWindow();
  // The engine's window records taken down (the window is going).
  void StopPlotWindow();

  // The commands and their update rules.
  void OnDeleteAll();
  void OnUpdateDeleteAll(CCmdUI* ui);
  void OnUndelete();
  void OnUpdateUndelete(CCmdUI* ui);
  void OnEditDelete();
  void OnUpdateSelection(CCmdUI* ui);
  void OnZoom(UINT id);
  void OnRedraw();
  void OnViewPrevious();
  void OnUpdateViewPrevious(CCmdUI* ui);
  void OnLabelTool(UINT id);
  void OnUpdateLabelTool(CCmdUI* ui);
  void OnCursorDisplay();
  void OnUpdateCursorDisplay(CCmdUI* ui);
  void OnCursorFreeze();
  void OnUpdateCursorFreeze(CCmdUI* ui);
  void OnFourier();
  void OnUpdateFourier(CCmdUI* ui);
  void OnPerformance();
  void OnUpdatePerformance(CCmdUI* ui);
  void OnAddYAxis();
  void OnUpdateAddYAxis(CCmdUI* ui);
  void OnDeleteYAxis();
  void OnUpdateDeleteYAxis(CCmdUI* ui);
  void OnWindowNew();
  void OnUpdateNoLiveFile(CCmdUI* ui);
  void OnWindowClose();
  // Plot AC, DC and Transient: enabled when the first data file has that
  // analysis, checked on the one shown.
  void OnPlotAnalysis(UINT id);
  void OnUpdatePlotAnalysis(CCmdUI* ui);
  // Tools Simulation_Errors: enabled while the window has a message
  // summary whose dialog is closed.
  void OnSimulationMessages();
  void OnUpdateSimulationMessages(CCmdUI* ui);
  void OnCopyToClipboard();
  void OnPerformanceAnalysis();
  void OnTraceAdd();
  void OnTraceMacro();
  void OnTraceGoalFunctions();
  void OnTraceEvalGoal();
  void OnTraceReportGoal();
  void OnTraceSelect();
  void OnTraceShiftSelect();
  void OnModifyTitle();
  void OnModifyObject();
  void OnFileAppend();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnUpdatePaste(CCmdUI* ui);
  void OnUpdateEvalGoal(CCmdUI* ui);
  void OnUpdatePlotList(CCmdUI* ui);
  void OnUpdateCursorMove(CCmdUI* ui);
  void OnLabelMark();
  void OnUpdateLabelMark(CCmdUI* ui);
  void OnUpdateMarkDataPoints(CCmdUI* ui);
  void OnUpdateModifyObject(CCmdUI* ui);
  void OnUpdateHasSections(CCmdUI* ui);
  void OnAlways(CCmdUI* ui);
  // The Plot, View, cursor and window routines (plot_menu_routines.h).
  void OnPlotMenu(UINT id);

  // A double click at window point (x, y): the first of these under the
  // point decides what opens: a plot's x-axis labels (the X axis
  // settings), a y axis (the Y axis settings), a text or ellipse label
  // (its edit), an analog trace's legend symbol (where its data came
  // from), an analog or digital trace name (Modify Object), a message mark
  // in the digital rows (asks to plot the message), a digital row (where
  // its data came from).
  void OnDoubleClick(int x, int y);

  PlotWindow* m_plotWindow = nullptr;
  DECLARE_MESSAGE_MAP()

 private:
  // Makes this view's window records current; false when it has none.
  bool MakeCurrent();
  void KeyDown(unsigned key, LPARAM flags);
};

// What the performance wizard and the goal-function list ask of the
// program (its trace list and the second window of a test) put in place
// (on) or taken away.
void InstallPlotViewHooks(bool on);

// The active view of the active MDI child when it is a ZAzizeVode.
ZAzizeVode* ActiveZovadView();
// Set while the system shuts down: views stop drawing.
extern bool g_zovadShuttingDown;

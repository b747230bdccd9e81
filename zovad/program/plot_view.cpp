// The view of a plot window: start-up of its plot records, event
// forwarding, and the command and update table.
#include "zovad/program/plot_view.h"

#include <string>

#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/framework/cmdtarget.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/ids.h"
#include "platform/framework/mdi_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "common/msgbox.h"
#include "plot/model/digital_trace.h"
#include "plot/model/label_picking.h"
#include "plot/model/display_options.h"
#include "plot/model/label_mark.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/sim_messages.h"
#include "plot/window/label_tools.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/trace_selection.h"
#include "plot/window/view_history.h"
#include "plot/window/zoom.h"
#include "zovad/live/live_update.h"
#include "zovad/app/current_document.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_remove.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/edit_menu_routines.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/section_list.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/dialogs/performance_wizard.h"
#include "zovad/live/message_summary.h"
#include "zovad/live/section_information.h"
#include "zovad/program/print_dialog.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/window_title.h"
#include "zovad/program/zovad_app.h"

// While this is set, the view neither paints nor hands general messages or mouse activation to its
// plot window.
bool g_zovadShuttingDown = false;

namespace {

// Commands of the document menu (their words in the command language are
// the plot engine's menu table).
constexpr UINT ID_EDIT_DELETE = 32771;
constexpr UINT ID_TRACE_DELETE_ALL = 32818;
constexpr UINT ID_TRACE_UNDELETE = 32824;
// The five numbers from here to ID_VIEW_PAN must stay consecutive: the message map takes them as
// one range. Previous and Redraw have entries of their own.
constexpr UINT ID_VIEW_AREA = 32825;
constexpr UINT ID_VIEW_FIT = 32826;
constexpr UINT ID_VIEW_IN = 32827;
constexpr UINT ID_VIEW_OUT = 32828;
constexpr UINT ID_VIEW_PAN = 32829;
constexpr UINT ID_VIEW_PREVIOUS = 32830;
constexpr UINT ID_VIEW_REDRAW = 32831;
// The drawing tools occupy 32807 to 32811 and 32813 to 32814. The number between them, 32812, is
// the mark command with its own handler, which is why the message map needs two ranges.
constexpr UINT ID_LABEL_ARROW = 32807;
constexpr UINT ID_LABEL_BOX = 32808;
constexpr UINT ID_LABEL_CIRCLE = 32809;
constexpr UINT ID_LABEL_ELLIPSE = 32810;
constexpr UINT ID_LABEL_LINE = 32811;
constexpr UINT ID_LABEL_POLYLINE = 32813;
constexpr UINT ID_LABEL_TEXT = 32814;
constexpr UINT ID_LABEL_MARK = 32812;
constexpr UINT ID_CURSOR_DISPLAY = 32796;
// A second number for the same command as ID_CURSOR_DISPLAY. Both reach the same handler, but the
// update handler sets the check mark for the first one only; the two freeze numbers work alike.
constexpr UINT ID_CURSOR_DISPLAY_KEY = 32935;
constexpr UINT ID_CURSOR_FREEZE = 32919;
constexpr UINT ID_CURSOR_FREEZE_KEY = 32936;
constexpr UINT ID_WINDOW_CLOSE_PLOT = 32832;
constexpr UINT ID_TRACE_FOURIER = 32820;
constexpr UINT ID_TRACE_PERFORMANCE = 32823;
constexpr UINT ID_TOOL_PERFORMANCE = 32947;
constexpr UINT ID_PLOT_ADD_Y_AXIS = 32786;
constexpr UINT ID_TRACE_ADD = 32817;
constexpr UINT ID_TRACE_EVAL_GOAL = 32819;
constexpr UINT ID_TRACE_GOAL_FUNCTIONS = 32821;
constexpr UINT ID_TRACE_MACRO = 32822;
constexpr UINT ID_TRACE_REPORT_GOAL = 32928;
constexpr UINT ID_TRACE_SELECT = 32929;
constexpr UINT ID_TRACE_SHIFT_SELECT = 32930;
constexpr UINT ID_EDIT_MODIFY_TITLE = 32773;
constexpr UINT ID_EDIT_MODIFY_OBJECT = 32772;
constexpr UINT ID_FILE_APPEND = 32774;
constexpr UINT ID_EDIT_CUT_COMMAND = 57635;
constexpr UINT ID_EDIT_COPY_COMMAND = 57634;
constexpr UINT ID_EDIT_PASTE_COMMAND = 57637;
constexpr UINT ID_PLOT_DELETE_Y_AXIS = 32789;
// The limit that greys Add Y Axis. Loops over the axis array are bounded by the engine's kMaxYAxes
// instead.
constexpr int kMaxYAxesShown = 3;
constexpr UINT ID_CANCEL_EDIT = 32769;
constexpr std::int16_t kRangeModeEmptyAxis = 4;

// The context a new window on the same data copies (Window New), else null.
ViewerContext* g_contextToCopy = nullptr;
// The window a Window New comes from, while the new one starts.
PlotWindow* g_windowToCopy = nullptr;

// Works on whatever window's records are current, so callers run MakeCurrent first. Null when
// there is no window data, no plot, or the index lies outside 0 to plotCount - 1.
Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// Analog traces on all y axes plus the digital ones: axes with 3 and 2 traces and a digital area
// with 4 give 9. A null plot counts as 0 and missing axes are skipped.
int PlotTraceCount(const Plot* p) {
  if (!p) return 0;
  int n = 0;
  for (int j = 0; j < p->yAxisCount && j < kMaxYAxes; ++j)
    if (p->yAxes[j]) n += p->yAxes[j]->traceCount;
  if (p->digital) n += p->digital->traceCount;
  return n;
}

// Looks through the counts of every plot in the current context, so Undelete is offered even when
// the kept traces belong to a plot other than the selected one.
bool AnyUndeleteKept() {
  const ViewerContext* c = g_viewerContextSlot;
  if (!c) return false;
  for (const auto& plot : c->undeleteCounts)
    for (std::int32_t n : plot)
      if (n > 0) return true;
  return false;
}

// The cast is unchecked: it relies on the installed plot host being a ViewerPlotHost.
ViewerPlotHost& ViewerHost() { return static_cast<ViewerPlotHost&>(Host()); }

}  // namespace

// Several entries are ranges of a single command because range handlers receive the command
// number, which lets OnPlotMenu and OnPlotAnalysis serve many commands. A command added to such a
// handler needs its own entry here, and usually an update entry beside it.
IMPLEMENT_DYNCREATE(ZAzizeVode, CView)
BEGIN_MESSAGE_MAP(ZAzizeVode, CView)
  ON_COMMAND(ID_TRACE_DELETE_ALL, OnDeleteAll)
  ON_UPDATE_COMMAND_UI(ID_TRACE_DELETE_ALL, OnUpdateDeleteAll)
  ON_COMMAND(ID_TRACE_UNDELETE, OnUndelete)
  ON_UPDATE_COMMAND_UI(ID_TRACE_UNDELETE, OnUpdateUndelete)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateSelection)
  ON_COMMAND_RANGE(ID_VIEW_AREA, ID_VIEW_PAN, OnZoom)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_AREA, ID_VIEW_PAN, OnAlways)
  ON_COMMAND(ID_VIEW_PREVIOUS, OnViewPrevious)
  ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIOUS, OnUpdateViewPrevious)
  ON_COMMAND(ID_VIEW_REDRAW, OnRedraw)
  ON_UPDATE_COMMAND_UI(ID_VIEW_REDRAW, OnAlways)
  ON_COMMAND_RANGE(ID_LABEL_ARROW, ID_LABEL_LINE, OnLabelTool)
  ON_COMMAND_RANGE(ID_LABEL_POLYLINE, ID_LABEL_TEXT, OnLabelTool)
  ON_UPDATE_COMMAND_UI_RANGE(ID_LABEL_ARROW, ID_LABEL_LINE, OnUpdateLabelTool)
  ON_UPDATE_COMMAND_UI_RANGE(ID_LABEL_POLYLINE, ID_LABEL_TEXT, OnUpdateLabelTool)
  ON_COMMAND(ID_LABEL_MARK, OnLabelMark)
  ON_UPDATE_COMMAND_UI(ID_LABEL_MARK, OnUpdateLabelMark)
  ON_COMMAND(ID_CURSOR_DISPLAY, OnCursorDisplay)
  ON_COMMAND(ID_CURSOR_DISPLAY_KEY, OnCursorDisplay)
  ON_UPDATE_COMMAND_UI(ID_CURSOR_DISPLAY, OnUpdateCursorDisplay)
  ON_UPDATE_COMMAND_UI(ID_CURSOR_DISPLAY_KEY, OnUpdateCursorDisplay)
  ON_COMMAND(ID_CURSOR_FREEZE, OnCursorFreeze)
  ON_COMMAND(ID_CURSOR_FREEZE_KEY, OnCursorFreeze)
  ON_UPDATE_COMMAND_UI(ID_CURSOR_FREEZE, OnUpdateCursorFreeze)
  ON_UPDATE_COMMAND_UI(ID_CURSOR_FREEZE_KEY, OnUpdateCursorFreeze)
  ON_COMMAND(ID_TRACE_FOURIER, OnFourier)
  ON_UPDATE_COMMAND_UI(ID_TRACE_FOURIER, OnUpdateFourier)
  ON_COMMAND(ID_TRACE_PERFORMANCE, OnPerformanceAnalysis)
  ON_COMMAND(ID_TOOL_PERFORMANCE, OnPerformance)
  ON_UPDATE_COMMAND_UI(ID_TRACE_PERFORMANCE, OnUpdatePerformance)
  ON_UPDATE_COMMAND_UI(ID_TOOL_PERFORMANCE, OnUpdatePerformance)
  ON_COMMAND(ID_PLOT_ADD_Y_AXIS, OnAddYAxis)
  ON_UPDATE_COMMAND_UI(ID_PLOT_ADD_Y_AXIS, OnUpdateAddYAxis)
  ON_COMMAND(ID_PLOT_DELETE_Y_AXIS, OnDeleteYAxis)
  ON_UPDATE_COMMAND_UI(ID_PLOT_DELETE_Y_AXIS, OnUpdateDeleteYAxis)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateNoLiveFile)
  ON_COMMAND(ID_WINDOW_CLOSE_PLOT, OnWindowClose)
  ON_COMMAND_RANGE(kCmdPlotAc, kCmdPlotAc, OnPlotAnalysis)
  ON_COMMAND_RANGE(kCmdPlotDc, kCmdPlotDc, OnPlotAnalysis)
  ON_COMMAND_RANGE(kCmdPlotTransient, kCmdPlotTransient, OnPlotAnalysis)
  ON_UPDATE_COMMAND_UI(kCmdPlotAc, OnUpdatePlotAnalysis)
  ON_UPDATE_COMMAND_UI(kCmdPlotDc, OnUpdatePlotAnalysis)
  ON_UPDATE_COMMAND_UI(kCmdPlotTransient, OnUpdatePlotAnalysis)
  ON_COMMAND(kCmdSimulationMessages, OnSimulationMessages)
  ON_UPDATE_COMMAND_UI(kCmdSimulationMessages, OnUpdateSimulationMessages)
  ON_COMMAND(kCmdCopyToClipboard, OnCopyToClipboard)
  ON_UPDATE_COMMAND_UI(kCmdCopyToClipboard, OnAlways)
  ON_COMMAND_RANGE(kCmdPlotAddPlot, kCmdPlotAddPlot, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdPlotDeletePlot, kCmdPlotDeletePlot, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdPlotUnsync, kCmdPlotYAxisSettings, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdPlotSelect, kCmdPlotSelect, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdCursorMax, kCmdCursorTrough, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdCursorKeyFirst + 2, kCmdCursorKeyLast, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdMarkDataPoints, kCmdMarkDataPoints, OnPlotMenu)
  ON_UPDATE_COMMAND_UI(kCmdPlotAddPlot, OnUpdatePlotList)
  ON_UPDATE_COMMAND_UI(kCmdPlotDeletePlot, OnUpdatePlotList)
  ON_UPDATE_COMMAND_UI(kCmdPlotUnsync, OnUpdatePlotList)
  ON_UPDATE_COMMAND_UI(kCmdPlotDigitalSize, OnUpdatePlotList)
  ON_UPDATE_COMMAND_UI_RANGE(kCmdCursorMax, kCmdCursorTrough, OnUpdateCursorMove)
  ON_UPDATE_COMMAND_UI_RANGE(kCmdCursorKeyFirst + 2, kCmdCursorKeyLast, OnUpdateCursorMove)
  ON_UPDATE_COMMAND_UI(kCmdMarkDataPoints, OnUpdateMarkDataPoints)
  ON_COMMAND_RANGE(kCmdLogX, kCmdLogY, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdRestoreLastSession, kCmdRestoreLastSession, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdPrintCursorText, kCmdPrintCursorText, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdDisplayControl, kCmdDisplayControl, OnPlotMenu)
  ON_COMMAND_RANGE(kCmdOptions, kCmdOptions, OnPlotMenu)
  ON_COMMAND(ID_TRACE_ADD, OnTraceAdd)
  ON_UPDATE_COMMAND_UI(ID_TRACE_ADD, OnAlways)
  ON_COMMAND(ID_TRACE_MACRO, OnTraceMacro)
  ON_UPDATE_COMMAND_UI(ID_TRACE_MACRO, OnAlways)
  ON_COMMAND(ID_TRACE_GOAL_FUNCTIONS, OnTraceGoalFunctions)
  ON_UPDATE_COMMAND_UI(ID_TRACE_GOAL_FUNCTIONS, OnAlways)
  ON_COMMAND(ID_TRACE_EVAL_GOAL, OnTraceEvalGoal)
  ON_COMMAND(ID_TRACE_REPORT_GOAL, OnTraceReportGoal)
  ON_UPDATE_COMMAND_UI(ID_TRACE_EVAL_GOAL, OnUpdateEvalGoal)
  ON_COMMAND(ID_TRACE_SELECT, OnTraceSelect)
  ON_COMMAND(ID_TRACE_SHIFT_SELECT, OnTraceShiftSelect)
  ON_COMMAND(ID_EDIT_MODIFY_TITLE, OnModifyTitle)
  ON_UPDATE_COMMAND_UI(ID_EDIT_MODIFY_TITLE, OnUpdateHasSections)
  ON_COMMAND(ID_EDIT_MODIFY_OBJECT, OnModifyObject)
  ON_COMMAND(ID_FILE_APPEND, OnFileAppend)
  ON_COMMAND(ID_EDIT_CUT_COMMAND, OnEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT_COMMAND, OnUpdateSelection)
  ON_COMMAND(ID_EDIT_COPY_COMMAND, OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_COMMAND, OnUpdateSelection)
  ON_COMMAND(ID_EDIT_PASTE_COMMAND, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_COMMAND, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(ID_FILE_APPEND, OnUpdateNoLiveFile)
  ON_UPDATE_COMMAND_UI(ID_EDIT_MODIFY_OBJECT, OnUpdateModifyObject)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_PLOT, OnAlways)
END_MESSAGE_MAP()

ZAzizeVode::~ZAzizeVode() = default;

// Null when the view has no document or one of another class, so callers test the result before
// using it.
ZovadDocument* ZAzizeVode::Document() const { return dynamic_cast<ZovadDocument*>(GetDocument()); }

BOOL ZAzizeVode::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps painting of this view from drawing over its child windows.
  cs.style |= WS_CLIPCHILDREN;
  return CView::PreCreateWindow(cs);
}

// The plot engine and the command routines work on global current records, not on a window passed
// to them. Command handlers therefore call this first, and do nothing when it answers false
// because the view has no plot window. Without it a command could act on the window used last.
bool ZAzizeVode::MakeCurrent() {
  if (!m_plotWindow) return false;
  m_plotWindow->MakeRecordsCurrent();
  SetCurrentDocument(Document());
  return true;
}

void ZAzizeVode::KeyDown(unsigned key, LPARAM flags) {
  if (!MakeCurrent()) return;
  // Bit 30 of a key message's lParam is the key's previous state: set when the key was already
  // down, so it marks auto-repeat.
  const int repeat = (flags & 0x40000000) != 0;
  // Shift moves the second cursor, Ctrl steps to another trace: as the
  // keys stood when this key went down.
  const int shift = GetKeyState(VK_SHIFT) < 0;
  const int ctrl = GetKeyState(VK_CONTROL) < 0;
  // The keys are the cursors' unless a mouse tool waits (then the arrows
  // move the pointer and Escape gives the tool up).
  if (m_plotWindow->cursorMode != 0 && !m_plotWindow->frozen && g_labelTool.toolCode == kToolNone &&
      m_plotWindow->CursorKeyDown(key, shift, ctrl, repeat))
    return;
  // Reached when no cursor is shown, the cursors are frozen, a label tool is in use, or the cursor
  // code declined the key.
  m_plotWindow->ToolKeyDown(key);
}

// Messages with a special order or answer are handled by case; the rest are offered to the plot
// window and go to the base class only if it does not take them. A case that ends in break also
// reaches the base class, without being offered to the plot window.
LRESULT ZAzizeVode::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The plot records are released before the base class handles the destruction, while the
      // view and its document can still be reached.
      StopPlotWindow();
      break;
    case WM_SIZE: {
      // The base class sees the new size first, then the plot window. The lParam holds the client
      // width in its low word and the height in its high word.
      LRESULT r = CView::WindowProc(message, wParam, lParam);
      if (m_plotWindow) m_plotWindow->OnSize(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
      return r;
    }
    case WM_MOUSEACTIVATE: {
      // The frame activates first (which activates this view when another
      // was active); then the plot window says whether the click counts.
      const LRESULT answer = CView::WindowProc(message, wParam, lParam);
      // A refusal from the frame stands as it is; the plot window is asked only when the click may
      // activate.
      if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT || !m_plotWindow || g_zovadShuttingDown)
        return answer;
      // For this message the low word of lParam is the hit-test code, not a coordinate.
      const int plotAnswer = m_plotWindow->OnMouseActivate(LOWORD(lParam));
      // The click brings the plot forward: from now on it has the keys, and
      // its next click counts.
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      return plotAnswer;
    }
    case WM_LBUTTONDBLCLK:
      // Client coordinates are signed but LOWORD and HIWORD are not: a word of 0xFFFB has to
      // arrive as -5, not as 65531.
      OnDoubleClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
      KeyDown(static_cast<unsigned>(wParam), lParam);
      return 0;
    case WM_ERASEBKGND:
      // With a canvas the background is filled in the plot's own colour and 1 reports it as
      // erased. Before the plot window exists the base class erases.
      if (m_plotWindow && m_plotWindow->canvas && m_plotWindow->canvas->colors) {
        RECT box{};
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Only the area that needs repainting is filled.
        GetClipBox(dc, &box);
        FillRect(dc, &box, m_plotWindow->canvas->colors->backgroundBrush);
        return 1;
      }
      break;
    case WM_SETCURSOR:
      // In the plot the pointer keeps the shape the engine's tools chose.
      if (LOWORD(lParam) == kHitClient && ZovadApp().CursorTable()) {
        ZovadApp().CursorTable()->Restore();
        return TRUE;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == ID_CANCEL_EDIT) return 0;  // no in-place editing to cancel
      break;
    default:
      // The plot window may take any other message and supply its result. During shutdown it is
      // passed over.
      if (m_plotWindow && !g_zovadShuttingDown) {
        LRESULT result = 0;
        if (m_plotWindow->Dispatch(message, wParam, lParam, &result)) return result;
      }
  }
  return CView::WindowProc(message, wParam, lParam);
}

void ZAzizeVode::OnInitialUpdate() {
  CView::OnInitialUpdate();
  ZovadDocument* doc = Document();
  // A document without data files leaves the view without a plot window, which is why so many
  // handlers test for one. The last condition keeps a repeated initial update from starting a
  // second set of records.
  if (doc && !doc->dataFiles.empty() && !m_plotWindow) StartPlotWindow();
}

// Builds the context, window data and cursor state, makes them the engine's current records, and
// then attaches the document's data, which yields the plot window. The message summary,
// definitions and performance analysis follow in that order. OnWindowNew can supply a context and
// a window to copy from through the two globals.
void ZAzizeVode::StartPlotWindow() {
  ZovadDocument* doc = Document();
  ViewerPlotHost& host = ViewerHost();
  ViewerContext* context = ViewerContextCreate();
  if (!context) return;
  // Copied before the context gets its own view pointer, so that the new window does not end up
  // pointing at the view it was copied from.
  if (g_contextToCopy) ViewerContextCopy(context, g_contextToCopy);
  context->view = this;
  // These current records are in place before the data is attached, because the attach call is
  // given only the document and no window to work on.
  g_viewerContextSlot = context;
  g_plotCurrent.windowData = new PlotWindowData;
  g_plotCurrent.cursors = new CursorState;
  SetCurrentDocument(doc);
  // The host names this view only for the duration of the attach call. Both fields are cleared
  // straight afterwards, on success and on failure, so no later window creation picks up this one.
  host.viewWindow = m_hWnd;
  host.view = this;
  Plot* plot = PlotWindowAttachData(*doc, 0, true);
  host.viewWindow = nullptr;
  host.view = nullptr;
  // On failure the current records made above are released and m_plotWindow stays null, leaving a
  // view whose plot commands do nothing.
  if (!plot || !plot->window) {
    ViewerStateFree();
    return;
  }
  m_plotWindow = plot->window;
  // The window's message summary is part of its set-up: its question
  // comes before the definitions files are read (and a .prb file offered).
  // A second window on the same data shares the first one's summary.
  if (g_windowToCopy) {
    if (CMsgSummary* shared = WindowMessageSummary(g_windowToCopy)) {
      shared->AddWindow(m_plotWindow);
      SetWindowMessageSummary(m_plotWindow, shared);
    }
  } else {
    SetUpMessageSummary(m_plotWindow, *doc, false);
  }
  DisplayKindUpdate(*doc);
  // The definitions of the first data file (a second window on the same
  // data has them with its copy of the context); an optimizer's file is
  // never offered a new .prb file.
  if (!g_contextToCopy)
    LoadDefinitionsForDataFile(ProgramPrbFile().c_str(), doc->dataFiles.front()->name.c_str(),
                               !doc->openedForOptimizer, ZovadApp().extraPrbPath.c_str());
  // Sections of one value each open straight into performance analysis.
  PerformanceAnalysisAtStartUp();
  // Done last, when the steps above that may change what the window shows have finished.
  UpdatePlotWindowTitle(m_plotWindow, *doc);
}

// Undoes StartPlotWindow and may be called without a plot window. The records are made current
// first because ViewerStateFree takes no argument: with another window's records current, that
// window's state would be the one released.
void ZAzizeVode::StopPlotWindow() {
  if (!m_plotWindow) return;
  MakeCurrent();
  g_viewerContextSlot = static_cast<ViewerContext*>(m_plotWindow->context);
  // The summary has to hear of the closing while the plot window still exists, hence before
  // ViewerStateFree.
  MessageSummaryWindowClosed(m_plotWindow);
  ViewerStateFree();
  // From here on messages that still reach the view, during the rest of its destruction, find no
  // plot window and go to the base class.
  m_plotWindow = nullptr;
  SetCurrentDocument(nullptr);
  // The captions of the windows left: their letters go when one remains.
  if (g_plotWindowList.Count() > 0) g_plotWindowList.RetitleAll();
}

void ZAzizeVode::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // Acts only when the current context is another window's. Activating the view that is already
  // current must not count as a window change, since that would swallow a click and add to the
  // recorded session.
  if (activate && m_plotWindow && g_viewerContextSlot != m_plotWindow->context) {
    m_plotWindow->MakeCurrent();
    // The click that brought the window forward does nothing else, and a
    // recorded session says which window the commands that follow are for.
    m_plotWindow->OnActivateView();
    SetCurrentDocument(Document());
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void ZAzizeVode::OnDraw(CDC* dc) {
  if (m_plotWindow && !g_zovadShuttingDown) m_plotWindow->Paint(dc->m_hDC);
}

BOOL ZAzizeVode::OnPreparePrinting(CPrintInfo* info) { return ViewerPreparePrinting(this, info); }

void ZAzizeVode::OnPrint(CDC* dc, CPrintInfo* info) { ViewerPrintPage(dc, info); }

void ZAzizeVode::OnEndPrinting(CDC*, CPrintInfo* info) { ViewerEndPrinting(info); }

// --- commands --------------------------------------------------------------------------------------------------

void ZAzizeVode::OnAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void ZAzizeVode::OnDeleteAll() {
  if (MakeCurrent()) OnTraceDeleteAll();
}

// MakeCurrent stands first because CurrentPlot reads the records it sets; the same order holds in
// the other update handlers.
void ZAzizeVode::OnUpdateDeleteAll(CCmdUI* ui) { ui->Enable(MakeCurrent() && PlotTraceCount(CurrentPlot()) > 0); }

void ZAzizeVode::OnUndelete() {
  if (MakeCurrent()) OnTraceUndelete();
}

void ZAzizeVode::OnUpdateUndelete(CCmdUI* ui) { ui->Enable(MakeCurrent() && AnyUndeleteKept()); }

void ZAzizeVode::OnEditDelete() {
  // The leading :: selects the command routine of the same name; without it the method would call
  // itself. The other handlers that share a routine's name need it for the same reason.
  if (MakeCurrent()) ::OnEditDelete();
}

void ZAzizeVode::OnUpdateSelection(CCmdUI* ui) {
  bool selected = false;
  if (MakeCurrent()) {
    int plot = 0, axis = 0, first = 0, digital = -1, count = 0;
    // Cut, Copy and Delete are offered for selected traces or for a non-empty selection list. The
    // positions FindSelectedTraces fills in are not used, only its result.
    selected = FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count) > 0 ||
               CurrentPlotData()->selectionList != nullptr;
  }
  ui->Enable(selected);
}

// The common path for commands that need nothing beyond current records: the number is passed on
// unchanged. Many single-command handlers below come through here.
void ZAzizeVode::OnPlotMenu(UINT id) {
  if (MakeCurrent()) PlotMenuCommand(id);
}

void ZAzizeVode::OnZoom(UINT id) { OnPlotMenu(id); }

void ZAzizeVode::OnViewPrevious() { OnPlotMenu(ID_VIEW_PREVIOUS); }

void ZAzizeVode::OnUpdateViewPrevious(CCmdUI* ui) {
  // Zoom history is kept per plot, so the command follows the selected plot rather than the window
  // as a whole.
  ui->Enable(MakeCurrent() && !ZoomHistoryEmpty(CurrentPlotData()->currentPlot));
}

void ZAzizeVode::OnRedraw() { OnPlotMenu(ID_VIEW_REDRAW); }

void ZAzizeVode::OnLabelTool(UINT id) {
  // Translates command numbers into the engine's tool codes. A number missing from the table
  // starts no tool, so a new label command needs a row here as well as a message map entry.
  static const struct {
    UINT id;
    int tool;
  } kTools[] = {{ID_LABEL_TEXT, kToolText}, {ID_LABEL_LINE, kToolLine},   {ID_LABEL_POLYLINE, kToolPolyline},
                {ID_LABEL_ARROW, kToolArrow}, {ID_LABEL_BOX, kToolBox}, {ID_LABEL_CIRCLE, kToolCircle},
                {ID_LABEL_ELLIPSE, kToolEllipse}};
  if (!MakeCurrent()) return;
  for (const auto& t : kTools)
    if (t.id == id) LabelToolStart(t.tool);
}

void ZAzizeVode::OnUpdateLabelTool(CCmdUI* ui) {
  bool enable = false;
  if (MakeCurrent()) {
    const Plot* p = CurrentPlot();
    // The current axis index is checked against the axis count before use; without a valid axis,
    // or with one in the empty mode, the tools are greyed.
    const PlotAxis* y = p && p->currentYAxis >= 0 && p->currentYAxis < p->yAxisCount ? p->yAxes[p->currentYAxis] : nullptr;
    enable = y && y->rangeMode != kRangeModeEmptyAxis;
  }
  ui->Enable(enable);
}

void ZAzizeVode::OnCursorDisplay() { OnPlotMenu(ID_CURSOR_DISPLAY); }

void ZAzizeVode::OnUpdateCursorDisplay(CCmdUI* ui) {
  ui->Enable(MakeCurrent() && PlotTraceCount(CurrentPlot()) > 0);
  // Both command numbers are enabled alike, but only this one shows the check mark while the
  // cursors are on.
  if (ui->m_nID == ID_CURSOR_DISPLAY) ui->SetCheck(m_plotWindow && m_plotWindow->cursorMode != 0);
}

void ZAzizeVode::OnCursorFreeze() { OnPlotMenu(ID_CURSOR_FREEZE); }

void ZAzizeVode::OnUpdateCursorFreeze(CCmdUI* ui) {
  ui->Enable(m_plotWindow && m_plotWindow->cursorMode != 0);
  if (ui->m_nID == ID_CURSOR_FREEZE) ui->SetCheck(m_plotWindow && m_plotWindow->frozen);
}

// Data that the Fourier view and performance analysis may work on: loaded,
// not still being written.
static bool SettledData(ZovadDocument* doc) { return doc && !doc->sections.empty() && !doc->HasLiveDataFile(); }

// Switches the current plot between its normal and its Fourier view. The command is logged before
// the conditions are checked, so a request that is then refused is recorded too. A refused request
// returns early and leaves layout and picture untouched.
void ZAzizeVode::OnFourier() {
  if (!MakeCurrent()) return;
  CommandLogPrintf("Trace Fourier\n");
  Plot* p = CurrentPlot();
  if (!p || !p->xAxis) return;
  const int index = CurrentPlotData()->currentPlot;
  // Commands from command files and other programs arrive whatever the
  // menu shows: the menu's rules are checked again here.
  if (p->xAxis->xMode == kXModeFourier) {
    // Ending the view needs none of the conditions for starting it, so a plot already in Fourier
    // mode can leave it whatever the state of its data.
    FourierOff(index, 1);
  } else if (SettledData(Document()) && !DataAllSectionsDigital(*Document()) && !p->xAxis->performance) {
    // A start that fails after the view was entered leaves a half-made
    // view: it is ended again, the axes and traces put back.
    if (!FourierOn(index, 0) && p->xAxis->xMode == kXModeFourier) FourierOff(index, 1);
  } else {
    return;
  }
  // Entering or leaving the view changes the axes, so the layout is computed again before the
  // redraw is requested.
  m_plotWindow->Relayout();
  m_plotWindow->Invalidate();
}

void ZAzizeVode::OnUpdateFourier(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  const bool fourier = p && p->xAxis && p->xAxis->xMode == kXModeFourier;
  // Fourier and performance analysis exclude each other on one x axis: each update handler greys
  // its command while the other view is active, and the command handlers apply the same rule to
  // starting.
  ui->Enable(p && p->xAxis && SettledData(Document()) && !DataAllSectionsDigital(*Document()) && !p->xAxis->performance);
  ui->SetText(fourier ? "End &Fourier" : "&Fourier");
}

// Toggles performance analysis without a dialog. OnPerformanceAnalysis follows the same path but
// starts through the dialog, and each writes its own log line so that a replay takes the same
// route.
void ZAzizeVode::OnPerformance() {
  if (!MakeCurrent()) return;
  CommandLogPrintf("Trace Performance_Direct\n");
  const Plot* p = CurrentPlot();
  if (!p || !p->xAxis) return;
  if (p->xAxis->performance) {
    // As the menu's end.
    PerformanceAnalysisEndHidingCursors(m_plotWindow);
  } else if (SettledData(Document()) && p->xAxis->xMode != kXModeFourier) {
    // The views kept were of the x axis the analysis replaces; a refused
    // start replaces nothing.
    const int from = CurrentPlotData()->currentPlot;
    // Only an answer of 1 means the analysis started. The plot's index was taken beforehand, so
    // the history cleared is that of the plot the command was given for.
    if (PerformanceAnalysisStart(from, 0, 0, nullptr, nullptr, nullptr, nullptr) == 1) ZoomClear(from);
  } else {
    return;
  }
  m_plotWindow->Invalidate();
}

void ZAzizeVode::OnPerformanceAnalysis() {
  if (!MakeCurrent()) return;
  CommandLogPrintf("Trace Performance_analysis\n");
  const Plot* p = CurrentPlot();
  if (!p || !p->xAxis) return;
  if (p->xAxis->performance) {
    PerformanceAnalysisEndHidingCursors(m_plotWindow);
  }
  else if (SettledData(Document()) && p->xAxis->xMode != kXModeFourier)
    RunPerfAnalysisDialog();
  else
    return;
  m_plotWindow->Invalidate();
}

void ZAzizeVode::OnUpdatePerformance(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  const bool on = p && p->xAxis && p->xAxis->performance;
  ui->Enable(p && p->xAxis && SettledData(Document()) && p->xAxis->xMode != kXModeFourier);
  // The two commands show the state differently: this one changes its wording, the other gets a
  // check mark.
  if (ui->m_nID == ID_TRACE_PERFORMANCE) ui->SetText(on ? "End &Performance Analysis" : "&Performance Analysis...");
  else ui->SetCheck(on ? 1 : 0);
}

void ZAzizeVode::OnAddYAxis() { OnPlotMenu(ID_PLOT_ADD_Y_AXIS); }

void ZAzizeVode::OnUpdateAddYAxis(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  // With a limit of 3, a plot that has 2 axes may still get one and a plot with 3 may not.
  // Histogram plots are refused whatever their count.
  ui->Enable(p && p->xAxis && p->yAxisCount < kMaxYAxesShown && p->xAxis->xMode != kXModeHistogram);
}

void ZAzizeVode::OnDeleteYAxis() { OnPlotMenu(ID_PLOT_DELETE_Y_AXIS); }

void ZAzizeVode::OnUpdateDeleteYAxis(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  // The last y axis cannot be deleted.
  ui->Enable(p && p->yAxisCount > 1);
}

// Makes a second document with a copy of this one's state and opens a frame on it. The initial
// update of that frame reaches OnInitialUpdate of the new view, which starts its plot window. Data
// still being written is refused here as well as in the menu, because commands can arrive without
// the menu.
void ZAzizeVode::OnWindowNew() {
  ZovadDocument* doc = Document();
  if (!doc || doc->HasLiveDataFile()) return;
  CommandLogPrintf("Window New\n");
  CDocTemplate* tmpl = doc->GetDocTemplate();
  auto* copy = dynamic_cast<ZovadDocument*>(tmpl->CreateNewDocument());
  if (!copy) return;
  copy->CopyState(*doc);
  // The copy carries the same path; FALSE keeps it from being added to the recent files list.
  copy->SetPathName(doc->GetPathName(), FALSE);
  CFrameWnd* frame = tmpl->CreateNewFrame(copy, nullptr);
  if (!frame) {
    // Without a frame nothing else would close the new document, so it is closed here.
    copy->OnCloseDocument();
    return;
  }
  // StartPlotWindow runs inside InitialUpdateFrame and takes no arguments, so the source is handed
  // over through these globals. They must be cleared right after the call, or the next file opened
  // would start with this window's context and message summary.
  g_contextToCopy = m_plotWindow ? static_cast<ViewerContext*>(m_plotWindow->context) : nullptr;
  g_windowToCopy = m_plotWindow;
  tmpl->InitialUpdateFrame(frame, copy, TRUE);
  g_contextToCopy = nullptr;
  g_windowToCopy = nullptr;
}

void ZAzizeVode::OnUpdateNoLiveFile(CCmdUI* ui) {
  ZovadDocument* doc = Document();
  ui->Enable(doc && !doc->HasLiveDataFile());
}

void ZAzizeVode::OnWindowClose() {
  CFrameWnd* frame = GetParentFrame();
  // A view without a plot window has no records for the command routine, so the command is logged
  // here and the frame closed directly.
  if (!MakeCurrent()) {
    CommandLogPrintf("Window Close\n");
    if (frame) frame->SendMessage(WM_CLOSE);
    return;
  }
  // The command routine is told whether the frame is minimised, and its answer decides whether the
  // frame closes.
  if (::OnWindowClose(frame && IsIconic(frame->m_hWnd)) && frame) frame->SendMessage(WM_CLOSE);
}

namespace {

int AnalysisOfCommand(UINT id) {
  // Any number other than the AC and DC commands counts as transient; the message map sends just
  // the three.
  return id == kCmdPlotAc ? kPlotAnalysisAc : id == kCmdPlotDc ? kPlotAnalysisDc : kPlotAnalysisTransient;
}

}  // namespace

void ZAzizeVode::OnPlotAnalysis(UINT id) {
  // The caption is renewed only when the routine reports success, so a refused change leaves it
  // alone.
  if (!MakeCurrent() || !::OnPlotAnalysis(AnalysisOfCommand(id))) return;
  if (ZovadDocument* doc = Document()) UpdatePlotWindowTitle(m_plotWindow, *doc);
}

void ZAzizeVode::OnUpdatePlotAnalysis(CCmdUI* ui) {
  ZovadDocument* doc = MakeCurrent() ? Document() : nullptr;
  const int mask = PlotAnalysisMask(AnalysisOfCommand(ui->m_nID));
  // Offered when the first data file holds that kind of analysis; further files of the document
  // are not consulted. The check mark below follows the document's current analysis instead.
  ui->Enable(doc && !doc->dataFiles.empty() && (DataFileAnalysisKinds(*doc->dataFiles.front()) & mask) != 0);
  ui->SetCheck(doc && AnalysisKindBit(doc->analysisLetter) == mask);
}

namespace {

// The information box about where a trace's data came from: the name of
// the first named trace of its run (from it on along its axis) leads.
void ShowSectionInformation(const Plot& plot, int axis, int indexOnAxis) {
  DUzavuZer* doc = CurrentDocument();
  const PlotAxis* y = axis >= 0 && axis < kMaxYAxes ? plot.yAxes[axis] : nullptr;
  if (!doc || !y || indexOnAxis < 0 || indexOnAxis >= y->traceCount || !y->traces[indexOnAxis]) return;
  const char* name = nullptr;
  // A run of traces may carry its label on a later member. With traces 2 and 3 unlabelled and
  // trace 4 labelled "V(out)", a double click on trace 2 shows "V(out)". If none follows, the name
  // stays null.
  for (int i = indexOnAxis; i < y->traceCount && !name; ++i)
    if (y->traces[i] && y->traces[i]->label && *y->traces[i]->label) name = y->traces[i]->label;
  // The plot's x variable, when there is one, decides the number of points reported; otherwise the
  // trace's own count is used.
  const int shown = plot.xVariable ? plot.xVariable->pointCount : y->traces[indexOnAxis]->pointCount;
  const std::string text = SectionInformationText(*doc, *y->traces[indexOnAxis], name, shown);
  MsgBoxInfo("Section Information", text.c_str(), Host().MainWindow());
}

void ShowDigitalSectionInformation(const Plot& plot, int index) {
  DUzavuZer* doc = CurrentDocument();
  const DigitalArea* area = plot.digital;
  if (!doc || !area || index < 0 || index >= area->traceCount || !area->traces[index]) return;
  // Digital traces have no fallback count here: without an x variable 0 is passed.
  const int shown = plot.xVariable ? plot.xVariable->pointCount : 0;
  const std::string text = SectionInformationText(*doc, *area->traces[index], shown);
  MsgBoxInfo("Section Information", text.c_str(), Host().MainWindow());
}

}  // namespace

// Tries the possible targets in a fixed order, and the first hit ends the search: x axis labels, y
// axis, text and other labels, cursor symbols, analog traces, digital traces, simulation messages.
// Because targets can overlap, changing the order changes what a double click opens.
void ZAzizeVode::OnDoubleClick(int x, int y) {
  if (!MakeCurrent() || !m_plotWindow->windowData || !m_plotWindow->windowData->device) return;
  PlotWindowData& w = *m_plotWindow->windowData;
  const PlotDevice& d = *w.device;
  // Device coordinates: y counts from the plot area's bottom edge.
  const int dx = x - d.originX;
  // With originY 20 and height 300, a click at y 20 becomes 299, the top row, and one at y 319
  // becomes 0, the bottom row.
  const int dy = d.originY + d.height - y - 1;
  int plot = 0, axis = 0, trace = 0;
  if (HitTestXAxisLabels(dx, dy, &plot)) {
    PlotSelect(plot);
    OnXAxisSettings();
    return;
  }
  if (YAxisHitTest(dx, dy, &plot, &axis)) {
    // The plot is selected first because CurrentPlot below must return the plot that was hit; the
    // axis number belongs to that plot.
    PlotSelect(plot);
    if (Plot* p = CurrentPlot()) p->currentYAxis = static_cast<std::int16_t>(axis);
    OnYAxisSettings();
    return;
  }
  int part = 0;
  const bool onPlot = PlotPartAtPoint(dx, dy, &plot, &part) != 0;
  // Outside every plot the current one is used, so that labelPlot is set before labels are tested.
  w.labelPlot = static_cast<std::int16_t>(onPlot ? plot : w.currentPlot);
  if (PlotLabel* label = LabelHitTest(dx, dy, -1)) {
    // Only text and ellipse labels have an editor here. A hit on any other kind still ends the
    // double click, so nothing beneath the label reacts.
    if (label->kind == kLabelText) EditTextLabel(label);
    else if (label->kind == kLabelEllipse) EditEllipseInclination(label);
    return;
  }
  if (m_plotWindow->CursorAttachBySymbol(dx, dy, -1, &trace, &plot, &axis)) {
    int onAxis = 0;
    // Converts the trace number from the cursor hit into an axis and an index on that axis, which
    // is the form ShowSectionInformation takes. If no such trace is found, no box appears.
    if (PlotTraceAt(w.plots[plot], trace, &axis, &onAxis)) ShowSectionInformation(*w.plots[plot], axis, onAxis);
    return;
  }
  if (TraceAtPoint(dx, dy, &plot, &axis, &trace)) {
    // The trace is selected first because the modify routine takes no argument and works on the
    // selection.
    TraceSelectCommand(kTraceSelect, 2, 0, 0, plot, axis, trace);
    ::OnModifyObject();
    return;
  }
  if (m_plotWindow->CursorAttachDigital(dx, dy, -1, &trace, &plot)) {
    TraceSelectCommand(kTraceSelect, 2, 0, 0, plot, 3, trace);
    ::OnModifyObject();
    return;
  }
  // What remains to be tested lies in the digital part; a double click elsewhere ends here.
  if (!onPlot || part != kPartDigital) return;
  if (CMsgSummary* summary = WindowMessageSummary(m_plotWindow)) {
    if (SimMessage* message = SimMessageAtPoint(dx, dy, summary->list)) {
      // A message without text still gets its question, with an empty first line.
      const std::string text = std::string(message->text ? message->text : "") + "\nPress OK to plot.";
      if (MsgBoxOkCancel("Simulation Message", text.c_str(), Host().MainWindow(), 1) == IDOK)
        summary->PlotMessage(message);
      // Cancelling ends the double click too: it does not go on to the digital trace behind the
      // message.
      return;
    }
  }
  int digitalPlot = 0, digitalTrace = 0;
  if (DigitalTraceAtPoint(dx, dy, &digitalPlot, &digitalTrace))
    ShowDigitalSectionInformation(*w.plots[digitalPlot], digitalTrace);
}

void ZAzizeVode::OnSimulationMessages() {
  if (MakeCurrent()) ::OnSimulationMessages();
}

void ZAzizeVode::OnUpdateSimulationMessages(CCmdUI* ui) {
  const CMsgSummary* summary = MakeCurrent() ? WindowMessageSummary(m_plotWindow) : nullptr;
  // Greyed while the summary's dialog is already open, and in windows that have no summary.
  ui->Enable(summary && !summary->dialog);
}

void ZAzizeVode::OnCopyToClipboard() {
  if (MakeCurrent()) OnCopyPlotToClipboard();
}

void ZAzizeVode::OnUpdateEvalGoal(CCmdUI* ui) {
  ZovadDocument* doc = MakeCurrent() ? Document() : nullptr;
  ui->Enable(doc && !doc->sections.empty() && !DataAllSectionsDigital(*doc));
}

void ZAzizeVode::OnUpdateHasSections(CCmdUI* ui) {
  ZovadDocument* doc = Document();
  ui->Enable(doc && !doc->sections.empty());
}

void ZAzizeVode::OnUpdateModifyObject(CCmdUI* ui) { ui->Enable(MakeCurrent() && ModifyObjectAvailable()); }

// One update handler for several plot commands. Enabled stays false without a current plot and x
// axis, so each case can use both without testing them again.
void ZAzizeVode::OnUpdatePlotList(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  bool enable = false;
  if (p && p->xAxis) {
    const PlotWindowData& w = *CurrentPlotData();
    switch (ui->m_nID) {
      case kCmdPlotAddPlot: {
        ZovadDocument* doc = Document();
        const int kind = doc ? PlotKind(*doc) : kPlotAnalog;
        // Room for one more plot of that kind (the check alone makes nothing).
        enable = w.plotCount < kMaxPlots &&
                 PlotWindowAddPlot(p->xAxis, p->xVariable, 0, kind, 0, 0) != 0;
        break;
      }
      case kCmdPlotDeletePlot: enable = w.plotCount > 1; break;
      case kCmdPlotUnsync: {
        int first = 0, last = 0;
        PlotGetGroup(w.currentPlot, &first, &last);
        // Unsync needs a plot that shares its group: a group from plot 1 to plot 2 qualifies, one
        // from 1 to 1 stands alone and is greyed.
        enable = w.plotCount >= 2 && last > first;
        break;
      }
      default: enable = p->digital && p->digital->traceCount > 0; break;  // Digital Size
    }
  }
  ui->Enable(enable);
}

void ZAzizeVode::OnUpdateCursorMove(CCmdUI* ui) {
  bool enable = false;
  const CursorState* state = MakeCurrent() ? g_plotCurrent.cursors : nullptr;
  if (state && CurrentPlot() && m_plotWindow->cursorMode != 0 && !m_plotWindow->frozen) {
    const UINT id = ui->m_nID;
    // The next and previous transition commands, by menu or by key, depend on the digital cursor;
    // all other moves depend on the analog one.
    const bool transition = id == kCmdCursorNext || id == kCmdCursorPrevious || id == kCmdCursorKeyFirst + 4 ||
                            id == kCmdCursorKeyFirst + 7;
    // Any activeCursor value other than 1 selects the first cursor, which keeps the index within
    // the two records used.
    const CursorRecord& c = state->cursors[m_plotWindow->activeCursor == 1 ? 1 : 0];
    enable = transition ? c.digitalOn != 0 : c.analogOn != 0;
  }
  ui->Enable(enable);
}

void ZAzizeVode::OnUpdateMarkDataPoints(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  // Only analog traces count. With 6 traces of which 4 are digital, 2 remain and the command is
  // enabled; with 4 of 4 digital it is greyed.
  ui->Enable(p && PlotTraceCount(p) - (p->digital ? p->digital->traceCount : 0) > 0);
}

// Mark: a mark label at the active cursor's point on the current y axis.
void ZAzizeVode::OnUpdateLabelMark(CCmdUI* ui) {
  const Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  ui->Enable(p && m_plotWindow->cursorMode != 0 && p->digitalMode != kPlotDigitalOnly);
}

void ZAzizeVode::OnLabelMark() {
  Plot* p = MakeCurrent() ? CurrentPlot() : nullptr;
  const CursorState* state = g_plotCurrent.cursors;
  // Repeats the menu's conditions, since the command can arrive while its menu item is greyed, and
  // adds the cursor records read below.
  if (!p || !state || m_plotWindow->cursorMode == 0 || p->digitalMode == kPlotDigitalOnly) return;
  const CursorRecord& c = state->cursors[m_plotWindow->activeCursor == 1 ? 1 : 0];
  // A window without options of its own gets 5 digits.
  const int digits = m_plotWindow->options ? m_plotWindow->options->cursorNDigits.m_value : 5;
  LabelMarkPoint(c.x, c.y, p->currentYAxis, digits, nullptr, 1);
  // The selection marks are drawn again over the new labels.
  m_plotWindow->Invalidate();
  PlotToolEnd();
}

void ZAzizeVode::OnTraceAdd() {
  if (MakeCurrent()) ::OnTraceAdd();
}

void ZAzizeVode::OnTraceMacro() {
  if (MakeCurrent()) OnMacros();
}

void ZAzizeVode::OnTraceGoalFunctions() {
  if (MakeCurrent()) OnGoalFunctions();
}

void ZAzizeVode::OnTraceEvalGoal() {
  if (MakeCurrent()) OnEvalGoal(0);
}

void ZAzizeVode::OnTraceReportGoal() {
  // Shares the routine of OnTraceEvalGoal; the argument, 1 here and 0 there, tells the two
  // commands apart.
  if (MakeCurrent()) OnEvalGoal(1);
}

void ZAzizeVode::OnTraceSelect() {
  if (MakeCurrent()) ::OnTraceSelect(0);
}

void ZAzizeVode::OnTraceShiftSelect() {
  if (MakeCurrent()) ::OnTraceSelect(1);
}

void ZAzizeVode::OnEditCut() {
  if (MakeCurrent()) ::OnEditCut(ZovadApp().Clipboard());
}

void ZAzizeVode::OnEditCopy() {
  if (MakeCurrent()) ::OnEditCopy(ZovadApp().Clipboard());
}

void ZAzizeVode::OnEditPaste() {
  if (MakeCurrent()) ::OnEditPaste(ZovadApp().Clipboard());
}

void ZAzizeVode::OnUpdatePaste(CCmdUI* ui) {
  // The windows' own copies, or a text another program put on the clipboard.
  ui->Enable(!ClipboardOwner::Items().empty() || IsClipboardFormatAvailable(ClipboardOwner::ViewerFormat()) ||
             IsClipboardFormatAvailable(CF_TEXT));
}

void ZAzizeVode::OnFileAppend() {
  if (MakeCurrent()) ::OnFileAppend();
}

void ZAzizeVode::OnModifyObject() {
  if (MakeCurrent()) ::OnModifyObject();
}

void ZAzizeVode::OnModifyTitle() {
  if (MakeCurrent()) ::OnModifyTitle();
}

namespace {

// The window a wizard's test opened, and the one it was opened from.
struct TestWindow {
  // Non-null while a test window is open; OpenTestWindow refuses a second one on that account.
  ZAzizeVode* view = nullptr;
  ZAzizeVode* from = nullptr;
  bool fromMaximised = false;
} g_testWindow;

// The same steps as the view's MakeCurrent, for a view that may be null or have no plot window;
// then the current records stay as they are.
void MakeViewCurrent(ZAzizeVode* view) {
  if (!view || !view->m_plotWindow) return;
  view->m_plotWindow->MakeRecordsCurrent();
  SetCurrentDocument(view->Document());
}

bool OpenTestWindow() {
  ZAzizeVode* view = ActiveZovadView();
  // The wizard's test needs an active view with a plot window to copy from.
  if (!view || !view->m_plotWindow || g_testWindow.view) return false;
  CFrameWnd* frame = view->GetParentFrame();
  // Noted before the new window opens, because opening it can change the state of the child
  // windows; CloseTestWindow uses it to decide whether to restore the size.
  g_testWindow.fromMaximised = frame && IsZoomed(frame->m_hWnd);
  // The test window is gone before the wizard ends: a replay of the
  // session must not open it, so its Window New is not recorded.
  TextOutFile* log = g_playback.commandLog;
  g_playback.commandLog = nullptr;
  view->OnWindowNew();
  g_playback.commandLog = log;
  ZAzizeVode* made = ActiveZovadView();
  // OnWindowNew returns nothing, so success is read from the active view: it must be a different
  // one and have a plot window. Otherwise the original view's records are made current again, as
  // the attempt may have changed them.
  if (!made || made == view || !made->m_plotWindow) {
    MakeViewCurrent(view);
    return false;
  }
  g_testWindow.view = made;
  g_testWindow.from = view;
  MakeViewCurrent(made);
  return true;
}

void CloseTestWindow() {
  ZAzizeVode* made = g_testWindow.view;
  ZAzizeVode* from = g_testWindow.from;
  // The record is emptied before anything is closed and the work goes on with the local copies, so
  // it no longer names a view that is being destroyed.
  g_testWindow.view = nullptr;
  g_testWindow.from = nullptr;
  // As its opening, its closing and the return to the window it came from
  // stay out of the command log: the replay never saw the test window.
  TextOutFile* log = g_playback.commandLog;
  g_playback.commandLog = nullptr;
  // Closing the document also closes its frame and view, which releases the plot records through
  // StopPlotWindow.
  if (ZovadDocument* doc = made ? made->Document() : nullptr) doc->OnCloseDocument();
  if (from)
    if (auto* child = dynamic_cast<CMDIChildWnd*>(from->GetParentFrame())) {
      child->MDIActivate();
      // A window that was not maximised before the test but is now goes back to its normal size.
      if (!g_testWindow.fromMaximised && IsZoomed(child->m_hWnd)) child->ShowWindow(SW_RESTORE);
    }
  g_playback.commandLog = log;
  // Comes last: closing the test window cleared the current document, and the wizard goes on
  // working with the records of the window it started from.
  if (from) MakeViewCurrent(from);
}

}  // namespace

void InstallPlotViewHooks(bool on) {
  // Static because the wizard is given its address, which has to remain valid after this function
  // returns.
  static const PerfWizardProgram kProgram{ChooseArgumentTrace, OpenTestWindow, CloseTestWindow};
  SetPerfWizardProgram(on ? &kProgram : nullptr);
}

ZAzizeVode* ActiveZovadView() {
  // Each step may come up empty: no main window of the MDI kind, no open child, or an active view
  // of another class. All of these give null, which callers must expect.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<ZAzizeVode*>(child->GetActiveView()) : nullptr;
}

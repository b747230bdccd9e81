// The plot windows as the live update sees them.
#include "zovad/program/live_windows.h"

#include "plot/window/plot_window.h"
#include "zovad/context/viewer_context.h"
#include "zovad/dialogs/message_summary_dialog.h"
#include "zovad/dialogs/small_dialogs.h"
#include "zovad/live/live_update.h"
#include "zovad/live/message_summary.h"
#include "zovad/program/ipc_client.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/window_title.h"

namespace {

ZAzizeVode* ViewOf(PlotWindow* window) {
  auto* context = window ? static_cast<ViewerContext*>(window->context) : nullptr;
  return context ? static_cast<ZAzizeVode*>(context->view) : nullptr;
}

class ZovadLiveWindows : public LiveUpdateWindows {
 public:
  DUzavuZer* DocumentOf(PlotWindow* window) override {
    ZAzizeVode* view = ViewOf(window);
    return view ? view->Document() : nullptr;
  }
  void RefreshCaption(PlotWindow* window) override {
    ZAzizeVode* view = ViewOf(window);
    if (ZovadDocument* doc = view ? view->Document() : nullptr) UpdatePlotWindowTitle(window, *doc);
  }
};

ZovadLiveWindows g_liveWindows;

// The dialog's handler ends before the message is plotted.
void PostMessagePlot(CMsgSummary* summary) { CDeferredWork::Post(1, summary); }

// The New Window command of the window's view; the new view is the active
// one once its frame is up.
PlotWindow* OpenWindowForMessage(PlotWindow* window) {
  ZAzizeVode* view = ViewOf(window);
  if (!view) return nullptr;
  view->OnWindowNew();
  ZAzizeVode* made = ActiveZovadView();
  if (!made || made == view || !made->m_plotWindow) return nullptr;
  return made->m_plotWindow;
}

}  // namespace

void InstallLiveUpdateAndQuestions() {
  SetLiveUpdateWindows(&g_liveWindows);
  InstallViewerQuestions();
  // A file of several sections asks which of them to load.
  InstallSectionSelectQuestion();
  SetMessagePlotRequest(PostMessagePlot);
  SetMessageWindowOpener(OpenWindowForMessage);
}

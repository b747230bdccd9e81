// The plot windows as the live update sees them.
#include "zovad/program/live_windows.h"

#include "plot/window/plot_window.h"
#include "zovad/context/viewer_context.h"
#include "zovad/dialogs/small_dialogs.h"
#include "zovad/live/live_update.h"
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

}  // namespace

void InstallLiveUpdateAndQuestions() {
  SetLiveUpdateWindows(&g_liveWindows);
  InstallViewerQuestions();
  // A file of several sections asks which of them to load.
  InstallSectionSelectQuestion();
}

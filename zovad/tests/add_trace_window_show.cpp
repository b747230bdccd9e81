// A test program: the add-trace dialog over a document of a few output
// names (TIME, V(ANODE), V(CATHODE), V(GRID)), shown until it is closed or
// killed.
//   kstv-add-trace-window --screen [RECTS]   on the display (the SDL backend)
//   kstv-add-trace-window                    headless, answered at once
// With RECTS, once the dialog is set up the program writes there the
// dialog's window rectangle on the screen ("dialog L T R B"), then where
// the list state ("state L T R B") and the first row of the output
// variables ("row L T R B") lie, in pixels from the top-left corner of the
// dialog's window, so that a screenshot can be cut down to them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "common/vlist.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/dialogs/add_trace_dialog.h"

namespace {

constexpr int kOutputList = 401, kListState = 602;

class ShownAddTraceDlg : public CAddTraceDlg {
 public:
  using CAddTraceDlg::CAddTraceDlg;
  std::string rectsPath;

  int OnInitDialog() override {
    const int result = CAddTraceDlg::OnInitDialog();
    if (rectsPath.empty()) return result;
    RECT dialog{}, state{}, list{}, row{};
    GetWindowRect(m_hWnd, &dialog);
    GetWindowRect(GetDlgItem(m_hWnd, kListState), &state);
    // The row's rectangle is given in the client area of the list's inner
    // list box, which fills the list's client area.
    const HWND outputs = GetDlgItem(m_hWnd, kOutputList);
    VListRequest request;
    request.controlId = kOutputList;
    request.index = 0;
    request.text = reinterpret_cast<const char*>(&row);
    SendMessage(outputs, kVListGetItemRect, 0, reinterpret_cast<LPARAM>(&request));
    POINT corner{0, 0};
    ClientToScreen(outputs, &corner);
    list = {corner.x + row.left, corner.y + row.top, corner.x + row.right, corner.y + row.bottom};
    if (std::FILE* f = std::fopen(rectsPath.c_str(), "w")) {
      std::fprintf(f, "dialog %ld %ld %ld %ld\n", static_cast<long>(dialog.left), static_cast<long>(dialog.top),
                   static_cast<long>(dialog.right), static_cast<long>(dialog.bottom));
      std::fprintf(f, "state %ld %ld %ld %ld\nrow %ld %ld %ld %ld\n", static_cast<long>(state.left - dialog.left),
                   static_cast<long>(state.top - dialog.top), static_cast<long>(state.right - dialog.left),
                   static_cast<long>(state.bottom - dialog.top), static_cast<long>(list.left - dialog.left),
                   static_cast<long>(list.top - dialog.top), static_cast<long>(list.right - dialog.left),
                   static_cast<long>(list.bottom - dialog.top));
      std::fclose(f);
    }
    return result;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool screen = argc >= 2 && std::strcmp(argv[1], "--screen") == 0;
  if (screen) setenv("KSTV_DISPLAY", "sdl", 1);
  kstv::display::StartDisplay();
  ViewerPlotHost plotHost;
  SetPlotHost(&plotHost);
  DataSection section;
  section.analysisName = "Transient Analysis";
  section.analogNames = {{"TIME"}, {"V(GRID)"}, {"V(ANODE)"}, {"V(CATHODE)"}};
  DUzavuZer doc;
  doc.sections.push_back(&section);
  SetCurrentDocument(&doc);
  int kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents;
  ShownAddTraceDlg dialog(&kinds, kTraceKindDigital, nullptr, nullptr);
  if (screen && argc == 3) dialog.rectsPath = argv[2];
  const int result = dialog.DoModal(nullptr);
  SetCurrentDocument(nullptr);
  doc.sections.clear();
  return result == 1 || result == 2 ? 0 : 1;
}

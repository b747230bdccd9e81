// A test program: the add-trace dialog over a document of a few output
// names (TIME, V(ANODE), V(CATHODE), V(GRID)), shown until it is closed or
// killed.
//   kstv-add-trace-window --screen   on the display (the SDL backend)
//   kstv-add-trace-window            headless, answered at once
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "plot/model/plot_host.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/dialogs/add_trace_dialog.h"

int main(int argc, char** argv) {
  const bool screen = argc == 2 && std::strcmp(argv[1], "--screen") == 0;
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
  CAddTraceDlg dialog(&kinds, kTraceKindDigital, nullptr, nullptr);
  const int result = dialog.DoModal(nullptr);
  SetCurrentDocument(nullptr);
  doc.sections.clear();
  return result == 1 || result == 2 ? 0 : 1;
}

#include "common/frame_printer.h"

#include "platform/framework/app.h"

bool FramePrinterDefaults(PRINTDLG* pd) {
  CWinApp* app = AfxGetApp();
  return app && app->GetPrinterDeviceDefaults(pd);
}

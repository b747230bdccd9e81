/*
 * Forwards printer set-up to the running application object.
 */
#include "board/document/print_setup.h"

#include "platform/framework/app.h"

// Looks the application up on each call; nothing is cached.
void ShowPrintSetup() {
  if (CWinApp* app = AfxGetApp()) app->OnFilePrintSetup();
}

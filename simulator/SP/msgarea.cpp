// Message area of the main window: the status lines.
#include "simulator/SP/msgarea.h"

#include <string>

#include "simulator/SP/main.h"

namespace {
std::string statusLines[5];
}  // namespace

void SetStatusText(int line, const char* text, int /*repaint*/) {
  if (line < 0 || line > 4) return;
  statusLines[line] = text ? text : "";
}

void SetStatusWarnings() { SetStatusText(4, "Warning messages generated", 0); }

void StatusFieldClear(int field) { SetStatusText(field, "", 0); }

void MainWindowRepaint() {}  // headless: nothing is shown

const char* GetStatusText(int line) {
  if (line < 0 || line > 4) return "";
  return statusLines[line].c_str();
}


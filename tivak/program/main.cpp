// The stimulus editor's entry point: the display started, then the
// editor's start-up with the process's words.
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/kernel/namespace.h"
#include "platform/window/wintypes_ui.h"
#include "tivak/app/tivak_startup.h"

int main(int argc, char** argv) {
  kstv::display::StartDisplay();
  std::vector<std::string> args(argv, argv + argc);
  // Element 0 is the program file's full path, as the system names it.
  char path[261] = {};
  if (GetModuleFileName(nullptr, path, sizeof path) > 0) args[0] = path;
  return tivakWinMain(nullptr, nullptr, args, SW_SHOWNORMAL);
}

// Information dialogs of the simulator.
#include "simulator/SP/infodlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/SP/main.h"

namespace {
std::vector<ShownDialog> dialogs;
}  // namespace

int ShowMessageDialog(const char* text, const char* text2, const char* text3, const char* text4,
                      const char* button) {
  ShownDialog d;
  d.text = text ? text : "";
  for (const char* t : {text2, text3, text4})
    if (t) d.text += std::string("\n") + t;
  d.button = button ? button : "";
  std::fprintf(stderr, "Sorvan: %s [%s]\n", d.text.c_str(), button ? button : "OK");
  dialogs.push_back(std::move(d));
  return 1;  // the default button
}

int ShowWarningBox(const char* text, const char* caption) {
  ShownDialog d;
  d.text = text ? text : "";
  d.button = caption ? caption : "";
  std::fprintf(stderr, "%s: %s\n", d.button.c_str(), d.text.c_str());
  dialogs.push_back(std::move(d));
  return 0;
}

const std::vector<ShownDialog>& ShownDialogs() { return dialogs; }
void ShownDialogsClear() { dialogs.clear(); }

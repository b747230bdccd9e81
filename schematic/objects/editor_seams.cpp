// The line the dialog seams write when no editor is there to show a dialog.
#include "schematic/objects/editor_seams.h"

#include <cstdio>

#include "platform/kernel/strings.h"
#include "platform/window/wintypes_ui.h"

namespace {
constexpr unsigned kNoEditorDialog = 29700;  // "No editor is running: the %s dialog is not shown."
}  // namespace

int ReportNoEditorDialog(const char* name) {
  char format[256] = "";
  LoadString(nullptr, kNoEditorDialog, format, sizeof format);
  char line[512] = "";
  std::snprintf(line, sizeof line, format, name ? name : "");
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
  return IDCANCEL;
}

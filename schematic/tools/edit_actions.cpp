// Installs the routines of the editing state table's actions.
#include "schematic/tools/edit_actions.h"

void InstallSchEditActions() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterSelectionActions();
  RegisterDragActions();
  RegisterWireActions();
  RegisterGraphicActions();
}

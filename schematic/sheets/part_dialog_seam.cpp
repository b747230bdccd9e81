// The part dialog seam and its answers without an editor.
#include "schematic/sheets/part_dialog_seam.h"

#include "schematic/objects/editor_seams.h"

namespace {
CNoPartDialogs g_noPartDialogs;
// Null stands for the default above, which GetPartDialogs picks at each call.
IPartDialogs* g_partDialogs = nullptr;
}  // namespace

int CNoPartDialogs::EditRefDes(CRefDesRecord*, const std::vector<std::string>&, const std::vector<std::string>&) {
  return ReportNoEditorDialog("Edit Reference Designator");
}
int CNoPartDialogs::EditOptParams(CPartInstance*, CSchematic*, CSchPage*, int* changed) {
  // Set even though no dialog runs, so the caller never reads an unset value.
  if (changed) *changed = 0;
  return ReportNoEditorDialog("Devuzerev Parameters");
}
int CNoPartDialogs::EditImplementation(CImplementationRecord*, CPtrDList*) {
  return ReportNoEditorDialog("Set Up Block");
}
int CNoPartDialogs::EditBlockPin(CSymbolPin*, CSymbol*) { return ReportNoEditorDialog("Change Pin"); }
int CNoPartDialogs::EditSymbolPins(CSymbol*, int, const char*) {
  ReportNoEditorDialog("Edit Pin ERC");
  // Zero means unchanged here, while the implementation list below says the same with 1; the two
  // must not be made alike.
  return 0;
}
int CNoPartDialogs::EditSymbolImplementations(CSymbol*, int flags, const char*) {
  // CSymbol::kDialogReadOnly (1) shows the list without letting it change.
  ReportNoEditorDialog((flags & 1) != 0 ? "Show Views" : "Edit Views");
  return 1;
}

// The previous pointer comes back as stored, null included, so passing it in again restores the
// earlier state exactly.
IPartDialogs* SetPartDialogs(IPartDialogs* dialogs) {
  IPartDialogs* previous = g_partDialogs;
  g_partDialogs = dialogs;
  return previous;
}
IPartDialogs* GetPartDialogs() { return g_partDialogs ? g_partDialogs : &g_noPartDialogs; }

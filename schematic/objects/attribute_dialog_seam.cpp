// The attribute dialog seam and its answers without an editor.
#include "schematic/objects/attribute_dialog_seam.h"

#include "schematic/objects/editor_seams.h"

namespace {
CNoAttributeDialogs g_noAttributeDialogs;
// Null stands for the default: GetAttributeDialogs then falls back on g_noAttributeDialogs, so
// callers need no null test even before anything is installed.
IAttributeDialogs* g_attributeDialogs = nullptr;
}  // namespace

int CNoAttributeDialogs::EditAttributeList(CSchObject*, CSchPage*, CPtrDList*, const char*) {
  return ReportNoEditorDialog("Attributes");
}
int CNoAttributeDialogs::EditSingleAttribute(CAttribute**) { return ReportNoEditorDialog("Change Attribute"); }
int CNoAttributeDialogs::ChooseValue(CAttribute*, const std::vector<std::string>&) {
  return ReportNoEditorDialog("Reconcile Duplicate Attributes");
}

IAttributeDialogs* SetAttributeDialogs(IAttributeDialogs* dialogs) {
  // Answers the raw pointer, not the fallback, so handing it back to SetAttributeDialogs restores
  // the earlier state, the uninstalled one included.
  IAttributeDialogs* previous = g_attributeDialogs;
  g_attributeDialogs = dialogs;
  return previous;
}
IAttributeDialogs* GetAttributeDialogs() { return g_attributeDialogs ? g_attributeDialogs : &g_noAttributeDialogs; }

// The source of the active window a selection asks, and the editing
// tools' own edit of an object.
#include "schematic/sheets/selection_window.h"

#include "schematic/objects/editor_seams.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"

namespace {
ActiveSelectionWindowSource g_source = nullptr;
ObjectToolsEdit g_toolsEdit = nullptr;

// Without the editor: a graphic's properties dialog is not shown (the
// editor's tools edit only graphics, not on a page that shows a block's
// instance); nothing is edited.
int NoToolsEdit(CSchObject* object, CSchematic*, CSchPage* page) {
  CGraphicItem* item = object ? object->GetShapeItem() : nullptr;
  if (!item || (page && page->IsInstanceView())) return 0;
  ReportNoEditorDialog(item->GetItemKind() == ITEMKIND_TEXT ? "Text Properties" : "Graphics Properties");
  return 0;
}
}  // namespace

ActiveSelectionWindowSource SetActiveSelectionWindowSource(ActiveSelectionWindowSource source) {
  ActiveSelectionWindowSource previous = g_source;
  g_source = source;
  return previous;
}
ISelectionWindow* ActiveSelectionWindow() { return g_source ? g_source() : nullptr; }

ObjectToolsEdit SetObjectToolsEdit(ObjectToolsEdit edit) {
  ObjectToolsEdit previous = g_toolsEdit;
  g_toolsEdit = edit;
  return previous;
}
ObjectToolsEdit GetObjectToolsEdit() { return g_toolsEdit ? g_toolsEdit : NoToolsEdit; }

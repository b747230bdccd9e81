// The symbol view's rows of export, printing, the placing tools and the
// selection editing commands.
#include <string>

#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_command_rules.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/library/symbol.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

using Commands = CSymEditCommands;
using namespace symbol_rules;

// ---- enable rules beyond the shared ones ----

bool HasDeleted(CSymView&, CSymEditContext* c) { return c && c->deletedItems.ItemCount() > 0; }
// The paste buffer is reached through the class and not through the context, so this rule does not
// look at the selection: an editable symbol with an empty buffer still leaves Paste off.
bool PasteEditable(CSymView&, CSymEditContext* c) { return IsEditable(c) && Commands::PasteBuffer().ItemCount() > 0; }
// IsEditable has to stay on the left: the right side reads through c, and a failed first test
// skips it. CanFlip and GraphicsEditable below rely on the same order.
bool CanRotate(CSymView&, CSymEditContext* c) {
  return IsEditable(c) && c->selection.CanApply(&CGraphicItem::CanRotate, c->window) != 0;
}
bool CanFlip(CSymView&, CSymEditContext* c) {
  return IsEditable(c) && c->selection.CanApply(&CGraphicItem::CanFlip, c->window) != 0;
}
// Counts the graphics list alone, so a selection of nothing but attributes leaves the two stacking
// order commands off.
bool GraphicsEditable(CSymView&, CSymEditContext* c) {
  return IsEditable(c) && c->selection.GetGraphics().GetCount() > 0;
}

// ---- handlers ----

// A repeatable command that is handed the repeat field.
template <int (Commands::*Op)(CSymEditContext*, int)>
void RunRepeating(CSymView& view, CSymEditContext* c, Commands& commands) {
  (commands.*Op)(c, view.repeat);
  // Both fields are written after the call, because the command takes view.repeat as its argument
  // and must get the value before it is cleared.
  view.repeatable = 1;
  view.repeat = 0;
}

// For commands that take no repeat argument. They still clear view.repeat, so a value left from
// before cannot reach the next command run through RunRepeating.
template <int (Commands::*Op)(CSymEditContext*)>
void RunRepeatable(CSymView& view, CSymEditContext* c, Commands& commands) {
  (commands.*Op)(c);
  view.repeatable = 1;
  view.repeat = 0;
}

// Leaves repeatable and repeat as they were, so a Redraw between two commands does not disturb
// them.
template <int (Commands::*Op)(CSymEditContext*)>
void RunOnce(CSymView&, CSymEditContext* c, Commands& commands) {
  (commands.*Op)(c);
}

void ExportDxf(CSymView&, CSymEditContext* c, Commands& commands) { commands.ExportDxf(c); }

void Cut(CSymView& view, CSymEditContext* c, Commands& commands) {
  // The copy comes first because it works from the selection, which the delete then takes away.
  commands.CopySelection(c);
  commands.DeleteSelection(c);
  view.repeatable = 1;
  view.repeat = 0;
}

void InsertPicture(CSymView& view, CSymEditContext* c, Commands& commands) {
  std::string path;
  // Any answer but 1 skips the insertion, yet the fields below are set either way.
  if (GetSymCommandUi()->ChoosePicture(&path) == 1) commands.InsertPicture(c, path.c_str());
  view.repeatable = 1;
  view.repeat = 0;
}

const SymCommandRow kRows[] = {
    {33051, Always, ExportDxf},
    {32918, HasContext, RunOnce<&Commands::Print>},
    {32887, HasDeleted, RunRepeatable<&Commands::Undelete>},
    {57635, SelectionEditable, Cut},
    {57634, SelectionEditable, RunRepeatable<&Commands::CopySelection>},
    {57637, PasteEditable, RunRepeating<&Commands::Paste>},
    {4358, SelectionEditable, RunRepeatable<&Commands::DeleteSelection>},
    {32904, CanRotate, RunRepeatable<&Commands::RotateSelection>},
    {32905, CanFlip, RunRepeatable<&Commands::FlipSelection>},
    {32906, SeveralSelected, RunRepeatable<&Commands::AlignHorizontal>},
    {32907, SeveralSelected, RunRepeatable<&Commands::AlignVertical>},
    {33069, GraphicsEditable, RunOnce<&Commands::SendToBack>},
    {33070, GraphicsEditable, RunOnce<&Commands::BringToFront>},
    {32908, NotDerived, RunRepeating<&Commands::PlaceArc>},
    {32909, NotDerived, RunRepeating<&Commands::PlaceBox>},
    {32910, NotDerived, RunRepeating<&Commands::PlaceCircle>},
    {32911, NotDerived, RunRepeating<&Commands::PlacePolyline>},
    {32912, NotDerived, RunRepeating<&Commands::PlacePin>},
    {32913, NotDerived, RunRepeating<&Commands::PlaceText>},
    {33062, NotDerived, InsertPicture},
    {32914, HasContext, RunRepeatable<&Commands::EditBoundingBox>},
    {32915, HasContext, RunRepeatable<&Commands::MoveOrigin>},
    {32945, HasContext, RunOnce<&Commands::Redraw>},
};

}  // namespace

// The table has static storage, so the span stays valid after the return, and its length follows
// the array when rows are added.
std::span<const SymCommandRow> SymEditingCommandRows() { return kRows; }

// The symbol view's rows of the property commands, the package definition
// commands and the import and export of single symbols and packages.
#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_command_rules.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/text_item.h"
#include "schematic/symedit/symbol_edit_context.h"

namespace {

constexpr UINT kCmdChange = 32897;
constexpr UINT kCmdPinType = 32898;
constexpr UINT kCmdGraphicsProperties = 33048;
constexpr UINT kCmdSaveToLibrary = 32924;
constexpr UINT kCmdAttributes = 32925;
// This number is also defined in symbol_rows_library.cpp, where New sends it to the view as a
// WM_COMMAND once a symbol was made. Both constants must stay equal, or New no longer opens the
// Definition dialog.
constexpr UINT kCmdDefinition = 32926;
constexpr UINT kCmdPinList = 32927;
constexpr UINT kCmdSymbolGraphics = 32928;
constexpr UINT kCmdExportSymbols = 32929;
constexpr UINT kCmdImportSymbol = 32930;
constexpr UINT kCmdNewPackage = 32931;
constexpr UINT kCmdCopyPackage = 32932;
constexpr UINT kCmdGetPackage = 32933;
constexpr UINT kCmdRemovePackages = 32934;
constexpr UINT kCmdEditPackage = 32935;
constexpr UINT kCmdPackageTypes = 32936;
constexpr UINT kCmdExportPackages = 32937;
constexpr UINT kCmdImportPackage = 32938;

using symbol_rules::HasContext;

// Graphics Properties: selected items of one properties kind on a symbol
// of its own.
bool HasGraphicsToChange(CSymView& view, CSymEditContext* context) {
  // SelectionEditable must be tested first, since the right side reads through context. A common
  // kind of 0 turns the command off even when items are selected.
  return symbol_rules::SelectionEditable(view, context) && context->selection.CommonItemKind() != 0;
}

// Change applies to selected pins, pin parts, texts and attributes.
bool HasChangeableItems(CSymView&, CSymEditContext* context) {
  // This rule uses none of the shared ones, so it has to answer for a missing context itself
  // before it takes the reference below.
  if (!context) return false;
  const CSymbolSelection& selection = context->selection;
  // One pin or one attribute is enough, whatever else is selected. The graphics need the walk
  // below because just some of them qualify.
  if (!selection.GetPins().empty() || selection.GetAttributes().GetCount() > 0) return true;
  int index = 0;
  // GetGraphicOwner takes a position and not a node, so index must advance with n. With a line, an
  // arc and a text selected, none of them owned, positions 0 and 1 fail both tests and position 2
  // passes the cast, which turns the command on.
  for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next, ++index)
    if (selection.GetGraphicOwner(index) || dynamic_cast<CTextItem*>(static_cast<CGraphicItem*>(n->data)))
      return true;
  // Reached with an empty selection too, and with one made up of graphics that are neither owned
  // nor texts.
  return false;
}

// The handlers that mark the view repeatable do so after their command returns and whatever it
// returned. No handler here passes or clears view.repeat, unlike the repeating ones among the
// editing rows.
const SymCommandRow kRows[] = {
    // The selection's properties.
    {kCmdChange, HasChangeableItems,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ChangeSelection(c);
       view.repeatable = 1;
     }},
    {kCmdPinType, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       // The row asks for no more than a context, so this call can come with nothing selected.
       commands.PinType(c);
       view.repeatable = 1;
     }},
    {kCmdGraphicsProperties, HasGraphicsToChange,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.GraphicsProperties(c);
       view.repeatable = 1;
     }},
    // The current symbol as a whole.
    {kCmdSaveToLibrary, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.SaveToLibrary(c); }},
    {kCmdAttributes, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.EditAttributes(c); }},
    {kCmdDefinition, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.EditDefinition(c); }},
    {kCmdPinList, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.EditPinList(c); }},
    {kCmdSymbolGraphics, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.GetSymbolGraphics(c); }},
    // Packaging.
    {kCmdNewPackage, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.NewPackage(c, 1); }},
    {kCmdCopyPackage, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.CopyPackage(c); }},
    {kCmdGetPackage, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.GetPackage(c); }},
    {kCmdRemovePackages, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.RemovePackages(c); }},
    {kCmdEditPackage, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.EditPackage(c, nullptr); }},
    {kCmdPackageTypes, HasContext,
     [](CSymView&, CSymEditContext*, CSymEditCommands& commands) { commands.ConfigurePackageClasses(); }},
    // Single symbols and packages in files of their own.
    {kCmdExportSymbols, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ExportSymbols(c);
       view.repeatable = 1;
     }},
    {kCmdImportSymbol, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ImportSymbol(c);
       view.repeatable = 1;
     }},
    {kCmdExportPackages, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ExportPackages(c);
       view.repeatable = 1;
     }},
    {kCmdImportPackage, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.ImportPackage(c);
       view.repeatable = 1;
     }},
};

}  // namespace

// Refers to the static table without copying it, so the caller may keep the span for the whole
// run.
std::span<const SymCommandRow> SymPropertyCommandRows() { return kRows; }

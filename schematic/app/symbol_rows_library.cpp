// The symbol view's rows of the Part menu's library commands and of the
// Edit menu's links to the schematic, model and stimulus editors.
#include "platform/window/window.h"
#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_command_rules.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

using namespace symbol_rules;

constexpr UINT kCmdDefinition = 32926;

const SymCommandRow kLibraryCommands[] = {
    {32899, HasSymbol,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.EditModel(c); }},
    {32900, HasSymbol,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       commands.EditStimulus(c);
       view.repeatable = 1;
     }},
    {32901, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.PushIntoSchematic(c); }},
    {32902, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.SetSchematic(c); }},
    {32917, HasImplementation,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.CheckSchematic(c); }},
    {33035, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.RunSymbolWizard(c); }},
    // The menu's New opens the new symbol's Definition dialog: the
    // Definition command of the view.
    {32920, HasContext,
     [](CSymView& view, CSymEditContext* c, CSymEditCommands& commands) {
       if (commands.NewSymbol(c) == 1) view.SendMessage(WM_COMMAND, kCmdDefinition, 0);
     }},
    {32921, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.CopySymbol(c); }},
    {32922, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.GetSymbol(c, nullptr); }},
    {32923, HasContext,
     [](CSymView&, CSymEditContext* c, CSymEditCommands& commands) { commands.RemoveSymbols(c); }},
};

}  // namespace

std::span<const SymCommandRow> SymLibraryCommandRows() { return kLibraryCommands; }

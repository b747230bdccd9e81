// The symbol view's command table, kept in groups: each group is a table of
// its own (one file per command family), and the view looks a command up in
// every group. A row says whether the command is enabled and what it does,
// given the view and its editing context (null without one); a row whose
// run is null only gives the enable rule of a command the frame carries
// out.
#pragma once

#include <span>

#include "platform/window/window.h"

class CSymView;
class CSymEditContext;
class CSymEditCommands;

struct SymCommandRow {
  UINT id;
  bool (*enabled)(CSymView& view, CSymEditContext* context);
  void (*run)(CSymView& view, CSymEditContext* context, CSymEditCommands& commands);
};

// The view's own commands (saving, Repeat, Close, Escape, zoom, options).
std::span<const SymCommandRow> SymViewCommandRows();
// The commands on the symbols of a library and the links to the schematic,
// model and stimulus editors (symbol_rows_library.cpp).
std::span<const SymCommandRow> SymLibraryCommandRows();
// Export, printing, the placing tools and the selection editing commands
// (symbol_rows_editing.cpp).
std::span<const SymCommandRow> SymEditingCommandRows();
// The property commands of the selection and of the symbol, the package
// definition commands and symbol/package import and export
// (symbol_rows_properties.cpp).
std::span<const SymCommandRow> SymPropertyCommandRows();
// The row of command id in any group; null when no group has it.
const SymCommandRow* FindSymCommand(UINT id);

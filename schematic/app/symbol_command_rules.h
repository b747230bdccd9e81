// The enable rules the symbol view's command rows share: whether the view
// has an editing context, a symbol, one that may be drawn on (not derived
// from a kind-of base), and how much is selected. Every command family's
// rows use these, so that one rule reads the same everywhere.
#pragma once

#include "schematic/library/symbol.h"
#include "schematic/symedit/symbol_command_steps.h"
#include "schematic/symedit/symbol_edit_context.h"

class CSymView;

namespace symbol_rules {

inline bool HasContext(CSymView&, CSymEditContext* c) { return c != nullptr; }
inline bool Always(CSymView&, CSymEditContext*) { return true; }
inline bool HasSymbol(CSymView&, CSymEditContext* c) { return c && c->symbol; }
// The symbol's pins and graphics are its own: it does not derive from a
// kind-of base (bound, or named and not found).
inline bool IsEditable(const CSymEditContext* c) { return c && c->symbol && !symbol_command_steps::IsDerived(c->symbol); }
inline bool SymbolEditable(CSymView&, CSymEditContext* c) { return IsEditable(c); }
// The drawing tools: a context whose symbol (if any) is not derived.
inline bool NotDerived(CSymView&, CSymEditContext* c) { return c && !symbol_command_steps::IsDerived(c->symbol); }
inline int SelectedCount(const CSymEditContext* c) { return c ? c->selection.ItemCount() : 0; }
inline bool SelectionEditable(CSymView&, CSymEditContext* c) { return SelectedCount(c) > 0 && IsEditable(c); }
// The two Align commands need something to line up against.
inline bool SeveralSelected(CSymView&, CSymEditContext* c) { return SelectedCount(c) >= 2; }
inline bool HasLastCommand(CSymView&, CSymEditContext* c) { return c && c->lastCommand != 0; }
inline bool HasImplementation(CSymView&, CSymEditContext* c) { return c && c->symbol && c->symbol->HasImplementation(); }

}  // namespace symbol_rules

// The steps the symbol editor's placing and selection commands share: the
// selection drawn plainly and emptied, the symbol marked changed with its
// window's mark, and whether a symbol is derived from an ako base.
#pragma once

#include "schematic/library/symbol.h"
#include "schematic/objects/display_map.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace symbol_command_steps {

inline bool IsDerived(const CSymbol* symbol) { return symbol && (symbol->GetAkoBase() || *symbol->GetAkoName()); }

inline void DropSelection(CSymEditContext* context) {
  context->selection.Draw(context->window, DE_SYMBOLS);
  context->selection.ClearSelection(1);
}

inline void MarkChanged(CSymEditContext* context) {
  if (context->symbol) context->symbol->SetModified();
  if (context->window)
    if (CSymbolDocument* document = context->window->GetSymbolDocument()) document->RefreshModifiedMark();
}

inline CSchPoint Minus(const CSchPoint& a, const CSchPoint& b) { return CSchPoint(a.x - b.x, a.y - b.y); }
inline CSchPoint Plus(const CSchPoint& a, const CSchPoint& b) { return CSchPoint(a.x + b.x, a.y + b.y); }

}  // namespace symbol_command_steps

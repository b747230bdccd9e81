// The symbol window the edit action tests and the edit mode's fuzz target
// drive the symbol edit mode on: its origin is the context's margin, it
// snaps to the symbol editor's grids while their switches are on and notes
// the property commands a double click runs. Also the sample symbol items
// and the tool starts those random streams begin from.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_mode_table.h"
#include "schematic/view/jog_routes.h"

namespace symbol_test_window {

class Document : public CSymbolDocument {
 public:
  CSymbol* GetSymbol() override { return context ? context->symbol : nullptr; }
  CSymbolLibrary* GetLibrary() override { return nullptr; }
  void AlignItems(const CSchPoint&, char) override {}
  void RefreshModifiedMark() override {}
  void RedrawOriginMark() override {}
  void MoveOriginMark(const CSchPoint&) override {}
  void SetMode(int) override {}
  CSymEditContext* context = nullptr;
};

class Window : public CSymbolEditWindow {
 public:
  CSymbolDocument* GetSymbolDocument() override { return &document; }
  CSchPoint GetOrigin() override { return document.context ? document.context->margin : CSchPoint(); }
  char GetPinType() override { return 'n'; }
  int GetToolMode() override { return document.context ? document.context->mode : 1; }
  void RefreshToolState() override {}
  void ForgetItem(const void*) override {}
  void SnapToGrid(CSchPoint* p) override { Snap(p, g_symStayOnGrid.m_value, g_symGridSize.m_value); }
  void SnapToTextGrid(CSchPoint* p) override { Snap(p, g_symTextStayOnGrid.m_value, 2); }
  void UpdateScrollBars() override { ++scrollUpdates; }
  void RunGraphicsProperties() override { commands.push_back("graphics"); }
  void RunChange() override { commands.push_back("change"); }
  static void Snap(CSchPoint* p, int on, int grid) {
    if (!on) return;
    p->x = RoundToGrid(p->x, grid);
    p->y = RoundToGrid(p->y, grid);
  }
  Document document;
  int scrollUpdates = 0;
  std::vector<std::string> commands;
};

// Every mode a row of the table names or enters.
inline std::set<int> TableModes() {
  std::set<int> modes;
  for (const SymEditTransition* row = SymEditTransitions; row->mode != 0; ++row) {
    modes.insert(row->mode);
    modes.insert(row->next);
  }
  return modes;
}

// A box, a polyline, a circle, an arc and two pins A (1) and B (2).
inline void AddSampleItems(CSymbol* symbol) {
  symbol->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  auto* polyline = new CPolylineItem(DE_SYMBOLS);
  polyline->AddVertex(new CSchPoint(0, 30));
  polyline->AddVertex(new CSchPoint(30, 50));
  symbol->AddGraphic(polyline);
  auto* circle = new CCircleItem(DE_SYMBOLS);
  circle->SetPosition(CSchPoint(60, 60));
  circle->SetRadius(10);
  symbol->AddGraphic(circle);
  auto* arc = new CArcItem(DE_SYMBOLS);
  arc->SetPoints(CSchPoint(80, 10), CSchPoint(90, 0), CSchPoint(100, 10));
  symbol->AddGraphic(arc);
  for (int i = 0; i < 2; ++i) {
    auto* pin = new CSymbolPin(i ? "B" : "A", 'n', i ? "2" : "1");
    pin->MoveTo(CSchPoint(0, 10 + 20 * i));
    symbol->AddPin(pin);
  }
}

// The modes the editor's commands start a tool in.
inline constexpr int kToolStarts[] = {1, 2, 4, 6, 9, 11, 15, 17, 20, 22, 25, 26, 27, 29};

// Starts the tool of mode start as its command would: the placing modes
// get their floating items first (a pin anchored at the margin for 4, a
// box anchored at at for 20 and 22).
inline void StartTool(CSymEditContext* context, CSymbolEditWindow* window, int start, const CSchPoint& at) {
  if (start == 4) {
    context->selection.ClearSelection(0);
    auto* pin = new CSymbolPin("P1", 'n', "1");
    pin->MoveTo(CSchPoint(0, 0));
    context->selection.SelectPin(pin, window);
    context->selection.SetAnchor(context->margin);
  } else if (start == 20 || start == 22) {
    context->selection.ClearSelection(0);
    context->selection.SelectGraphic(new CBoxItem(0, 0, 10, 10, DE_SYMBOLS), window, nullptr);
    context->selection.SetAnchor(at);
  }
  context->mode = start;
}

}  // namespace symbol_test_window

// Filling the layer and layer-pair combo boxes.
#include "board/model/layer_combo.h"

#include "board/model/layer_table.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

// Both functions rebuild a box from scratch: they empty it, add one string per layer or pair, note
// the position the box reports for the current one and select that at the end. Without a current
// entry the index stays -1, which leaves nothing selected.
void FillLayerCombo(const PCBLayerTable* table, HWND box) {
  if (table == nullptr || box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  int current = -1;
  for (int i = 0; i < table->GetCount(); ++i) {
    const PCBLayer* layer = table->GetAt(i);
    LRESULT at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(layer->GetName()));
    // The position comes from the CB_ADDSTRING reply and not from i, so the selection also holds
    // in a box that sorts its strings.
    if (layer == table->GetCurrent()) current = static_cast<int>(at);
  }
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void FillPairCombo(const PCBLayerTable* table, HWND box) {
  if (table == nullptr || box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  int current = -1;
  char text[100];
  const PCBLayerPairList& pairs = table->Pairs();
  for (int i = 0; i < pairs.GetCount(); ++i) {
    pairs.GetAt(i)->GetName(text, sizeof text, table);
    LRESULT at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (pairs.GetAt(i) == table->GetCurrentPair()) current = static_cast<int>(at);
  }
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

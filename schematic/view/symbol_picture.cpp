// The symbol pictures of the dialogs and wizard pages.
#include "schematic/view/symbol_picture.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/window_device.h"

void DrawSymbolInWindow(COutputDevice* device, CSymbol* symbol, const CSchPoint& topLeft,
                        const CSchPoint& bottomRight, const CSchPoint& at) {
  if (!device) return;
  // The views share the grid settings and the current device: the picture
  // borrows them and puts them back.
  const int gridOn = g_gridOn.m_value;
  const int gridSize = g_gridSize.m_value;
  g_gridOn.m_value = 0;
  g_gridSize.m_value = 1;
  COutputDevice* previous = SetCurrentOutputDevice(device);
  device->SetPageRect(&topLeft, &bottomRight);
  if (symbol) symbol->Draw(&at, 0, 0, nullptr, 1);
  SetCurrentOutputDevice(previous);
  g_gridOn.m_value = gridOn;
  g_gridSize.m_value = gridSize;
}

void DrawSymbolPicture(COutputDevice* device, CSymbol* symbol) {
  if (!device || !symbol) return;
  const CSchPoint origin = *symbol->GetOrigin();
  CSchRect box;
  symbol->GetPlacedExtent(&origin, 0, 0, &box);
  const int margin = std::max(std::max((box.right - box.left) / 10, (box.bottom - box.top) / 10), 2);
  // The picture's page starts at (0, 0): the symbol's box goes to
  // (margin, margin), wherever the box lies about its origin.
  const CSchPoint topLeft(0, 0);
  const CSchPoint bottomRight(box.right - box.left + 2 * margin, box.bottom - box.top + 2 * margin);
  const CSchPoint at(origin.x - box.left + margin, origin.y - box.top + margin);
  DrawSymbolInWindow(device, symbol, topLeft, bottomRight, at);
}

bool BeginControlPicture(CPreviewDevice* device, HDC dc, const RECT& area) {
  if (!device || !dc) return false;
  HBRUSH background = CreateSolidBrush(device->GetBackgroundColor());
  FillRect(dc, &area, background);
  DeleteObject(background);
  device->SetDC(dc);
  return device->BeginDocument(0, nullptr, nullptr);
}

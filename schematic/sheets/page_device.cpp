// The output device set up for a page: the sheet's units and pin-to-pin
// scale, the border margins it is told, and the drawing origin of a page
// drawn for printing or export.
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"

void CSchPage::GetBorderMargins(int* hm, int* vm) const {
  *hm = *vm = 0;
  int style = 0, hMargin = 0, vMargin = 0;
  CBorderSettings::GetForSize(m_sizeLetter, &style, nullptr, nullptr, nullptr, &hMargin, &vMargin, nullptr,
                              nullptr, nullptr, nullptr);
  if (!style || !GetDisplayMap().GetItem(DE_PAGEBOUNDARY).IsVisible()) return;
  int pinToPin = 10;
  int units = 'i';
  PageSizeExtent(m_sizeLetter, nullptr, nullptr, &pinToPin, &units);
  *hm = SheetToDrawingUnits(hMargin, units, pinToPin);
  *vm = SheetToDrawingUnits(vMargin, units, pinToPin);
}

void CSchPage::GetDrawingSize(int* width, int* height) const {
  int w = 0, h = 0, letter = 'A', units = 'i';
  GetSizeExtent(&w, &h, &letter, &units);
  int pinToPin = 10;
  PageSizeExtent(letter, nullptr, nullptr, &pinToPin, nullptr);
  *width = SheetToDrawingUnits(w, units, pinToPin);
  *height = SheetToDrawingUnits(h, units, pinToPin);
}

void CSchPage::SetupView() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (device == nullptr) return;
  // A letter outside the table keeps inches at the default spacing.
  int pinToPin = 10;
  int units = 'i';
  PageSizeExtent(m_sizeLetter, nullptr, nullptr, &pinToPin, &units);
  device->SetUnits(units, pinToPin);
  int hm = 0, vm = 0;
  GetBorderMargins(&hm, &vm);
  device->SetPageMargins(vm, hm);
}

void CSchPage::PrepareDevice() {
  SetupView();
  COutputDevice* device = GetCurrentOutputDevice();
  if (device == nullptr) return;
  device->SetDrawOrigin(device->GetPageHMargin(), device->GetPageVMargin());
}

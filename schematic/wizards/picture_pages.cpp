// The symbol picture page and the closing page of the wizards.
#include "schematic/wizards/picture_pages.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "schematic/render/display_attrs.h"
#include "schematic/render/output_device.h"
#include "schematic/symedit/symbol.h"
#include "schematic/view/control_device.h"

CSymbolPicturePage::CSymbolPicturePage(const char* templateName, int helpId, int pictureId)
    : CWizardPage(templateName, helpId), m_pictureId(pictureId) {}

CSymbolPicturePage::~CSymbolPicturePage() { delete m_device; }

void CSymbolPicturePage::SetSymbol(CSymbol* symbol) {
  m_symbol = symbol;
  if (m_device && m_hWnd) InvalidateRect(GetDlgItem(m_hWnd, m_pictureId), nullptr, TRUE);
}

void CSymbolPicturePage::ClearPicture() {
  m_symbol = nullptr;
  delete m_device;
  m_device = nullptr;
}

int CSymbolPicturePage::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id == m_pictureId && item && (item->itemAction & ODA_DRAWENTIRE)) DrawPicture();
  return 0;
}

void CSymbolPicturePage::DrawPicture() {
  if (!m_device) m_device = CreateControlDevice(GetDlgItem(m_hWnd, m_pictureId));
  if (!m_device) return;
  // The views share the grid settings and the current device: the picture
  // borrows them and puts them back.
  const int gridOn = g_gridOn.m_value;
  const int gridSize = g_gridSize.m_value;
  g_gridOn.m_value = 0;
  g_gridSize.m_value = 1;
  COutputDevice* previous = SetCurrentOutputDevice(m_device);
  if (m_symbol) {
    const CSchPoint origin = *m_symbol->GetOrigin();
    CSchRect box;
    m_symbol->GetPlacedExtent(&origin, 0, 0, &box);
    // A margin of a tenth of the larger side, at least 2, all round.
    const int margin = std::max(std::max((box.right - box.left) / 10, (box.bottom - box.top) / 10), 2);
    const CSchPoint topLeft(box.left, box.top);
    const CSchPoint bottomRight(box.right + 2 * margin, box.bottom + 2 * margin);
    m_device->SetPageRect(&topLeft, &bottomRight);
    const CSchPoint at(origin.x + margin, origin.y + margin);
    m_symbol->Draw(&at, 0, 0, nullptr, 1);
  }
  SetCurrentOutputDevice(previous);
  g_gridOn.m_value = gridOn;
  g_gridSize.m_value = gridSize;
}

CWizardFinalPage::CWizardFinalPage(const char* templateName, int helpId)
    : CWizardPage(templateName, helpId), m_flag(LoadBitmap(nullptr, "finiFlag")) {}

CWizardFinalPage::~CWizardFinalPage() {
  if (m_flag) DeleteObject(m_flag);
}

int CWizardFinalPage::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id == kFlagId) DrawBitmapItem(m_flag, item);
  return 0;
}

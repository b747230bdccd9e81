// The symbol picture page and the closing page of the wizards.
#include "schematic/wizards/picture_pages.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/window_device.h"
#include "schematic/view/symbol_picture.h"

// Draws the owner-drawn controls of two kinds of wizard page, a symbol preview and a finish flag.
// For the preview, a request for a full redraw makes the device if there is none, begins a picture
// on it in the request's context and rectangle and draws the current symbol. The pages delete
// their device or bitmap but not the symbol, which must therefore outlive its showing.
CSymbolPicturePage::CSymbolPicturePage(const char* templateName, int helpId, int pictureId)
    : CWizardPage(templateName, helpId), m_pictureId(pictureId) {}

CSymbolPicturePage::~CSymbolPicturePage() { delete m_device; }

void CSymbolPicturePage::SetSymbol(CSymbol* symbol) {
  m_symbol = symbol;
  // Without a device nothing has been drawn yet, so there is no old picture to replace.
  if (m_device && m_hWnd) InvalidateRect(GetDlgItem(m_hWnd, m_pictureId), nullptr, TRUE);
}

void CSymbolPicturePage::ClearPicture() {
  m_symbol = nullptr;
  delete m_device;
  m_device = nullptr;
}

// Requests without ODA_DRAWENTIRE, such as a mere focus change, draw nothing.
int CSymbolPicturePage::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id == m_pictureId && item && (item->itemAction & ODA_DRAWENTIRE)) DrawPicture(*item);
  return 0;
}

void CSymbolPicturePage::DrawPicture(const DRAWITEMSTRUCT& request) {
  if (!m_device) m_device = new CPreviewDevice(GetDlgItem(m_hWnd, m_pictureId));
  if (!BeginControlPicture(m_device, request.hDC, request.rcItem)) return;
  DrawSymbolPicture(m_device, m_symbol);
  m_device->EndDocument(0, 0);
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

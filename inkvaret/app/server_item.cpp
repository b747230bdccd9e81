// The embedded item's measure and drawing: the text formatted into the
// editor view's width less 10 pixels, a small margin below.
#include "inkvaret/app/server_item.h"

#include <cstdint>

#include "inkvaret/document/inkvaret_doc.h"
#include "inkvaret/view/inkvaret_view.h"
#include "platform/controls/commctrl.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CInkvaretSrvrItem, COleServerItem)

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kHundredthsMmPerInch = 2540;
constexpr LONG kLayoutBottom = 32767;
// The view's width less this many pixels is the width the text wraps at.
constexpr int kWidthAllowance = 10;
// The extent of an empty text, in twips.
constexpr LONG kEmptyWidth = 5760;
constexpr LONG kEmptyHeight = 241;
constexpr int kBottomMarginPixels = 3;

// value * num / den to the nearest integer.
LONG Scaled(LONG value, int num, int den) {
  if (den == 0) return 0;
  std::int64_t p = static_cast<std::int64_t>(value) * num;
  std::int64_t half = den / 2;
  return static_cast<LONG>(p >= 0 ? (p + half) / den : -((-p + half) / den));
}

}  // namespace

CInkvaretSrvrItem::CInkvaretSrvrItem(CInkvaretDoc* doc) : COleServerItem(doc, TRUE) {}

CInkvaretDoc* CInkvaretSrvrItem::GetDocument() const { return static_cast<CInkvaretDoc*>(COleServerItem::GetDocument()); }

void CInkvaretSrvrItem::Serialize(CArchive& ar) {
  CInkvaretDoc* doc = GetDocument();
  if (doc && doc->COleServerDoc::GetEmbeddedItem() == this) doc->Serialize(ar);
}

BOOL CInkvaretSrvrItem::OnGetExtent(DVASPECT aspect, CSize& size) {
  if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
  return RenderItem(nullptr, size, FALSE);
}

BOOL CInkvaretSrvrItem::OnDraw(CDC* dc, CSize& size) { return RenderItem(dc, size, TRUE); }

BOOL CInkvaretSrvrItem::RenderItem(CDC* dc, CSize& size, BOOL draw) {
  // 1. The screen's measures and the document's view.
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  CInkvaretDoc* doc = GetDocument();
  CInkvaretView* view = doc ? doc->GetView() : nullptr;
  if (!ic || !view) {
    if (ic) DeleteDC(ic);
    return FALSE;
  }
  const int ppiX = GetDeviceCaps(ic, LOGPIXELSX);
  // 2. The layout rectangle, in twips.
  CRect client;
  view->GetClientRect(&client);
  RECT rect{0, 0, Scaled(client.Width() - kWidthAllowance, kTwipsPerInch, ppiX), kLayoutBottom};
  // 3. Measured: the bottom of the formatted text.
  SetBkMode(ic, TRANSPARENT);
  FORMATRANGE fr{};
  fr.hdc = ic;
  fr.hdcTarget = ic;
  fr.rc = rect;
  fr.rcPage = rect;
  fr.chrg.cpMin = 0;
  fr.chrg.cpMax = -1;
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  edit.SendMessage(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
  rect.bottom = fr.rc.bottom;
  if (edit.GetTextLength() == 0) {
    rect.right = rect.left + kEmptyWidth;
    rect.bottom = rect.top + kEmptyHeight;
  }
  // 4. A margin of three pixels below.
  rect.bottom += kBottomMarginPixels * (ppiX > 0 ? kTwipsPerInch / ppiX : 0);
  // 5. Drawn.
  SetBkMode(ic, TRANSPARENT);
  if (draw && dc) {
    FORMATRANGE out{};
    out.hdc = dc->m_hDC;
    out.hdcTarget = ic;
    out.rc = rect;
    out.rcPage = rect;
    out.chrg.cpMin = 0;
    out.chrg.cpMax = -1;
    edit.SendMessage(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&out));
  }
  edit.SendMessage(EM_FORMATRANGE, 0, 0);
  // 6. Room for a horizontal scroll bar's edge.
  if (view->GetStyle() & WS_HSCROLL) rect.bottom += 1;
  DeleteDC(ic);
  // 7. In hundredths of a millimetre.
  size = CSize(Scaled(rect.right - rect.left, kHundredthsMmPerInch, kTwipsPerInch),
               Scaled(rect.bottom - rect.top, kHundredthsMmPerInch, kTwipsPerInch));
  return TRUE;
}

// The viewer document's server item.
#include "zovad/program/server_item.h"

#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "zovad/program/viewer_doc.h"

// Gives an embedding container a fixed square extent and a matching coordinate mapping, while
// storing is passed on to the document.
CZovadSrvrItem::CZovadSrvrItem(ZovadDocument* doc, bool embedded)
    : COleServerItem(doc, TRUE), doc_(doc), embedded_(embedded) {}

void CZovadSrvrItem::Serialize(CArchive& archive) {
  if (embedded_ && doc_) doc_->Serialize(archive);
}

BOOL CZovadSrvrItem::OnDraw(CDC* dc, CSize&) {
  // The mode comes first because window extents are ignored while the default MM_TEXT mapping is
  // in force.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  ::SetWindowExtEx(dc->m_hDC, kExtent, kExtent, nullptr);
  return TRUE;
}

BOOL CZovadSrvrItem::OnGetExtent(DVASPECT aspect, CSize& size) {
  if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
  size = CSize(kExtent, kExtent);
  return TRUE;
}

// The viewer document's server item: the document makes it once and holds
// the program's OLE lock while it lives; the item's extent, its drawing
// (the mapping only, no pixel changed) and its storing (nothing).
#include <gtest/gtest.h>

#include <memory>

#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "zovad/program/server_item.h"
#include "zovad/program/viewer_doc.h"

namespace {
namespace server_item_test {

TEST(ViewerServerItem, TheDocumentsItemIsInertAndSizedThreeThousandSquare) {
  const LONG locksBefore = AfxOleLockCount();
  auto doc = std::make_unique<ZovadDocument>();
  EXPECT_EQ(AfxOleLockCount(), locksBefore + 1);

  COleServerItem* made = doc->GetEmbeddedItem();
  auto* item = dynamic_cast<CZovadSrvrItem*>(made);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetDocument(), doc.get());
  EXPECT_EQ(doc->GetEmbeddedItem(), made);  // made once

  CSize size(7, 9);
  EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size.cx, 3000);
  EXPECT_EQ(size.cy, 3000);
  size = CSize(7, 9);
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_ICON, size));  // the base class's answer
  EXPECT_EQ(size.cx, 7);
  EXPECT_EQ(size.cy, 9);

  // Drawing sets the mapping a container places the item by and paints
  // nothing: the white bitmap stays white.
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 40, 30);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, 40, 30};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CDC dc;
  dc.Attach(memory);
  CSize drawSize(40, 30);
  EXPECT_TRUE(item->OnDraw(&dc, drawSize));
  EXPECT_EQ(GetMapMode(memory), MM_ANISOTROPIC);
  SIZE extent{};
  GetWindowExtEx(memory, &extent);
  EXPECT_EQ(extent.cx, 3000);
  EXPECT_EQ(extent.cy, 3000);
  POINT origin{-1, -1};
  GetWindowOrgEx(memory, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  SetMapMode(memory, MM_TEXT);
  for (POINT p : {POINT{0, 0}, POINT{20, 15}, POINT{39, 29}}) EXPECT_EQ(GetPixel(memory, p.x, p.y), RGB(255, 255, 255));
  dc.Detach();
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);

  // Stored, the embedded item writes nothing: the document stores nothing.
  CMemFile file;
  CArchive archive(&file, CArchive::store);
  item->Serialize(archive);
  EXPECT_EQ(file.GetLength(), 0);

  doc.reset();
  EXPECT_EQ(AfxOleLockCount(), locksBefore);
}

}  // namespace server_item_test
}  // namespace

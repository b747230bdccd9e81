// The item an embedding container receives of a viewer document. It is
// inert: it stores nothing and draws nothing of its own, only the extent
// and mapping a container would place it by.
#pragma once

#include "platform/framework/ole_standins.h"

class ZovadDocument;

class CZovadSrvrItem : public COleServerItem {
 public:
  static constexpr int kExtent = 3000;  // logical units each way

  CZovadSrvrItem(ZovadDocument* doc, bool embedded);
  // As the document's embedded item, the document stores itself (nothing).
  void Serialize(CArchive& archive) override;
  // The anisotropic mapping over 0,0 to kExtent x kExtent; TRUE.
  BOOL OnDraw(CDC* dc, CSize& size) override;
  // The content aspect: kExtent x kExtent; other aspects as the base.
  BOOL OnGetExtent(DVASPECT aspect, CSize& size) override;

 private:
  ZovadDocument* doc_;
  bool embedded_;
};

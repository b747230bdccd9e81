// The item a container shows of an embedded text document: the whole text
// wrapped to the editor view's width less 10 pixels, with a small margin
// below it. Nothing embeds documents on this system; the measure
// (RenderItem) is the same one a container would get.
#pragma once

#include "platform/framework/framework.h"

class CInkvaretDoc;

class CInkvaretSrvrItem : public COleServerItem {
  DECLARE_DYNAMIC(CInkvaretSrvrItem)
 public:
  explicit CInkvaretSrvrItem(CInkvaretDoc* doc);
  CInkvaretDoc* GetDocument() const;

  // The embedded item stores or loads the whole text with the document.
  void Serialize(CArchive& ar) override;
  // The content aspect is measured by RenderItem without drawing.
  BOOL OnGetExtent(DVASPECT aspect, CSize& size) override;
  BOOL OnDraw(CDC* dc, CSize& size) override;
  // Formats the text into the view's width (less 10 pixels) and, when draw,
  // draws it on dc; size gets the extent in hundredths of a millimetre.
  // FALSE when the document has no view.
  BOOL RenderItem(CDC* dc, CSize& size, BOOL draw);
};

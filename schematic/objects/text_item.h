// A single-line text of a page or a symbol: free symbol text (records "z"
// and the one-line form "s") and, through CAttribute, every attribute text of
// parts, pins and symbols. It carries the text, its anchor point, an
// orientation letter, two alignment letters, a size in percent of its
// attribute set's font and the display element whose attributes it uses.
//
// Its geometry (extent, anchor adjustment under rotated or mirrored owners,
// moving inside such owners) and its drawing (frames, fills, overbars) live
// in text_layout.cpp; the records, copying and the simple slots here.
#pragma once

#include <cstdint>
#include <string>

#include "schematic/objects/graphic_item.h"

class CTextItem : public CGraphicItem {
 public:
  // Flag bits.
  static constexpr std::uint8_t kFixedPlacement = 1;  // anchor not adjusted under a rotated or mirrored owner
  static constexpr std::uint8_t kTextNotOwned = 2;    // the text pointer is shared: neither freed nor copied deeply

  // Orientation 'h', alignments 'l' and 'n', element member 0 with the
  // attributes of SYMBOLS, size 100, a copy of text (null stays null).
  explicit CTextItem(const char* text);
  // On SYMBOLS, then CopyFrom(other).
  CTextItem(const CTextItem& other);
  CTextItem& operator=(const CTextItem&) = delete;
  ~CTextItem() override;

  // 1 when other is this item; else copies everything (a fresh copy of the
  // text, or the same pointer when other's is shared) and answers CopyBase.
  int CopyFrom(const CTextItem& other);
  // Element (its attribute set becomes the default set), position, the
  // three letters as given, size (below 1: 100) and, when text is not null,
  // a copy of text owned by the item.
  void SetTextProps(int element, int x, int y, int orientation, int hAlign, int vAlign, int size, const char* text);
  // Points at text without copying it; the caller keeps it alive for as
  // long as the item (or a copy of it) uses it.
  void ShareText(const char* text);
  // "%d %d %d %c%c%c %ld %s" (element, x, y, letters, size, text), no line end.
  int WriteInline(CManagedFile* file);

  char GetOrientationLetter() const { return static_cast<char>(m_orient); }
  char GetHAlign() const { return static_cast<char>(m_hAlign); }
  char GetVAlign() const { return static_cast<char>(m_vAlign); }
  int GetElement() const { return m_element; }
  int GetSize() const { return m_size; }
  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }

  // ---- geometry (text_layout.cpp) ----
  // The text's rectangle in page units for an owner at origin, rotated by
  // rotation and mirrored about origin + anchor. Unchanged without a
  // current output device.
  void ComputeExtentRotated(CSchRect* out, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                            int mirror);
  // The rectangle of a text that keeps upright inside a rotated or mirrored
  // owner (AdjustAnchor).
  void GetExtentTransformed(CSchRect* out, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                            int mirror);
  // Moves *position (a page point: origin + the item's position) to where
  // the text goes under the owner's rotation and mirror. extent, when given,
  // is the text's rectangle relative to that point.
  void AdjustAnchor(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
                    CSchPoint* position, const CSchRect* extent);
  // Moves the text by (dx, dy) as seen on the page inside a rotated or
  // mirrored owner.
  void MoveBy(int dx, int dy, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);
  // The text without its backslashes, in buffer; the text itself (or "")
  // when it has none.
  const char* StripOverbars(std::string& buffer) const;
  // The text as measured and drawn: without its backslashes when the
  // display element allows overbars, else the text itself ("" for null).
  const char* MeasuredText(std::string& buffer) const;
  // The display element whose switches rule the text: the member, or the
  // element of the attribute set when the member is 0.
  int EffectiveElement() const;

  // ---- virtual operations ----
  const char* GetText() override { return m_text; }
  int GetTextProps(int* element, char* orientation, char* hAlign, char* vAlign, int* size) override;
  CGraphicItem* Clone() override;
  int Move(const CSchPoint& offset) override;
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Flip(const CSchPoint& centre, const CSchPoint* minimum) override;
  int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
               int draw, int keepColour, int allowFill, const CSchRect* clip) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int draw, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int DrawSelected(const CSchPoint* origin, const CSchRect* clip) override;
  int DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int Invalidate(const CSchPoint* origin) override;
  CSchPoint* GetPosition() override { return &m_position; }
  void SetPosition(const CSchPoint& p) override;
  // The one-line form "s"; 2213 when a field is missing.
  char* ReadLegacy(CManagedFile* file, char* line, int size, int* err) override;
  // Record "z" and its raw text line.
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 's'; }
  int IsInside(const CSchRect& rect) override;
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int GetBounds(int* left, int* top, int* right, int* bottom) override;
  CSchRect GetBoundsRect() override { return m_extent; }
  int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
               int mirror) override;
  int GetItemKind() override { return ITEMKIND_TEXT; }

  // ---- added slots ----
  // Draws (draw nonzero) or erases the text of a rotated or mirrored owner
  // upright at its adjusted anchor.
  virtual int DrawDirect(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
                         int draw);  // 51
  virtual int EraseText(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);  // 52
  virtual int HasDisplayElement() { return m_element != 0 ? 1 : 0; }                                 // 53

 protected:
  // Frees the text unless it is shared.
  void ReleaseText();
  // Moves the position, carrying a computed extent along.
  void PlaceAt(const CSchPoint& p);
  // The extent no longer fits the text (text, letters or size changed).
  void ForgetExtent() { m_extent = CSchRect(); }
  // The frame and fill of a text, drawn or erased.
  void DrawFrame(const CSchRect& rect, const CDisplayAttrs& attrs, int allowFill);
  void EraseFrame(const CSchRect& rect, const CDisplayAttrs& attrs, int allowFill);
  // The overbars of the text drawn (draw nonzero) or erased; measured is
  // the text without its backslashes.
  void DrawOverbars(const char* measured, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                    int mirror, int draw);
  // Text, frame and overbars for DrawWith and DrawDirect.
  void PaintText(const CDisplayAttrs& attrs, const CSchRect& frame, const CSchPoint& at, int angle, int mirror,
                 int draw, int allowFill, const CSchPoint* overbarOrigin, const CSchPoint* overbarAnchor,
                 int overbarRotation);

  std::int32_t m_orient = 'h';   // 'h' 0, 'v' 900, 'u' 1800, 'd' 2700
  std::int32_t m_hAlign = 'l';   // 'l', 'c', 'r'
  std::int32_t m_vAlign = 'n';   // 't', 'n' (baseline), 'b'
  std::int32_t m_element = 0;    // display element 0..36; 0: none
  std::int32_t m_size = 100;     // percent of the attribute set's font size
  char* m_text = nullptr;        // malloc'ed unless kTextNotOwned; may be null
  CSchPoint m_position;          // the anchor point of the text
  CSchRect m_extent;             // cached rectangle at the own position; all zero: not computed
  std::uint8_t m_flags = 0;      // kFixedPlacement, kTextNotOwned
};

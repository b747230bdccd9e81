// The multi-line text of a page (record "t"): a box holding a text whose
// lines are broken to the box's width, drawn inside the box with an optional
// frame and fill, and edited in place through the editor the view opens over
// it (objects/text_box_editing.h). The line breaks are the platform's rich
// edit control's own: a hidden control of the box's size is given the text
// and font, and its line starts are kept until the box, the text or the
// attributes change.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_box_editing.h"

class CTextBoxItem : public CBoxItem {
 public:
  // On display element element. With rect (x1, y1, x2, y2) the corners come
  // from it and the lines are laid out before the first drawing; without,
  // the first corner is (0, 0) and the box is fitted to the text as one line.
  CTextBoxItem(const std::string& text, const int rect[4], int element);
  ~CTextBoxItem() override;
  CTextBoxItem(const CTextBoxItem&) = delete;
  CTextBoxItem& operator=(const CTextBoxItem&) = delete;

  // The box's copy, then element, letters, text, pending flags, stamp and
  // line table; the editor and the frame repaint flag start empty.
  int CopyFrom(const CTextBoxItem& other);

  const std::string& GetBoxText() const { return m_text; }
  // A new text; its lines are laid out again before the next drawing.
  void SetBoxText(const std::string& text);
  int GetElement() const { return m_element; }
  char GetHAlign() const { return static_cast<char>(m_hAlign); }
  char GetVAlign() const { return static_cast<char>(m_vAlign); }
  int GetLineCount() const { return m_lineCount; }
  const std::vector<int>& GetLineStarts() const { return m_lineStarts; }
  bool IsRelayoutPending() const { return m_relayoutPending != 0; }
  bool IsFitPending() const { return m_fitPending != 0; }
  ITextBoxEditor* GetEditor() const { return m_editor.get(); }

  // The second corner so that the text (and one blank) fits on one line,
  // the box centred on the first corner's y; needs a current device.
  void FitToText();
  // Recomputes the line starts when they are due (pending, or the element's
  // attributes changed after the layout and the item overrides nothing).
  void Relayout();
  // The lines of the text inside the box, shifted by origin; background is
  // the fill behind the text (null: none).
  void DrawLines(const CSchPoint* origin, const COLORREF* background);
  // The normalised box (width and height exchanged about its centre for
  // orientation 900 and 2700), shrunk by 3 on every side.
  CSchRect EditRect() const;
  // The in-place editor over EditRect, opened by the installed factory
  // (objects/text_box_editing.h), holding the text; needs a current device
  // and no editor.
  void CreateEditor();

  // ---- virtual operations ----
  int IsInEditArea(const CSchPoint& p) override;
  int BeginEdit() override;
  int CommitEdit() override;
  int EndEdit() override;
  CGraphicItem* Clone() override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode, int keepColour,
           int allowFill, const CSchRect* clip) override;
  int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int DrawSelected(const CSchPoint* origin, const CSchRect* clip) override;
  int DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  // The one-line page text form "s"; 2213 when a field is missing.
  char* ReadLegacy(CManagedFile* file, char* line, int size, int* err) override;
  // Record "t" and its raw text line; 2212 without both corners.
  char* Read(CManagedFile* file, char* line, int size, int* err) override;
  int Write(CManagedFile* file) override;
  char GetKindLetter() override { return 't'; }
  int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) override;
  int DragHandle(const CSchPoint& p, int tolerance) override;
  CSchRect GetBoundsRect() override { return CSchRect(m_corner1, m_corner2); }
  int CanFlip() override { return 0; }
  int FitsAfterFlip(const CSchPoint*, const CSchPoint*, const CSchPoint*) override { return 0; }
  int ApplyDisplayAttrs(const CDisplayAttrs& attrs, std::uint32_t mask, std::uint32_t resetMask) override;
  int GetItemKind() override { return ITEMKIND_TEXT; }

 private:
  // The alignment letters of the orientation.
  void AlignFromOrientation();
  void TakeStamp();
  // EditRect in device units; false without a current device.
  bool DeviceEditRect(RECT* out) const;
  // The height of the attributes' "A" in device units (at least 1); needs
  // a current device.
  int DeviceFontHeight() const;
  // A hidden rich edit control (the platform's, by handle) over EditRect in
  // device units, with the text and font, whose line breaks the drawing
  // follows; null without a device or when it cannot be made. The caller
  // destroys the window.
  HWND MakeLayoutControl();
  // The rich edit control's line count and line starts into the line table.
  void ReadLines(HWND control);
  void DestroyEditor();

  std::int32_t m_element = DE_TEXT2;  // display element
  std::int32_t m_hAlign = 'l';        // 'l' or 'r', from the orientation
  std::int32_t m_vAlign = 't';        // 't' or 'b', from the orientation
  std::string m_text;                 // lines end with CR LF as the control stores them
  std::unique_ptr<ITextBoxEditor> m_editor;  // the in-place editor while editing
  std::int32_t m_lineCount = 0;
  std::vector<int> m_lineStarts;      // character offset of each line's first character
  std::int32_t m_frameRepaint = 0;    // the selection outline was drawn: repaint the area first
  std::int32_t m_relayoutPending = 0;
  std::int32_t m_fitPending = 0;
  std::time_t m_stamp = 0;            // the element's attribute stamp at the last layout
};

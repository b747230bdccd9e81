// A named value attached to a schematic object, a pin or a symbol: the
// reference designator, the part name, a net label, a page title or any name
// the user chooses. The attribute is a text item whose text is its name, so it
// can be drawn beside its owner; the value is kept beside it, and two display
// elements decide what shows: the name element (the text item's own element;
// 0 hides the name, DE_VALUEDEF shows name and value only while the value is
// not empty) and the value element (shownElement; 0 hides the value).
//
// A fixed table of 31 well-known names gives those attributes an index,
// default visibility and default flags.
//
// Placement arguments of the attribute routines: pos is the owner's position
// on the page and origin the point the owner turns about (null: none);
// rotation 0, 900, 1800 or 2700 and mirror as for every drawing routine.
#pragma once

#include <cstdint>

#include "schematic/objects/text_item.h"

class CManagedFile;

// One row of the well-known table.
struct CWellKnownAttr {
  int index;
  int element;      // default display element of the value
  int shown;        // 1: the value is shown in element by default
  int instance;     // 1: the attribute belongs to instances (flag kInstance)
  const char* name;
  std::uint32_t flags;  // OR-ed into the flags
};

class CAttribute : public CTextItem {
 public:
  // Flag bits.
  static constexpr std::uint32_t kChangeable = 0x001;   // the user may change the value
  static constexpr std::uint32_t kWellKnown = 0x002;    // index is valid
  static constexpr std::uint32_t kNotWritten = 0x008;
  static constexpr std::uint32_t kFromSymbol = 0x010;
  static constexpr std::uint32_t kSharedMask = 0x018;   // both: shared with a symbol definition
  static constexpr std::uint32_t kUserValue = 0x020;    // kind letter 'x'
  static constexpr std::uint32_t kAnnotated = 0x040;    // kind letter 'a'
  static constexpr std::uint32_t kInstance = 0x080;     // the instance's own attribute
  static constexpr std::uint32_t kFollowsOwner = 0x100; // letter 'r'
  static constexpr std::uint32_t kLetterF = 0x200;      // letter 'f'
  static constexpr std::uint32_t kTakenOver = 0x400;    // taken over from another list (ShareAll)

  // Well-known indexes used by other code.
  enum {
    WK_BIASVALUE = 0, WK_COLOR, WK_COMPONENT, WK_ERC, WK_FAMILY, WK_FLOAT, WK_GATE, WK_GATETYPE, WK_IMPL,
    WK_LABEL, WK_MARKERTYPE, WK_MODEL, WK_NODE, WK_PAGECOUNT, WK_PAGENO, WK_PAGESIZE, WK_PAGETITLE, WK_PART,
    WK_PIN, WK_PKGREF, WK_PKGTYPE, WK_PLMODEL, WK_PROBEVAR, WK_REFDES, WK_SIMULATIONONLY, WK_SOURCE,
    WK_STIMTYPE, WK_STIMULUS, WK_SWAP, WK_TAG, WK_TEMPLATE, WK_COUNT
  };

  // Record error: fewer than eight fields, or no name after them.
  static constexpr int kErrBadRecord = 1201;

  // By well-known index (-1: a user attribute with the TAG row's defaults,
  // the index staying -1). display other than 13 overrides the value element.
  CAttribute(int index, const char* value, int display);
  // By name: a name of the table takes its row; any other is a user
  // attribute shown in element 13, changeable.
  CAttribute(const char* name, const char* value);
  // From an "a" record line; *err receives ReadLine's answer.
  CAttribute(char* line, int* err);
  // Copies everything but kTakenOver.
  CAttribute(const CAttribute& other);
  CAttribute& operator=(const CAttribute&) = delete;
  ~CAttribute() override;

  // ---- the table ----
  static const CWellKnownAttr* FindWellKnown(const char* name);
  static const CWellKnownAttr* WellKnownRow(int index);  // null outside 0..30
  // The text properties new attribute texts get (program-wide, changeable).
  static void SetNewTextDefaults(int element, int orientation, int hAlign, int vAlign, int size);

  // ---- members ----
  std::uint32_t GetAttrFlags() const { return m_attrFlags; }
  void SetAttrFlags(std::uint32_t flags) { m_attrFlags = flags; }
  int GetIndex() const { return m_index; }
  int GetFilterBits() const { return m_filterBits; }
  void SetFilterBits(int bits) { m_filterBits = bits; }
  int GetShownElement() const { return m_shownElement; }
  int GetLastElement() const { return m_lastElement; }
  const char* GetName() { const char* t = GetText(); return t ? t : ""; }
  const char* GetValue() const { return m_value; }

  // ---- operations ----
  void SetValue(const char* value);
  int IsVisible();
  // Null when hidden; else name, '=', value as shown, at most size-1 chars.
  const char* FormatDisplayText(char* buf, int size);
  using CTextItem::Draw;
  int Draw(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror, const CSchRect* clip, int mode);
  int DrawSelectedAt(const CSchPoint* p, int arg);
  int DrawWithItem(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror, const CSchRect* clip,
                   int mode);
  int InvalidateText(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                     const CSchRect* region);
  void* MoveText(int dx, int dy, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror);
  void GetPlacedPosition(CSchPoint* out, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror);
  void GetTextBox(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror, CSchRect* out);
  void UpdateExtent();
  // hit reset, then filled (hit distance 0) when the text box holds p: 1.
  using CTextItem::HitTest;
  int HitTest(const CSchPoint* p, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
              CHitInfo* hit);
  int IsInsideRect(const CSchRect* r, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror);
  int Recognize(int* index, int* element);
  int GetWellKnownIndex(int* index) const;
  int Matches(const CAttribute* pattern);
  int IsSameAttribute(CAttribute* other);
  int HasSameValue(const CAttribute* other) const;
  void GetDisplayProps(int* shown, int* nameElement, char* orientation, char* hAlign, char* vAlign, int* size);
  void SetDisplayProps(int shown, int nameElement, int orientation, int hAlign, int vAlign, int size);
  using CTextItem::CopyFrom;
  int CopyFrom(const CAttribute* from, int withText);
  int CopyTextProps(const CAttribute* from);
  int FitToTransform(const int offset[2], const CSchPoint* pos, int rotation, int mirror);
  int IsProtected() const { return (m_lastElement == 32 || m_lastElement == 33) ? 1 : 0; }
  // Sets the value element and the last one and nothing else: a drawing
  // that shows the attribute through another element puts both back.
  void SetElementPair(int shown, int last) {
    m_shownElement = shown;
    m_lastElement = last;
  }

  // ---- virtual operations ----
  int MoveTo(const CSchPoint& p) override;
  int Rotate(const CSchPoint& centre, const CSchPoint* minimum) override;
  int DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int EraseInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) override;
  int Write(CManagedFile* file) override;
  int GetBounds(int* left, int* top, int* right, int* bottom) override;
  int CentreDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                     int mirror) override;
  int EdgeDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                   int mirror) override;
  int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
               int mirror) override;
  int HasDisplayElement() override { return IsVisible(); }  // 53
  virtual CAttribute* CloneAttribute();                      // 54
  // Reads an "a" record into this attribute: 0, the letter error bits, or
  // kErrBadRecord.
  virtual int ReadLine(char* line);                          // 55
  virtual int IsPathAttribute() { return 0; }                // 56

 protected:
  friend class CAttributeDisplay;
  // The text position moved by by (saturating).
  CSchPoint Shifted(const CSchPoint& by) const;
  // Writes the attribute record after what the caller wrote ("a ..." line).
  int WriteRecord(CManagedFile* file);
  // Applies a table row (or the TAG row for -1) to a fresh attribute.
  void ApplyRow(const CWellKnownAttr* row);
  void ApplyNewTextDefaults();

  std::uint32_t m_attrFlags = 0;
  std::int32_t m_index = -1;
  std::int32_t m_filterBits = 0;
  std::int32_t m_shownElement = 13;
  std::int32_t m_lastElement = 13;
  char* m_value = nullptr;
};

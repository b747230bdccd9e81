// Display attributes of schematic drawing: one complete attribute set
// (CDisplayAttrs: line, arrow heads, fill, frame, font), an item's reference
// to its display element's set with one override bit per property
// (CDisplayAttrRef), their text forms (the key list of the display map's ini
// entries and the positional " d_info:%s " record of the design files),
// colour and arrow-head texts, named line widths and the display settings
// that drawing code reads.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "platform/framework/cstring.h"
#include "platform/gdi/gditypes.h"

class CManagedFile;

// Arrow heads of lines and polylines. ends: 1 at the first point, 2 at the
// last, 3 at both, anything else none. kind: 1 solid, 2 outline, 3 open,
// anything else filled with the background. width and length in page units.
struct CArrowHead {
  std::int32_t ends = 4;
  std::int32_t kind = 1;
  std::int32_t width = 5;
  std::int32_t length = 5;

  friend bool operator==(const CArrowHead& a, const CArrowHead& b) {
    return a.ends == b.ends && a.kind == b.kind && a.width == b.width && a.length == b.length;
  }
  friend bool operator!=(const CArrowHead& a, const CArrowHead& b) { return !(a == b); }
};

// One bit per property, in property order. A set bit in CDisplayAttrRef's
// flags means "inherited from the default set".
constexpr std::uint32_t kAttrLineOn = 0x1;
constexpr std::uint32_t kAttrLineColor = 0x2;
constexpr std::uint32_t kAttrLineWidth = 0x4;
constexpr std::uint32_t kAttrLineStyle = 0x8;
constexpr std::uint32_t kAttrArrowEnds = 0x10;
constexpr std::uint32_t kAttrArrowSize = 0x20;  // width and length together
constexpr std::uint32_t kAttrArrowKind = 0x40;
constexpr std::uint32_t kAttrFill = 0x80;
constexpr std::uint32_t kAttrFillColor = 0x100;
constexpr std::uint32_t kAttrFrame = 0x200;
constexpr std::uint32_t kAttrFrameColor = 0x400;
constexpr std::uint32_t kAttrFrameWidth = 0x800;
constexpr std::uint32_t kAttrFrameStyle = 0x1000;
constexpr std::uint32_t kAttrFrameRounded = 0x2000;
constexpr std::uint32_t kAttrFontName = 0x4000;
constexpr std::uint32_t kAttrFontHeight = 0x8000;
constexpr std::uint32_t kAttrArrowBits = kAttrArrowEnds | kAttrArrowSize | kAttrArrowKind;
// Everything inherited (only the low 16 bits are compared).
constexpr std::uint32_t kAttrAllInherited = 0xFFFF;

class CDisplayAttrs {
 public:
  CDisplayAttrs() = default;
  CDisplayAttrs(const CDisplayAttrs& other) { Copy(other); }
  virtual ~CDisplayAttrs() = default;
  virtual void Copy(const CDisplayAttrs& other);
  CDisplayAttrs& operator=(const CDisplayAttrs& other) {
    Copy(other);
    return *this;
  }
  // Every number equal and the face names equal byte for byte.
  bool operator==(const CDisplayAttrs& other) const;
  bool operator!=(const CDisplayAttrs& other) const { return !(*this == other); }

  CArrowHead GetArrowHead() const { return m_arrowHead; }
  void SetArrowHead(const CArrowHead& head) { m_arrowHead = head; }
  const char* GetFontName() const { return m_fontName; }

  // "LineOn:ON,LineColor:0/0/255,...,FontHeight:8": all fourteen properties.
  CString FormatKeyList() const;
  // Reads the properties a key list names; the others keep their values.
  void ParseKeyList(const char* text);

  std::int32_t m_lineOn = 1;
  COLORREF m_lineColor = 0xFF0000;
  std::int32_t m_lineWidth = 0;
  std::int32_t m_lineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
  CArrowHead m_arrowHead;
  std::int32_t m_fill = 0;
  COLORREF m_fillColor = 0x00FF00;
  std::int32_t m_frame = 0;
  COLORREF m_frameColor = 0xFF0000;
  std::int32_t m_frameWidth = 0;
  std::int32_t m_frameStyle = 0;
  std::int32_t m_frameRounded = 0;
  CString m_fontName = "Arial";
  std::int32_t m_fontHeight = 8;
};

// An item's display attributes: the default set of its display element (not
// owned), override bits, and its own override set (owned, made on demand).
class CDisplayAttrRef {
 public:
  CDisplayAttrRef() = default;
  CDisplayAttrRef(const CDisplayAttrRef& other);
  CDisplayAttrRef& operator=(const CDisplayAttrRef& other);
  ~CDisplayAttrRef();

  // Exchanges the default set; answers the previous one.
  const CDisplayAttrs* SetDefaults(const CDisplayAttrs* defaults);
  const CDisplayAttrs* GetDefaults() const { return m_defaults; }
  std::uint32_t GetFlags() const { return m_flags; }

  // Everything inherited (low 16 bits all set).
  bool IsAllInherited() const { return (m_flags & kAttrAllInherited) == kAttrAllInherited; }
  // Everything inherited; the override set is released.
  void Reset();
  // Set or clear all sixteen bits (other bits kept); the override set stays.
  void MarkAllInherited() { m_flags |= kAttrAllInherited; }
  void MarkAllOverridden() { m_flags &= ~kAttrAllInherited; }
  // The override set, made with the CDisplayAttrs defaults when absent.
  CDisplayAttrs* GetOverrideSet();

  // Effective values: the default set's where the bit is set, else the
  // override set's. Without a default set the CDisplayAttrs defaults stand in.
  COLORREF GetLineColor() const;
  int GetLineWidth() const;
  CArrowHead GetArrowHead() const;  // whole record from the defaults only when all three bits are set
  int GetSecondaryOn() const;       // the fill switch
  COLORREF GetFillColor() const;
  int GetFrame() const;
  COLORREF GetFrameColor() const;
  int GetFrameWidth() const;
  int GetFrameStyle() const;
  int GetFrameRounded() const;
  CString GetFontName() const;
  int GetFontHeight() const;
  // A whole set of effective values (LineOn and LineStyle included).
  void GetEffective(CDisplayAttrs* out) const;

  // Setting a colour switches filling on; a colour equal to a filled
  // default inherits both.
  void SetFillColor(COLORREF color);
  void SetArrowHead(const CArrowHead& head);
  // Inherited when equal to the default's font height, else overridden.
  void SetFontHeight(int height);
  // For each property: in resetMask -> inherited; else in mask -> inherited
  // when attrs' value equals the default's, overridden otherwise. Answers 1.
  int Apply(const CDisplayAttrs& attrs, std::uint32_t mask, std::uint32_t resetMask);

  // The fourteen positional fields, each followed by ",", overridden
  // properties only (the %s of " d_info:%s ").
  CString FormatDInfo() const;
  // Writes " d_info:%s " when anything is overridden. True when written or
  // nothing to write; false when bits are clear but no override set exists
  // or the write failed.
  bool WriteInfo(CManagedFile* file) const;
  // Reads a "d_info:..." token. False, with nothing changed, when the token
  // is not one or has ten fields or fewer.
  bool ReadInfo(const char* token);

 private:
  const CDisplayAttrs& Pick(std::uint32_t bit) const;

  std::uint32_t m_flags = kAttrAllInherited;
  CDisplayAttrs* m_override = nullptr;        // owned
  const CDisplayAttrs* m_defaults = nullptr;  // not owned
};

// The properties on which all count sets agree: all sixteen bits set, the
// bit of each property that differs from the first set cleared (face names
// without regard to case). The first set is copied into *out. With no sets,
// 0xFFFF and *out unchanged.
std::uint32_t CommonDisplayAttrs(const CDisplayAttrs* const* sets, int count, CDisplayAttrs* out);

// "%d/%d/%d" red, green, blue.
CString FormatColor(COLORREF color);
// r/g/b, "r g b" (each number modulo 256) or one of sixteen colour names
// (any case). An unknown name gives 0x8000; three parts that are not three
// numbers give the next value of the C library's pseudo-random generator.
COLORREF ParseColor(const char* text);
// VERYTHIN, THIN, MEDIUM, THICK, VERYTHICK (any case): the setting's width
// and true; anything else false.
bool ParseLineWidthName(const char* text, int* width);
// "%d/%d/%d/%d" ends, kind, width, length.
CString FormatArrowHead(const CArrowHead& head);

// Display settings of the editor's own section.
extern CBoolSetting g_forceMono;            // FORCEMONO: treat every device as monochrome
extern CPositiveIntSetting g_gridSize;      // GRIDSIZE: grid in page units, 10
extern CPositiveIntSetting g_textGridSize;  // TEXTGRIDSIZE: grid of text positions, 5
extern CBoolSetting g_gridOn;               // GRIDON: the grid is drawn
extern CStringSetting g_baseFontName;       // BASEFONTNAME: face of every display element
extern CIntSetting g_textHeight;            // TEXTHEIGHT: font height of every display element
extern CBoolSetting g_rasterFont;           // RASTERFONT: text in the raster face
extern CIntSetting g_baseFontWeight;        // BASEFONTWEIGHT: 400
extern CBoolSetting g_baseFontItalic;       // BASEFONTITALIC
extern CIntSetting g_veryThinLineSize;      // VERYTHINLINESIZE: 0
extern CIntSetting g_thinLineSize;          // THINLINESIZE: 1
extern CIntSetting g_mediumLineSize;        // MEDIUMLINESIZE: 2
extern CIntSetting g_thickLineSize;         // THICKLINESIZE: 3
extern CIntSetting g_veryThickLineSize;     // THICKLINESIZE again, default 4
extern CIntSetting g_rotatedTextVersion;    // RTEXTVERSION: -1, derived at start-up
extern CBoolSetting g_printCharPlacement;   // PRINTGETCHARPLACEMENT: squeeze clipped printer text
// The width VERYTHICK means: THICKLINESIZE when the ini file has it, else 4.
int VeryThickLineSize();

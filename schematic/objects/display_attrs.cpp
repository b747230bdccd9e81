// Display attribute sets, the per-item reference with override bits, and
// their text forms (see display_attrs.h).
#include "schematic/objects/display_attrs.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"

// The editor's own section, declared with flags 1 as all its settings.
CBoolSetting g_forceMono("FORCEMONO", 0, nullptr, 1);
CPositiveIntSetting g_gridSize("GRIDSIZE", 10, nullptr, 1);
CPositiveIntSetting g_textGridSize("TEXTGRIDSIZE", 5, nullptr, 1);
CBoolSetting g_gridOn("GRIDON", 1, nullptr, 1);
CStringSetting g_baseFontName("BASEFONTNAME", "Arial", nullptr, 1);
CIntSetting g_textHeight("TEXTHEIGHT", 8, nullptr, 1);
CBoolSetting g_rasterFont("RASTERFONT", 0, nullptr, 1);
CIntSetting g_baseFontWeight("BASEFONTWEIGHT", 400, nullptr, 1);
CBoolSetting g_baseFontItalic("BASEFONTITALIC", 0, nullptr, 1);
// ParseLineWidthName resolves width names through these settings when a key list is parsed, and
// the key list then holds the plain number. Changing a setting later does not alter widths already
// parsed.
CIntSetting g_veryThinLineSize("VERYTHINLINESIZE", 0, nullptr, 1);
CIntSetting g_thinLineSize("THINLINESIZE", 1, nullptr, 1);
CIntSetting g_mediumLineSize("MEDIUMLINESIZE", 2, nullptr, 1);
CIntSetting g_thickLineSize("THICKLINESIZE", 3, nullptr, 1);
// VERYTHICK reads the same key with a default of its own: an ini file that
// names THICKLINESIZE sets both widths, otherwise they are 3 and 4.
CIntSetting g_veryThickLineSize("THICKLINESIZE", 4, nullptr, 1);
CIntSetting g_rotatedTextVersion("RTEXTVERSION", -1, nullptr, 1);
CBoolSetting g_printCharPlacement("PRINTGETCHARPLACEMENT", 1, nullptr, 1);

int VeryThickLineSize() { return g_veryThickLineSize.m_value; }

namespace {

// Keys, colour names, width names and ON/OFF words are matched through this, so key lists may be
// typed in either case.
bool EqualNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The d_info record travels as one blank-free word of its record line, and
// every reader of these files takes it up to the first blank. A face with
// blanks ("Courier New") is therefore written with each blank as the
// non-breaking space of the files' code page (0xA0), which no reader takes
// for a separator and no face name holds, and read back with blanks.
constexpr char kFaceBlank = '\xA0';

CString FaceForToken(const CString& face) {
  std::string text = face.c_str();
  for (char& c : text)
    if (c == ' ') c = kFaceBlank;
  return CString(text.c_str());
}

std::string FaceFromToken(std::string text) {
  for (char& c : text)
    if (c == kFaceBlank) c = ' ';
  return text;
}

// Splits text at any of delims. keepEmpty: empty pieces between delimiters
// count as fields; otherwise they are dropped.
std::vector<std::string> Split(const char* text, const char* delims, bool keepEmpty) {
  std::vector<std::string> parts;
  std::string current;
  for (const char* p = text; *p; ++p) {
    if (std::strchr(delims, *p)) {
      if (keepEmpty || !current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (keepEmpty || !current.empty()) parts.push_back(current);
  return parts;
}

// Any non-zero value counts as ON. The readers compare with "ON" only, so every other word reads
// as off.
const char* OnOff(int on) { return on ? "ON" : "OFF"; }

// Packs the parts as a COLORREF, red in the low byte, then green, then blue. Each part is wrapped
// into 0..255 first, because a negative or large number would spill into its neighbours: -1
// becomes 255 and 300 becomes 44.
COLORREF ColorFromParts(int r, int g, int b) {
  auto byte = [](int v) { return static_cast<COLORREF>(((v % 256) + 256) % 256); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// Three numbers as "r/g/b" or "r g b"; any other text gives the next value
// of the C library's generator, so an unreadable colour never fails a read.
COLORREF ReadColorNumbers(const char* text) {
  int r = 0;
  int g = 0;
  int b = 0;
  if (std::sscanf(text, "%d/%d/%d", &r, &g, &b) != 3 && std::sscanf(text, "%d %d %d", &r, &g, &b) != 3)
    return static_cast<COLORREF>(std::rand());
  return ColorFromParts(r, g, b);
}

struct NamedColor {
  const char* name;
  int r, g, b;
};

const NamedColor kColorNames[] = {
    {"BLACK", 0, 0, 0},         {"BLUE", 0, 0, 255},         {"GREEN", 0, 255, 0},
    {"CYAN", 0, 255, 255},      {"RED", 255, 0, 0},          {"MAGENTA", 255, 0, 255},
    {"YELLOW", 255, 255, 0},    {"BRIGHTWHITE", 255, 255, 255}, {"BROWN", 0, 128, 128},
    {"LIGHTGRAY", 192, 192, 192}, {"DARKGRAY", 128, 128, 128}, {"DARKBLUE", 0, 0, 128},
    {"DARKGREEN", 0, 128, 0},   {"DARKCYAN", 128, 128, 0},   {"DARKRED", 128, 0, 0},
    {"DARKMAGENTA", 128, 0, 128},
};

// The colour given for an unknown colour name.
constexpr COLORREF kUnknownColorName = 0x8000;

// Pen style words of the key list. A decimal number is also read as the
// style, so that the numbers the key list writes read back unchanged.
int ParseStyleValue(const char* value) {
  if (EqualNoCase(value, "dash")) return 1;
  if (EqualNoCase(value, "dot")) return 2;
  const char* p = value;
  if (*p == '-' || *p == '+') ++p;
  if (*p >= '0' && *p <= '9') {
    for (const char* q = p; *q; ++q)
      if (*q < '0' || *q > '9') return 0;
    return std::atoi(value);
  }
  return 0;
}

// All four numbers must be present. They are read into a local head first, so a text that stops
// short leaves *head as it was.
bool ReadArrowHead(const char* text, CArrowHead* head) {
  CArrowHead h;
  if (std::sscanf(text, "%d/%d/%d/%d", &h.ends, &h.kind, &h.width, &h.length) != 4) return false;
  *head = h;
  return true;
}

// Stands in wherever a reference has no defaults of its own. The set is built on first use and
// lives until the program ends, so Pick may hand out references to it.
const CDisplayAttrs& FallbackDefaults() {
  static const CDisplayAttrs defaults;
  return defaults;
}

CString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For short numeric texts only: anything beyond 63 characters is cut off. The longest use, four
// ints with three slashes, needs at most 47. Font names are appended directly by the callers and
// never pass through this buffer.
CString Format(const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return CString(buffer);
}

}  // namespace

// ---------------------------------------------------------- text helpers

CString FormatColor(COLORREF color) { return Format("%d/%d/%d", GetRValue(color), GetGValue(color), GetBValue(color)); }

// Three pieces at slashes or at blanks are taken as numbers, and only other texts are looked up as
// names. "255/0" has two pieces, so it goes to the name table and finds nothing there.
COLORREF ParseColor(const char* text) {
  if (Split(text, "/", false).size() == 3 || Split(text, " ", false).size() == 3) return ReadColorNumbers(text);
  for (const NamedColor& c : kColorNames)
    if (EqualNoCase(text, c.name)) return ColorFromParts(c.r, c.g, c.b);
  // 0x8000 is 128 in the green byte, the same value that DARKGREEN gives.
  return kUnknownColorName;
}

// Leaves *width untouched and answers false for a text that is not one of the names, so that the
// caller can go on to read it as a number.
bool ParseLineWidthName(const char* text, int* width) {
  struct NamedWidth {
    const char* name;
    const CIntSetting* setting;
  };
  // The table holds pointers to the settings, not their values, so each call sees the current
  // widths. VERYTHICK has no pointer and is fetched through VeryThickLineSize instead.
  const NamedWidth names[] = {{"VERYTHIN", &g_veryThinLineSize},
                              {"THIN", &g_thinLineSize},
                              {"MEDIUM", &g_mediumLineSize},
                              {"THICK", &g_thickLineSize},
                              {"VERYTHICK", nullptr}};
  for (const NamedWidth& n : names) {
    if (EqualNoCase(text, n.name)) {
      *width = n.setting ? n.setting->m_value : VeryThickLineSize();
      return true;
    }
  }
  return false;
}

CString FormatArrowHead(const CArrowHead& head) {
  return Format("%d/%d/%d/%d", head.ends, head.kind, head.width, head.length);
}

// -------------------------------------------------------- CDisplayAttrs

void CDisplayAttrs::Copy(const CDisplayAttrs& other) {
  if (&other == this) return;
  m_lineOn = other.m_lineOn;
  m_lineColor = other.m_lineColor;
  m_lineWidth = other.m_lineWidth;
  m_lineStyle = other.m_lineStyle;
  m_arrowHead = other.m_arrowHead;
  m_fill = other.m_fill;
  m_fillColor = other.m_fillColor;
  m_frame = other.m_frame;
  m_frameColor = other.m_frameColor;
  m_frameWidth = other.m_frameWidth;
  m_frameStyle = other.m_frameStyle;
  m_frameRounded = other.m_frameRounded;
  m_fontName = other.m_fontName;
  m_fontHeight = other.m_fontHeight;
}

// Exact equality of all fields, the font name by the string's own ==. Apply and CommonDisplayAttrs
// compare font names without regard to case, so two sets can differ here and still count as the
// same font there.
bool CDisplayAttrs::operator==(const CDisplayAttrs& o) const {
  return m_lineOn == o.m_lineOn && m_lineColor == o.m_lineColor && m_lineWidth == o.m_lineWidth &&
         m_lineStyle == o.m_lineStyle && m_arrowHead == o.m_arrowHead && m_fill == o.m_fill &&
         m_fillColor == o.m_fillColor && m_frame == o.m_frame && m_frameColor == o.m_frameColor &&
         m_frameWidth == o.m_frameWidth && m_frameStyle == o.m_frameStyle && m_frameRounded == o.m_frameRounded &&
         m_fontName == o.m_fontName && m_fontHeight == o.m_fontHeight;
}

// Writes every property in the form ParseKeyList reads: pairs separated by commas, key and value
// by a colon, for example "LineOn:ON,LineColor:255/0/0,LineWidth:1". Colours and arrow heads use
// slashes inside a value because commas and colons are taken. A new property needs its key in both
// methods.
CString CDisplayAttrs::FormatKeyList() const {
  CString s;
  s += "LineOn:";
  s += OnOff(m_lineOn);
  s += ",LineColor:" + FormatColor(m_lineColor);
  s += ",LineWidth:" + Format("%d", m_lineWidth);
  s += ",LineStyle:" + Format("%d", m_lineStyle);
  s += ",ArrowHead:" + FormatArrowHead(m_arrowHead);
  s += ",Fill:";
  s += OnOff(m_fill);
  s += ",FillColor:" + FormatColor(m_fillColor);
  s += ",Frame:";
  s += OnOff(m_frame);
  s += ",FrameColor:" + FormatColor(m_frameColor);
  s += ",FrameWidth:" + Format("%d", m_frameWidth);
  s += ",FrameStyle:" + Format("%d", m_frameStyle);
  s += ",FrameRounded:";
  s += OnOff(m_frameRounded);
  s += ",FontName:" + m_fontName;
  s += ",FontHeight:" + Format("%d", m_fontHeight);
  return s;
}

// Changes only the properties the text names; the others keep their values, so a partial list can
// be laid over an existing set. Unknown keys are skipped, and a null text does nothing.
void CDisplayAttrs::ParseKeyList(const char* text) {
  if (!text) return;
  std::uint32_t seen = 0;
  for (const std::string& piece : Split(text, ",", false)) {
    std::vector<std::string> kv = Split(piece.c_str(), ":", false);
    // Empty pieces are dropped, so a key with nothing after its colon, such as "FontName:", yields
    // one piece and leaves the property alone.
    if (kv.size() < 2) continue;
    const char* key = kv[0].c_str();
    const char* value = kv[1].c_str();
    // Each key counts at its first occurrence only.
    auto first = [&](const char* name, std::uint32_t bit) {
      // The bit is marked before the value is read. A first occurrence with an unreadable arrow
      // head therefore still uses up the key, and a later one is ignored.
      if (!EqualNoCase(key, name) || (seen & bit)) return false;
      seen |= bit;
      return true;
    };
    if (first("LineOn", kAttrLineOn)) {
      m_lineOn = EqualNoCase(value, "ON");
    } else if (first("LineColor", kAttrLineColor)) {
      m_lineColor = ParseColor(value);
    } else if (first("LineWidth", kAttrLineWidth)) {
      int width = 0;
      // A width is a name or a number: with the default settings "THICK" gives 3, and "5" gives 5.
      // FrameWidth below takes numbers only.
      m_lineWidth = ParseLineWidthName(value, &width) ? width : std::atoi(value);
    } else if (first("LineStyle", kAttrLineStyle)) {
      m_lineStyle = ParseStyleValue(value);
    } else if (first("ArrowHead", kAttrArrowBits)) {
      ReadArrowHead(value, &m_arrowHead);
    } else if (first("Fill", kAttrFill)) {
      m_fill = EqualNoCase(value, "ON");
    } else if (first("FillColor", kAttrFillColor)) {
      m_fillColor = ParseColor(value);
    } else if (first("Frame", kAttrFrame)) {
      m_frame = EqualNoCase(value, "ON");
    } else if (first("FrameColor", kAttrFrameColor)) {
      m_frameColor = ParseColor(value);
    } else if (first("FrameWidth", kAttrFrameWidth)) {
      m_frameWidth = std::atoi(value);
    } else if (first("FrameStyle", kAttrFrameStyle)) {
      m_frameStyle = ParseStyleValue(value);
    } else if (first("FrameRounded", kAttrFrameRounded)) {
      m_frameRounded = EqualNoCase(value, "ON");
    } else if (first("FontName", kAttrFontName)) {
      m_fontName = value;
    } else if (first("FontHeight", kAttrFontHeight)) {
      m_fontHeight = std::atoi(value);
    }
  }
}

// ------------------------------------------------------ CDisplayAttrRef

CDisplayAttrRef::CDisplayAttrRef(const CDisplayAttrRef& other) { *this = other; }

// The override set is owned and copied deeply, while the defaults are shared by pointer. An
// override set that is wholly inherited is not copied, since no property would be read from it.
// The copy constructor comes through here too, so m_override must be null before it runs.
CDisplayAttrRef& CDisplayAttrRef::operator=(const CDisplayAttrRef& other) {
  if (&other == this) return *this;
  // Made before the old set is deleted, so a failed allocation leaves this reference as it was.
  CDisplayAttrs* copy = (other.m_override && !other.IsAllInherited()) ? new CDisplayAttrs(*other.m_override) : nullptr;
  delete m_override;
  m_override = copy;
  m_flags = other.m_flags;
  m_defaults = other.m_defaults;
  return *this;
}

CDisplayAttrRef::~CDisplayAttrRef() { delete m_override; }

// The defaults are not owned and must outlive their use here. The flags are not worked out again:
// inherited properties follow the new set at once, and overridden ones stay overridden even when
// they now equal the default.
const CDisplayAttrs* CDisplayAttrRef::SetDefaults(const CDisplayAttrs* defaults) {
  const CDisplayAttrs* previous = m_defaults;
  m_defaults = defaults;
  return previous;
}

void CDisplayAttrRef::Reset() {
  m_flags |= kAttrAllInherited;
  delete m_override;
  m_override = nullptr;
}

// Making the set does not override anything: as long as a property's bit is set, Pick still reads
// the default. A new set holds the constructor's values, not those of the current defaults, so
// store a value before clearing its bit.
CDisplayAttrs* CDisplayAttrRef::GetOverrideSet() {
  if (!m_override) m_override = new CDisplayAttrs();
  return m_override;
}

// A set bit means inherited. A cleared bit without an override set also falls back to the
// defaults, so the getters work in every state. Bit 0 asks for the override set whenever there is
// one.
const CDisplayAttrs& CDisplayAttrRef::Pick(std::uint32_t bit) const {
  if ((m_flags & bit) || !m_override) return m_defaults ? *m_defaults : FallbackDefaults();
  return *m_override;
}

COLORREF CDisplayAttrRef::GetLineColor() const { return Pick(kAttrLineColor).m_lineColor; }
int CDisplayAttrRef::GetLineWidth() const { return Pick(kAttrLineWidth).m_lineWidth; }

// Three bits (ends, size, kind) describe one head, but the head is read whole: if even one bit is
// cleared, all four numbers come from the override set. This works because SetArrowHead stores the
// complete head. With default 1/1/3/5 and head 2/1/3/5 only the ends bit is cleared, and 2/1/3/5
// is returned.
CArrowHead CDisplayAttrRef::GetArrowHead() const {
  const bool all = (m_flags & kAttrArrowBits) == kAttrArrowBits;
  return Pick(all ? kAttrArrowBits : 0).m_arrowHead;
}

// This is the fill switch, m_fill, under another name.
int CDisplayAttrRef::GetSecondaryOn() const { return Pick(kAttrFill).m_fill; }
COLORREF CDisplayAttrRef::GetFillColor() const { return Pick(kAttrFillColor).m_fillColor; }
int CDisplayAttrRef::GetFrame() const { return Pick(kAttrFrame).m_frame; }
COLORREF CDisplayAttrRef::GetFrameColor() const { return Pick(kAttrFrameColor).m_frameColor; }
int CDisplayAttrRef::GetFrameWidth() const { return Pick(kAttrFrameWidth).m_frameWidth; }
int CDisplayAttrRef::GetFrameStyle() const { return Pick(kAttrFrameStyle).m_frameStyle; }
int CDisplayAttrRef::GetFrameRounded() const { return Pick(kAttrFrameRounded).m_frameRounded; }
CString CDisplayAttrRef::GetFontName() const { return Pick(kAttrFontName).m_fontName; }
int CDisplayAttrRef::GetFontHeight() const { return Pick(kAttrFontHeight).m_fontHeight; }

// Resolves each property separately, so *out may mix defaults and overrides. The result is a full
// copy that later changes to this reference do not touch.
void CDisplayAttrRef::GetEffective(CDisplayAttrs* out) const {
  out->m_lineOn = Pick(kAttrLineOn).m_lineOn;
  out->m_lineColor = GetLineColor();
  out->m_lineWidth = GetLineWidth();
  out->m_lineStyle = Pick(kAttrLineStyle).m_lineStyle;
  out->m_arrowHead = GetArrowHead();
  out->m_fill = GetSecondaryOn();
  out->m_fillColor = GetFillColor();
  out->m_frame = GetFrame();
  out->m_frameColor = GetFrameColor();
  out->m_frameWidth = GetFrameWidth();
  out->m_frameStyle = GetFrameStyle();
  out->m_frameRounded = GetFrameRounded();
  out->m_fontName = GetFontName();
  out->m_fontHeight = GetFontHeight();
}

// Choosing a fill colour also turns the fill on, so the two bits move together. They are inherited
// only when the default has this colour and is itself filled; if the default has the same colour
// but no fill, both values are stored as overrides.
void CDisplayAttrRef::SetFillColor(COLORREF color) {
  const CDisplayAttrs& d = m_defaults ? *m_defaults : FallbackDefaults();
  if (color == d.m_fillColor && d.m_fill) {
    m_flags |= kAttrFill | kAttrFillColor;
    return;
  }
  CDisplayAttrs* o = GetOverrideSet();
  o->m_fillColor = color;
  o->m_fill = 1;
  m_flags &= ~(kAttrFill | kAttrFillColor);
}

// Each bit is compared with the default by itself, width and length sharing the size bit. The
// whole head is stored even when all three match, which GetArrowHead relies on, so this can create
// an override set that is not needed; Apply frees it at its end.
void CDisplayAttrRef::SetArrowHead(const CArrowHead& head) {
  const CArrowHead& d = (m_defaults ? *m_defaults : FallbackDefaults()).m_arrowHead;
  auto setBit = [this](std::uint32_t bit, bool inherited) {
    if (inherited)
      m_flags |= bit;
    else
      m_flags &= ~bit;
  };
  setBit(kAttrArrowEnds, head.ends == d.ends);
  setBit(kAttrArrowSize, head.width == d.width && head.length == d.length);
  setBit(kAttrArrowKind, head.kind == d.kind);
  GetOverrideSet()->m_arrowHead = head;
}

// Setting the default's height returns the property to inherited, so it will follow later changes
// of the defaults. The old number stays in the override set but is no longer read.
void CDisplayAttrRef::SetFontHeight(int height) {
  const CDisplayAttrs& d = m_defaults ? *m_defaults : FallbackDefaults();
  if (height == d.m_fontHeight) {
    m_flags |= kAttrFontHeight;
    return;
  }
  GetOverrideSet()->m_fontHeight = height;
  m_flags &= ~kAttrFontHeight;
}

// Takes the properties in mask from a and returns those in resetMask to the defaults; a bit in
// both is reset, and a bit in neither leaves its property as it was. A value equal to the default
// is recorded as inherited rather than stored.
int CDisplayAttrRef::Apply(const CDisplayAttrs& a, std::uint32_t mask, std::uint32_t resetMask) {
  const CDisplayAttrs& d = m_defaults ? *m_defaults : FallbackDefaults();
  // One property: inherited when reset or equal to the default, else taken
  // from a.
  auto apply = [&](std::uint32_t bit, bool equal, auto store) {
    if (resetMask & bit) {
      m_flags |= bit;
    } else if (mask & bit) {
      if (equal) {
        m_flags |= bit;
      } else {
        // The override set is requested only when a value really differs, so applying pure
        // defaults does not allocate one here.
        store(GetOverrideSet());
        m_flags &= ~bit;
      }
    }
  };
  apply(kAttrLineOn, a.m_lineOn == d.m_lineOn, [&](CDisplayAttrs* o) { o->m_lineOn = a.m_lineOn; });
  apply(kAttrLineColor, a.m_lineColor == d.m_lineColor, [&](CDisplayAttrs* o) { o->m_lineColor = a.m_lineColor; });
  apply(kAttrLineWidth, a.m_lineWidth == d.m_lineWidth, [&](CDisplayAttrs* o) { o->m_lineWidth = a.m_lineWidth; });
  apply(kAttrLineStyle, a.m_lineStyle == d.m_lineStyle, [&](CDisplayAttrs* o) { o->m_lineStyle = a.m_lineStyle; });
  // Any arrow bit in mask that is not reset passes the whole head on. The reset bits must be set
  // after this call, because SetArrowHead rewrites all three arrow flags and could clear them
  // again.
  if (mask & kAttrArrowBits & ~resetMask) SetArrowHead(a.m_arrowHead);
  m_flags |= resetMask & kAttrArrowBits;
  apply(kAttrFill, a.m_fill == d.m_fill, [&](CDisplayAttrs* o) { o->m_fill = a.m_fill; });
  if (resetMask & kAttrFillColor)
    m_flags |= kAttrFillColor;
  else if (mask & kAttrFillColor)
    SetFillColor(a.m_fillColor);
  apply(kAttrFrame, a.m_frame == d.m_frame, [&](CDisplayAttrs* o) { o->m_frame = a.m_frame; });
  apply(kAttrFrameColor, a.m_frameColor == d.m_frameColor,
        [&](CDisplayAttrs* o) { o->m_frameColor = a.m_frameColor; });
  apply(kAttrFrameWidth, a.m_frameWidth == d.m_frameWidth,
        [&](CDisplayAttrs* o) { o->m_frameWidth = a.m_frameWidth; });
  apply(kAttrFrameStyle, a.m_frameStyle == d.m_frameStyle,
        [&](CDisplayAttrs* o) { o->m_frameStyle = a.m_frameStyle; });
  apply(kAttrFrameRounded, a.m_frameRounded == d.m_frameRounded,
        [&](CDisplayAttrs* o) { o->m_frameRounded = a.m_frameRounded; });
  apply(kAttrFontName, a.m_fontName.CompareNoCase(d.m_fontName) == 0,
        [&](CDisplayAttrs* o) { o->m_fontName = a.m_fontName; });
  apply(kAttrFontHeight, a.m_fontHeight == d.m_fontHeight,
        [&](CDisplayAttrs* o) { o->m_fontHeight = a.m_fontHeight; });
  // Once nothing is overridden the set is dropped, including one SetArrowHead has just made, and
  // WriteInfo then has nothing to write.
  if (IsAllInherited()) {
    delete m_override;
    m_override = nullptr;
  }
  return 1;
}

// Fourteen fields in fixed order, each closed by a comma, with an inherited one left empty so that
// its position still counts. A line width of 3 as the only override gives two commas, "3" and
// twelve more commas. ReadInfo finds fields by index, so neither the order nor the number of
// commas may change.
CString CDisplayAttrRef::FormatDInfo() const {
  if (!m_override) return CString();
  const CDisplayAttrs& o = *m_override;
  auto over = [this](std::uint32_t bit) { return (m_flags & bit) == 0; };
  CString s;
  auto field = [&s](std::uint32_t clear, const CString& value) {
    if (clear) s += value;
    s += ",";
  };
  field(over(kAttrLineOn), OnOff(o.m_lineOn));
  field(over(kAttrLineColor), FormatColor(o.m_lineColor));
  field(over(kAttrLineWidth), Format("%d", o.m_lineWidth));
  field(over(kAttrLineStyle), Format("%d", o.m_lineStyle));
  field((m_flags & kAttrArrowBits) != kAttrArrowBits, FormatArrowHead(o.m_arrowHead));
  field(over(kAttrFill), OnOff(o.m_fill));
  field(over(kAttrFillColor), FormatColor(o.m_fillColor));
  field(over(kAttrFrame), OnOff(o.m_frame));
  field(over(kAttrFrameColor), FormatColor(o.m_frameColor));
  field(over(kAttrFrameWidth), Format("%d", o.m_frameWidth));
  field(over(kAttrFrameStyle), Format("%d", o.m_frameStyle));
  field(over(kAttrFrameRounded), Format("%d", o.m_frameRounded));
  field(over(kAttrFontName), FaceForToken(o.m_fontName));
  field(over(kAttrFontHeight), Format("%d", o.m_fontHeight));
  return s;
}

// Writing nothing is a success when all is inherited. False means that a property is marked as
// overridden without a set to take it from, or that the file reported an error. The blanks around
// the word keep it apart from its neighbours on the record line.
bool CDisplayAttrRef::WriteInfo(CManagedFile* file) const {
  if (IsAllInherited()) return true;
  if (!m_override) return false;
  return file->Printf(" d_info:%s ", FormatDInfo().c_str()) == 0;
}

bool CDisplayAttrRef::ReadInfo(const char* token) {
  if (!token) return false;
  const char* colon = std::strchr(token, ':');
  if (!colon || std::string(token, colon).empty()) return false;
  // The part before the colon must be exactly the six characters of d_info, in either case; a
  // longer key with the same beginning is refused.
  if (strncasecmp(token, "d_info", 6) != 0 || colon != token + 6) return false;
  const std::vector<std::string> f = Split(colon + 1, ",", true);
  // At least eleven fields are required, up to the frame style. The last three (rounded frame,
  // font name, font height) may be missing and are then inherited. Up to this point a refused
  // token has changed nothing.
  if (f.size() <= 10) return false;

  // Starts with everything inherited, so overrides held before the read do not survive it. Bits
  // are cleared in this local copy as fields turn up, and the member is set only at the end.
  std::uint32_t flags = m_flags | kAttrAllInherited;
  CDisplayAttrs* o = GetOverrideSet();
  auto present = [&](size_t i, std::uint32_t bit) {
    if (i >= f.size() || f[i].empty()) return false;
    flags &= ~bit;
    return true;
  };
  auto color = [&](size_t i, std::uint32_t bit, COLORREF* out) {
    if (present(i, bit)) *out = ReadColorNumbers(f[i].c_str());
  };
  if (present(0, kAttrLineOn)) o->m_lineOn = EqualNoCase(f[0].c_str(), "ON");
  color(1, kAttrLineColor, &o->m_lineColor);
  if (present(2, kAttrLineWidth)) o->m_lineWidth = std::atoi(f[2].c_str());
  // The styles are plain numbers here, as FormatDInfo writes them; the words "dash" and "dot"
  // belong to the key list.
  if (present(3, kAttrLineStyle)) o->m_lineStyle = std::atoi(f[3].c_str());
  // Numbers the field does not hold keep the override set's values.
  if (present(4, kAttrArrowBits))
    std::sscanf(f[4].c_str(), "%d/%d/%d/%d", &o->m_arrowHead.ends, &o->m_arrowHead.kind, &o->m_arrowHead.width,
                &o->m_arrowHead.length);
  if (present(5, kAttrFill)) o->m_fill = EqualNoCase(f[5].c_str(), "ON");
  color(6, kAttrFillColor, &o->m_fillColor);
  if (present(7, kAttrFrame)) o->m_frame = EqualNoCase(f[7].c_str(), "ON");
  color(8, kAttrFrameColor, &o->m_frameColor);
  if (present(9, kAttrFrameWidth)) o->m_frameWidth = std::atoi(f[9].c_str());
  if (present(10, kAttrFrameStyle)) o->m_frameStyle = std::atoi(f[10].c_str());
  // This switch is written as a number, unlike the ON/OFF fields before it, so it is compared with
  // "1".
  if (present(11, kAttrFrameRounded)) o->m_frameRounded = f[11] == "1";
  if (present(12, kAttrFontName)) o->m_fontName = FaceFromToken(f[12]).c_str();
  if (present(13, kAttrFontHeight)) o->m_fontHeight = std::atoi(f[13].c_str());
  m_flags = flags;
  return true;
}

// Answers which properties all the sets share, in the bit layout Apply takes as its mask. *out
// starts as a copy of the first set, and for a property whose bit was cleared it still holds the
// first set's value. With no sets the mask is full and *out is not written.
std::uint32_t CommonDisplayAttrs(const CDisplayAttrs* const* sets, int count, CDisplayAttrs* out) {
  std::uint32_t mask = kAttrAllInherited;
  if (count <= 0) return mask;
  const CDisplayAttrs& first = *sets[0];
  out->Copy(first);
  // Comparing each set with the first is enough to find any difference. Line widths 1, 1 and 2
  // clear the width bit at the third set, and a cleared bit is not set again.
  for (int i = 1; i < count; ++i) {
    const CDisplayAttrs& s = *sets[i];
    auto differ = [&mask](bool different, std::uint32_t bit) {
      if (different) mask &= ~bit;
    };
    differ(s.m_lineOn != first.m_lineOn, kAttrLineOn);
    differ(s.m_lineColor != first.m_lineColor, kAttrLineColor);
    differ(s.m_lineWidth != first.m_lineWidth, kAttrLineWidth);
    differ(s.m_lineStyle != first.m_lineStyle, kAttrLineStyle);
    differ(s.m_arrowHead.ends != first.m_arrowHead.ends, kAttrArrowEnds);
    differ(s.m_arrowHead.width != first.m_arrowHead.width || s.m_arrowHead.length != first.m_arrowHead.length,
           kAttrArrowSize);
    differ(s.m_arrowHead.kind != first.m_arrowHead.kind, kAttrArrowKind);
    differ(s.m_fill != first.m_fill, kAttrFill);
    differ(s.m_fillColor != first.m_fillColor, kAttrFillColor);
    differ(s.m_frame != first.m_frame, kAttrFrame);
    differ(s.m_frameColor != first.m_frameColor, kAttrFrameColor);
    differ(s.m_frameWidth != first.m_frameWidth, kAttrFrameWidth);
    differ(s.m_frameStyle != first.m_frameStyle, kAttrFrameStyle);
    differ(s.m_frameRounded != first.m_frameRounded, kAttrFrameRounded);
    differ(s.m_fontName.CompareNoCase(first.m_fontName) != 0, kAttrFontName);
    differ(s.m_fontHeight != first.m_fontHeight, kAttrFontHeight);
  }
  return mask;
}

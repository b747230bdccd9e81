// Display elements and the program's display map (see display_map.h).
#include "schematic/objects/display_map.h"

#include <string>

#include "common/suiteini.h"

namespace {

// Shared by the whole program: while it is nonzero, IsVisible answers with the print switch of an
// element instead of its display switch. It must be set back to 0 after printing, or screen
// drawing keeps following the print switches.
int g_printing = 0;

// name is the ini key under which an element is stored. An empty label makes GetLabel fall back to
// name, so element 0 is shown as "OFFSET".
struct ElementName {
  const char* name;
  const char* label;
};

// Names and labels in index order.
const ElementName kElementNames[DISPLAY_ELEMENT_COUNT] = {
    {"OFFSET", ""},
    {"PINNO", "Pin Numbers"},
    {"PINNAME", "Pin Names"},
    {"WIRELABEL", "Labels"},
    {"JUNCTION", "Junctions"},
    {"TEXT1", "Text"},
    {"TEXT2", "Text Box"},
    {"TEXT3", "User Text #1"},
    {"TEXT4", "User Text #2"},
    {"REFDES", "Refdes"},
    {"SYMBOLS", "Symbols"},
    {"SYMNAMES", "Part Names"},
    {"PORT", "Ports"},
    {"ATTRIBUTES", "Attribute Text"},
    {"PORTLABEL", "Port Labels"},
    {"TITLEBLOCK", "Title Block"},
    {"HIDDENPINS", "Hidden Pins"},
    {"SELECTION", "Selection"},
    {"RUBBERBAND", "Rubberband"},
    {"BACKGROUND", "Background"},
    {"GRID", "Grid"},
    {"BUS", "Buses"},
    {"WIRE", "Wires"},
    {"PIN", "Pins"},
    {"PAGEBOUNDARY", "Page Boundary"},
    {"FOREGROUND", "Foreground"},
    {"SYMTEXT", "Symbol Text"},
    {"VALUEDEF", ""},
    {"MARKER", "Markers and Viewpoints"},
    {"UNCONNPINS", "Unconnected Pins"},
    {"KAVRO", "Kavro"},
    {"STIMULUS", "Stimulus"},
    {"SIM_CURRENTS", "Simulation Currents"},
    {"SIM_VOLTAGES", "Simulation Voltages"},
    {"ANN_GRAPHICS", "Annotation Graphics"},
    {"OBSOLETE_SIM_VOLT", "Obsolete Sim. Voltages"},
    {"OBSOLETE_SIM_CURRENT", "Obsolete Sim. Currents"},
};

bool InList(int n, std::initializer_list<int> list) {
  for (int v : list)
    if (v == n) return true;
  return false;
}

bool InRange(int n, int low, int high) { return n >= low && n <= high; }

// The value of one ini key, read into a buffer of this many characters.
constexpr int kValueRoom = 1024;

}  // namespace

int GetPrintingFlag() { return g_printing; }
void SetPrintingFlag(int printing) { g_printing = printing; }

// ------------------------------------------------------ CDisplayElement

CDisplayElement::CDisplayElement() : m_stamp(std::time(nullptr)) {}

void CDisplayElement::SetNames(const char* name, const char* label) {
  m_name = name;
  m_label = label;
  m_stamp = std::time(nullptr);
}

// The values are copied into the existing m_attrs, so its address, by which IndexOfAttrs
// recognises the element, stays the same.
void CDisplayElement::SetAttrs(const CDisplayAttrs& attrs) {
  m_attrs = attrs;
  m_stamp = std::time(nullptr);
}

// The time stamp is left out, so elements made at different times with the same settings are
// equal.
bool CDisplayElement::operator==(const CDisplayElement& o) const {
  return m_attrs == o.m_attrs && m_display == o.m_display && m_label == o.m_label && m_name == o.m_name &&
         m_overbarsAllowed == o.m_overbarsAllowed && m_print == o.m_print;
}

int CDisplayElement::IsVisible() const { return g_printing ? m_print : m_display; }

// A switch that is off is left out rather than written as OFF; ParseProperties clears all three
// switches first, so the missing key reads back as off. With only display on, the text is
// "DISPLAY:ON;DISPLAY_INFO:" followed by the attribute key list.
CString CDisplayElement::FormatProperties() const {
  CString s;
  if (m_display == 1) s += "DISPLAY:ON;";
  if (m_print == 1) s += "PRINT:ON;";
  if (m_overbarsAllowed == 1) s += "OVERBARSALLOWED:ON;";
  s += "DISPLAY_INFO:";
  s += m_attrs.FormatKeyList();
  return s;
}

// The switches are rebuilt from nothing, even for null text, whereas attributes the text doesn't
// name keep their present values. Load therefore has to put the defaults in place before calling
// this.
void CDisplayElement::ParseProperties(const char* text) {
  m_display = 0;
  m_print = 0;
  m_overbarsAllowed = 0;
  if (!text) return;
  const std::string all(text);
  size_t start = 0;
  // The last pair sets start to size + 1, which ends the loop. A closing ";" only adds an empty
  // pair, whose key matches nothing.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    const std::string pair = all.substr(start, end - start);
    start = end + 1;
    // Only the first colon separates key and value, because the attribute list has colons of its
    // own: "DISPLAY_INFO:LineOn:ON" gives the key DISPLAY_INFO and leaves "LineOn:ON" together.
    const size_t colon = pair.find(':');
    const std::string key = pair.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : pair.substr(colon + 1);
    if (key == "DISPLAY")
      m_display = value == "ON";
    else if (key == "PRINT")
      m_print = value == "ON";
    else if (key == "OVERBARSALLOWED")
      m_overbarsAllowed = value == "ON";
    else if (key == "DISPLAY_INFO" && colon != std::string::npos)
      m_attrs.ParseKeyList(pair.c_str() + colon);
  }
}

// ---------------------------------------------------------- element tests

bool IsSavedElement(int n) { return !InList(n, {0, 14, 18, 25, 27, 29}); }
// The numbers in these tests are positions in kElementNames, so inserting a name in the middle
// would shift their meaning. This one lists exclusions, so a number outside the map, such as 40,
// answers true.
bool HasFontSettings(int n) { return !InList(n, {4, 10, 12, 17, 25, 28, 31, 34}) && !InRange(n, 19, 23); }
bool IsDisplayFixed(int n) { return InList(n, {17, 19, 20, 25, 35, 36}); }
bool IsPrintFixed(int n) { return IsDisplayFixed(n); }
// Differs from HasFontSettings in 10, 12, 31 and 34, which pass here.
bool ElementTestA(int n) { return !InList(n, {4, 17, 25, 28}) && !InRange(n, 19, 23); }
// Unlike the other tests it names the range 1 to 36 explicitly: element 0 and numbers outside the
// map answer true.
bool ElementTestB(int n) {
  return InList(n, {10, 12, 27, 34}) || InRange(n, 14, 16) || n == 18 || InRange(n, 21, 24) || InRange(n, 28, 31) ||
         !InRange(n, 1, 36);
}
bool IsBackground(int n) { return n == DE_BACKGROUND; }

// ----------------------------------------------------------- CDisplayMap

CDisplayMap& GetDisplayMap() {
  static CDisplayMap map;
  return map;
}

void CDisplayMap::EnsureElements() {
  // The array must not be made a second time, since items hold pointers into it.
  if (m_slots) return;
  m_slots.reset(new Slot[kElementCount]);
  CDisplayElement defaults[kElementCount];
  BuildDefaults(defaults);
  for (int i = 0; i < kElementCount; ++i) m_slots[i].element = defaults[i];
}

// The reference is to the live element. A change made through it doesn't set the save flag;
// SetItem has to follow for Save to write it.
CDisplayElement& CDisplayMap::GetItem(int n) {
  EnsureElements();
  // Element numbers come from files: anything outside the map reads element 0.
  if (n < 0 || n >= kElementCount) n = 0;
  return m_slots[n].element;
}

// A bad number is ignored here, not redirected to element 0 as in GetItem, so it can't overwrite
// that element.
void CDisplayMap::SetItem(int n, const CDisplayElement& e) {
  if (n < 0 || n >= kElementCount) return;
  EnsureElements();
  // An element changed in place through GetItem may be passed back; then only the flag needs
  // setting.
  if (&m_slots[n].element != &e) m_slots[n].element = e;
  m_slots[n].saveFlag |= 1;
}

// Compares addresses, not values: an equal copy of a set, or null, gives -1.
int CDisplayMap::IndexOfAttrs(const CDisplayAttrs* attrs) {
  EnsureElements();
  for (int i = 0; i < kElementCount; ++i)
    if (&m_slots[i].element.m_attrs == attrs) return i;
  return -1;
}

CString CDisplayMap::GetLabel(const CDisplayAttrs* attrs) {
  const int i = IndexOfAttrs(attrs);
  if (i < 0) return CString();
  const CDisplayElement& e = m_slots[i].element;
  return e.m_label.IsEmpty() ? e.m_name : e.m_label;
}

CDisplayElement& CDisplayMap::FindByAttrs(const CDisplayAttrs* attrs) {
  const int i = IndexOfAttrs(attrs);
  return GetItem(i < 0 ? 0 : i);
}

// Doesn't create the elements: before they exist nothing can be marked for saving.
bool CDisplayMap::GetSaveFlag(int n) const {
  if (!m_slots || n < 0 || n >= kElementCount) return false;
  return (m_slots[n].saveFlag & 1) != 0;
}

// e must have room for kElementCount elements. The line width and font settings are read at the
// time of the call, so they have to be loaded beforehand.
void CDisplayMap::BuildDefaults(CDisplayElement* e) {
  const int medium = g_mediumLineSize.m_value;
  for (int i = 0; i < kElementCount; ++i) {
    e[i] = CDisplayElement();
    e[i].SetNames(kElementNames[i].name, kElementNames[i].label);
  }
  e[DE_OFFSET].m_display = 0;
  e[DE_OFFSET].m_print = 0;
  e[DE_OFFSET].m_overbarsAllowed = 0;
  // COLORREF holds blue in the high byte and red in the low one: 0xff0000 is blue, 0x8000 a dark
  // green and 0x0000ff red.
  e[DE_JUNCTION].m_attrs.m_lineColor = 0xff0000;
  e[DE_TEXT2].m_attrs.m_frame = 1;
  e[DE_TEXT2].m_attrs.m_frameColor = 0x8000;
  e[DE_SYMBOLS].m_attrs.m_lineColor = 0x8000;
  e[DE_HIDDENPINS].m_display = 0;
  e[DE_HIDDENPINS].m_print = 0;
  e[DE_SELECTION].m_attrs.m_lineColor = 0x0000ff;
  e[DE_RUBBERBAND].m_attrs.m_lineColor = 0;
  e[DE_RUBBERBAND].m_attrs.m_lineStyle = 0;  // the word after the line width
  e[DE_BACKGROUND].m_attrs.m_lineColor = 0xffffff;
  e[DE_BACKGROUND].m_print = 0;
  e[DE_GRID].m_display = 1;
  e[DE_GRID].m_print = 0;
  e[DE_GRID].m_attrs.m_lineColor = 0x808080;
  e[DE_BUS].m_attrs.m_lineColor = 0xff0000;
  e[DE_BUS].m_attrs.m_lineWidth = medium;
  e[DE_WIRE].m_attrs.m_lineColor = 0x8000;
  e[DE_PIN].m_attrs.m_lineColor = 0xff0000;
  e[DE_PAGEBOUNDARY].m_attrs.m_fontHeight = 30;
  e[DE_FOREGROUND].m_attrs.m_lineColor = 0xff0000;
  auto simulation = [&e](int n, COLORREF fill, COLORREF frame) {
    CDisplayAttrs& a = e[n].m_attrs;
    a.m_lineColor = 0xffffff;
    a.m_fill = 1;
    a.m_fillColor = fill;
    a.m_frame = 1;
    a.m_frameColor = frame;
    a.m_frameRounded = 1;
  };
  simulation(DE_SIM_CURRENTS, 0xff0000, 0xff0000);
  e[DE_SIM_CURRENTS].m_display = 0;
  e[DE_SIM_CURRENTS].m_print = 0;
  simulation(DE_SIM_VOLTAGES, 0x8000, 0x8000);
  simulation(DE_OBSOLETE_SIM_VOLT, 0x8000, 0xc0c0c0);
  e[DE_OBSOLETE_SIM_VOLT].m_attrs.m_frameWidth = medium;
  simulation(DE_OBSOLETE_SIM_CURRENT, 0xff0000, 0xc0c0c0);
  e[DE_OBSOLETE_SIM_CURRENT].m_attrs.m_frameWidth = medium;
  // Both settings are needed; a height without a face name changes nothing. This runs last, so it
  // also replaces the height of 30 given to the page boundary.
  if (g_baseFontName.m_value[0] != '\0' && g_textHeight.m_value > 0) {
    for (int i = 0; i < kElementCount; ++i) {
      e[i].m_attrs.m_fontName = g_baseFontName.m_value;
      e[i].m_attrs.m_fontHeight = g_textHeight.m_value;
    }
  }
}

// The element array is made once and lives as long as the map: every item
// keeps a pointer to its element's attribute set (its default set), and
// items live on after the map is read at start-up and written at exit
// (the open designs, the library caches and the clipboard are freed after
// it). Going back to the defaults is therefore done in place.
void CDisplayMap::ResetToDefaults() {
  EnsureElements();
  CDisplayElement defaults[kElementCount];
  BuildDefaults(defaults);
  for (int i = 0; i < kElementCount; ++i) {
    m_slots[i].element = defaults[i];
    m_slots[i].saveFlag = 0;
  }
}

void CDisplayMap::Load(const char* iniPath) {
  ResetToDefaults();
  m_iniPath = iniPath ? iniPath : "";
  for (int i = 0; i < kElementCount; ++i) m_slots[i].saveFlag = 0;
  if (m_iniPath.IsEmpty()) return;
  for (int i = 0; i < kElementCount; ++i) {
    // These elements keep their defaults even when the ini file has a key for them.
    if (!IsSavedElement(i)) continue;
    char value[kValueRoom];
    // A sentinel default tells a missing key from an empty value.
    static const char kMissing[] = "\x01";
    GetProfileValue(kSection, m_slots[i].element.m_name, kMissing, value, kValueRoom, m_iniPath);
    if (std::string(value) == kMissing) continue;
    m_slots[i].element.ParseProperties(value);
    // Keys found in the file are written back by Save; elements without a key stay out of the file
    // until SetItem marks them.
    m_slots[i].saveFlag = 1;
  }
}

void CDisplayMap::Save() {
  if (!m_slots) return;
  if (m_iniPath.IsEmpty()) m_iniPath = GetSuiteIniName();
  for (int i = 0; i < kElementCount; ++i) {
    // The second test is needed because SetItem marks any element, including those that are never
    // stored.
    if (!(m_slots[i].saveFlag & 1) || !IsSavedElement(i)) continue;
    const CDisplayElement& e = m_slots[i].element;
    WriteProfileValue(kSection, e.m_name, e.FormatProperties(), m_iniPath);
  }
  // Clears the flags as well as the values, so another Save writes nothing until Load or SetItem
  // marks elements again.
  ResetToDefaults();
}

// *holder must be null or an array from new[]. The old array is freed, so pointers into it become
// invalid, and the caller owns the new one.
void MakeDefaultCopies(CDisplayElement** holder) {
  CDisplayElement* copies = new CDisplayElement[DISPLAY_ELEMENT_COUNT];
  CDisplayMap::BuildDefaults(copies);
  delete[] *holder;
  *holder = copies;
}

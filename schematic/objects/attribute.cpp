/*
 * Keeps a name and a value together as a drawable text and turns that text into page boxes,
 * drawing, hit tests and one-line records. The base text item knows just one string, the name, so
 * nearly all geometry and drawing first formats the visible "name=value" into a local buffer and
 * then lends it to the item through a CAttributeDisplay for the length of a block.
 * FormatDisplayText must therefore run before such a block opens, because inside it the item's
 * text is already the formatted one. GetTextBox is the common source of page boxes for clipping,
 * hits and distances, while the extent kept in the item is measured unturned, with the owner at
 * zero. ReadLine and WriteRecord share one field order and have to change together.
 */
#include "schematic/objects/attribute.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "common/textops.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"

namespace {

// Sorted by name: FindWellKnown bisects it.
const CWellKnownAttr kWellKnownTable[CAttribute::WK_COUNT] = {
    {0, 13, 0, 0, "BIASVALUE", 3},       {1, 13, 0, 0, "COLOR", 2},       {2, 13, 0, 1, "COMPONENT", 3},
    {3, 13, 0, 1, "ERC", 3},             {4, 13, 0, 1, "FAMILY", 3},      {5, 13, 0, 1, "FLOAT", 3},
    {6, 13, 0, 1, "GATE", 3},            {7, 13, 0, 1, "GATETYPE", 3},    {8, 13, 0, 1, "IMPL", 3},
    {9, 3, 1, 1, "LABEL", 0x103},        {10, 13, 0, 0, "MARKERTYPE", 3}, {11, 13, 1, 0, "MODEL", 3},
    {12, 13, 0, 0, "NODE", 3},           {13, 13, 0, 0, "PAGECOUNT", 3},  {14, 13, 0, 0, "PAGENO", 3},
    {15, 13, 0, 0, "PAGESIZE", 3},       {16, 13, 0, 0, "PAGETITLE", 3},  {17, 11, 1, 0, "PART", 3},
    {18, 1, 1, 1, "PIN", 3},             {19, 13, 0, 0, "PKGREF", 3},     {20, 13, 0, 1, "PKGTYPE", 3},
    {21, 13, 0, 1, "PLMODEL", 3},        {22, 13, 0, 0, "PROBEVAR", 3},   {23, 9, 1, 0, "REFDES", 2},
    {24, 13, 0, 1, "SIMULATIONONLY", 3}, {25, 13, 0, 1, "SOURCE", 3},     {26, 13, 0, 1, "STIMTYPE", 3},
    {27, 13, 0, 1, "STIMULUS", 3},       {28, 13, 0, 1, "SWAP", 3},       {29, 14, 1, 1, "TAG", 3},
    {30, 13, 0, 0, "TEMPLATE", 3},
};

// What new attribute texts start with.
struct NewTextDefaults {
  int element = 0;
  int orientation = 'h';
  int hAlign = 'l';
  int vAlign = 'n';
  int size = 100;
};
// Shared by the whole program. The values are copied into an attribute when it is built, so a
// later change leaves existing attributes as they are.
NewTextDefaults g_newText;

// Takes a long long so that a FieldNumber result can be checked before it is narrowed to int.
bool IsElement(long long e) { return e >= 0 && e < DISPLAY_ELEMENT_COUNT; }

// The range check comes first, so the display map is not asked for an element number outside its
// range.
bool ElementVisible(int element) {
  return IsElement(element) && GetDisplayMap().GetItem(element).IsVisible() != 0;
}

// A decimal field: saturated at the int range, 0 when it holds no number.
long long FieldNumber(const char* text, char** end) {
  errno = 0;
  long long v = std::strtoll(text, end, 10);
  // strtoll itself stops at the long long limits, and these two lines narrow that to int:
  // "99999999999" becomes 2147483647.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

// Text after the digits is ignored: "12ab" gives 12, and "ab" gives 0.
int FieldInt(const std::string& text) {
  char* end = nullptr;
  return static_cast<int>(FieldNumber(text.c_str(), &end));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Works on normalized copies, since either rectangle may come with its corners exchanged. Touching
// edges count as meeting.
bool RectsMeet(const CSchRect& a, const CSchRect& b) {
  CSchRect x = a, y = b;
  x.Normalize();
  y.Normalize();
  return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}

// The owner's position as seen from the turning point: pos (300,200) with origin (100,50) gives
// (200,150). A null pos counts as (0,0). The subtraction is done in long long so that it cannot
// overflow before it is saturated.
CSchPoint RelativePoint(const CSchPoint* pos, const CSchPoint* origin) {
  const CSchPoint p = pos ? *pos : CSchPoint();
  if (!origin) return p;
  return CSchPoint(CSchRect::Saturate(static_cast<long long>(p.x) - origin->x),
                   CSchRect::Saturate(static_cast<long long>(p.y) - origin->y));
}

}  // namespace

// While alive, the text item shows the attribute's display text and, for a
// name element of 0 or VALUEDEF, draws with the value element's attributes.
class CAttributeDisplay {
 public:
  // The display buffer is borrowed, not copied, so it must outlive this object. Callers declare
  // the buffer first, which makes it go out of scope last.
  CAttributeDisplay(CAttribute* a, char* display, bool substituteText) : m_a(a) {
    m_text = a->m_text;
    m_flags = a->m_flags;
    m_element = a->m_element;
    m_defaults = a->m_attrs.GetDefaults();
    if (substituteText && display) {
      a->m_text = display;
      // Marks the borrowed buffer as not belonging to the item; the saved flags bring back the
      // real ownership later.
      a->m_flags |= CTextItem::kTextNotOwned;
    }
    // With a hidden name or VALUEDEF, what shows takes its look from the value's element. A shown
    // element outside the map falls back to element 0.
    if (a->m_element == 0 || a->m_element == DE_VALUEDEF) {
      const int e = IsElement(a->m_shownElement) ? a->m_shownElement : 0;
      a->m_element = e;
      a->m_attrs.SetDefaults(&GetDisplayMap().GetItem(e).m_attrs);
    }
  }
  // Puts back just these four members. Changes to them made during the block are lost, while a new
  // text position survives, which MoveText and FitToTransform depend on.
  ~CAttributeDisplay() {
    m_a->m_text = m_text;
    m_a->m_flags = m_flags;
    m_a->m_element = m_element;
    m_a->m_attrs.SetDefaults(m_defaults);
  }
  // A copy would put the saved state back a second time, possibly after the attribute had changed
  // again.
  CAttributeDisplay(const CAttributeDisplay&) = delete;
  CAttributeDisplay& operator=(const CAttributeDisplay&) = delete;

 private:
  CAttribute* m_a;
  char* m_text;
  std::uint8_t m_flags;
  std::int32_t m_element;
  const CDisplayAttrs* m_defaults;
};

// ---- the table ----

const CWellKnownAttr* CAttribute::FindWellKnown(const char* name) {
  // Upper and lower case are treated alike, so the table must stay sorted in that sense. "part" is
  // found in four probes: rows 15 (PAGESIZE), 23 (REFDES), 19 (PKGREF) and 17 (PART). A null or
  // empty name has no row.
  if (!name || !*name) return nullptr;
  int lo = 0, hi = WK_COUNT - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = strcasecmp(name, kWellKnownTable[mid].name);
    if (c == 0) return &kWellKnownTable[mid];
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

// Indexing directly works because each row's index equals its place in the table; a new row must
// keep that as well as the name order.
const CWellKnownAttr* CAttribute::WellKnownRow(int index) {
  return index >= 0 && index < WK_COUNT ? &kWellKnownTable[index] : nullptr;
}

void CAttribute::SetNewTextDefaults(int element, int orientation, int hAlign, int vAlign, int size) {
  g_newText = NewTextDefaults{element, orientation, hAlign, vAlign, size};
}

// ---- construction ----

void CAttribute::ApplyNewTextDefaults() {
  SetTextProps(g_newText.element, 0, 0, g_newText.orientation, g_newText.hAlign, g_newText.vAlign, g_newText.size,
               nullptr);
}

void CAttribute::ApplyRow(const CWellKnownAttr* row) {
  // The row's flags are added to those already set, so kChangeable given by a constructor stays
  // even for a row without it, such as REFDES. LABEL brings 0x103 and, through its instance
  // column, 0x080, together 0x183.
  m_attrFlags |= row->flags;
  // A row that is not shown by default hides its value with element 0, whatever its element column
  // says.
  m_shownElement = row->shown ? row->element : 0;
  if (row->instance) m_attrFlags |= kInstance;
  ShareText(row->name);
  // The name now points at the table's own string, which must not be freed.
  m_flags |= kTextNotOwned;
}

// The order matters: the row sets its defaults first, then display may override them. COMPONENT
// with display 13 ends with the value hidden (shown 0) but the last element 13, while COMPONENT
// with display 9 ends with 9 in both.
CAttribute::CAttribute(int index, const char* value, int display) : CTextItem(nullptr) {
  m_attrFlags = 0;
  m_filterBits = 0;
  m_shownElement = m_lastElement = display;
  m_value = StrDup(value ? value : "");
  // An index outside the table is a user attribute like -1.
  if (index < -1 || index >= WK_COUNT) index = -1;
  ApplyNewTextDefaults();
  ApplyRow(&kWellKnownTable[index == -1 ? WK_TAG : index]);
  if (display != DE_ATTRIBUTES) m_shownElement = display;
  // A display number outside the map is replaced instead of being stored, so later look-ups get a
  // valid element.
  if (!IsElement(m_shownElement)) m_shownElement = DE_ATTRIBUTES;
  m_index = index;
  if (m_shownElement != 0) m_lastElement = m_shownElement;
  if (!IsElement(m_lastElement)) m_lastElement = DE_ATTRIBUTES;
}

// Starts out changeable and shown in the member default. A table name then takes its row, which
// may hide the value; a null, empty or unknown name keeps index -1.
CAttribute::CAttribute(const char* name, const char* value) : CTextItem(name ? name : "") {
  m_attrFlags = kChangeable;
  m_value = StrDup(value ? value : "");
  ApplyNewTextDefaults();
  if (const CWellKnownAttr* row = FindWellKnown(name)) {
    ApplyRow(row);
    m_index = row->index;
  }
  // A hidden value leaves m_lastElement alone, so it still tells which element to return to.
  if (m_shownElement != 0) m_lastElement = m_shownElement;
}

CAttribute::CAttribute(char* line, int* err) : CTextItem(nullptr) {
  m_attrFlags = kChangeable;
  // Being called from a constructor, this runs CAttribute's own ReadLine even when a derived class
  // overrides it.
  const int code = ReadLine(line);
  if (err) *err = code;
  // A rejected record returns before name and value are set. Both are given empty strings here, so
  // the object can be used whatever err says.
  if (!m_value) m_value = StrDup("");
  if (!m_text) {
    m_text = StrDup("");
    m_flags &= static_cast<std::uint8_t>(~kTextNotOwned);
  }
}

// The value is duplicated, so the two attributes can be changed and destroyed independently.
CAttribute::CAttribute(const CAttribute& other) : CTextItem(other) {
  m_attrFlags = other.m_attrFlags & ~kTakenOver;
  m_index = other.m_index;
  m_filterBits = other.m_filterBits;
  m_shownElement = other.m_shownElement;
  m_lastElement = other.m_lastElement;
  m_value = StrDup(other.m_value ? other.m_value : "");
}

CAttribute::~CAttribute() { std::free(m_value); }

// ---- values and visibility ----

void CAttribute::SetValue(const char* value) {
  // The copy is made before the old value is freed, so value may point into the middle of the
  // current one. Passing the current pointer itself keeps the string and just measures again.
  if (value != m_value) {
    char* copy = StrDup(value ? value : "");
    std::free(m_value);
    m_value = copy;
  }
  // Forgetting comes first because UpdateExtent does nothing for a hidden attribute and would
  // otherwise leave the old box standing.
  ForgetExtent();
  UpdateExtent();
}

// With the name hidden or VALUEDEF, a non-empty value in a visible element is required. With any
// other name element, one visible element of the two is enough, even when the value is empty: PART
// without a value then shows as "PART=".
int CAttribute::IsVisible() {
  const bool hasValue = m_value && *m_value;
  if (m_element == 0) return m_shownElement != 0 && hasValue && ElementVisible(m_shownElement) ? 1 : 0;
  if (m_element == DE_VALUEDEF) return m_shownElement != 0 && hasValue && ElementVisible(m_shownElement) ? 1 : 0;
  return (m_shownElement != 0 && ElementVisible(m_shownElement)) || ElementVisible(m_element) ? 1 : 0;
}

const char* CAttribute::FormatDisplayText(char* buf, int size) {
  if (!buf || size < 1 || !IsVisible()) return nullptr;
  const bool hasValue = m_value && *m_value;
  if (m_element == DE_VALUEDEF && !hasValue) return nullptr;
  // One byte is kept for the terminator; longer text is cut without notice. With size 5,
  // "PART=74LS00" becomes "PART".
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t n = 0;
  auto put = [&](const char* s) {
    while (*s && n < room) buf[n++] = *s++;
  };
  const char* name = m_text ? m_text : "";
  // The name goes in for VALUEDEF too, as that is not 0. PART with value 74LS00 gives
  // "PART=74LS00", with name element 0 "74LS00", and with shown element 0 "PART=".
  if (m_element != 0 && *name) {
    put(name);
    put("=");
  }
  if (m_shownElement != 0 && hasValue) put(m_value);
  buf[n] = '\0';
  return buf;
}

// ---- placement ----

void CAttribute::GetTextBox(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror, CSchRect* out) {
  if (!out) return;
  *out = CSchRect();
  // Text beyond 1023 characters is neither measured nor drawn, as the drawing routines use a
  // buffer of the same size.
  char buf[1024];
  const char* display = FormatDisplayText(buf, sizeof buf);
  if (!display) return;
  CAttributeDisplay shown(this, buf, true);
  const CSchPoint rel = RelativePoint(pos, origin);
  // Draw branches on the same flag, so the box and the drawn text have to be changed together.
  if (m_attrFlags & kFollowsOwner)
    ComputeExtentRotated(out, &rel, origin, rotation, mirror);
  else
    GetExtentTransformed(out, &rel, origin, rotation, mirror);
  // Callers such as IsInsideRect compare the sides directly and rely on left <= right and top <=
  // bottom.
  out->Normalize();
}

// Measured with the owner at zero and no turn, so the result does not depend on where the owner
// stands. A hidden attribute keeps the extent it had.
void CAttribute::UpdateExtent() {
  if (!IsVisible()) return;
  char buf[1024];
  if (!FormatDisplayText(buf, sizeof buf)) return;
  CAttributeDisplay shown(this, buf, true);
  const CSchPoint zero;
  ComputeExtentRotated(&m_extent, &zero, &zero, 0, 0);
}

// Unturned, this is a plain sum and origin is not used. Turned or mirrored, the anchor depends on
// the box of the displayed text, so that text is lent to the item first. The result is stored
// last, so out may be the same point as pos or origin.
void CAttribute::GetPlacedPosition(CSchPoint* out, const CSchPoint* pos, const CSchPoint* origin, int rotation,
                                   int mirror) {
  if (!out) return;
  CSchPoint p = m_position;
  if (pos) {
    p.x = CSchRect::Saturate(static_cast<long long>(p.x) + pos->x);
    p.y = CSchRect::Saturate(static_cast<long long>(p.y) + pos->y);
  }
  if (rotation != 0 || mirror) {
    char buf[1024];
    const char* display = FormatDisplayText(buf, sizeof buf);
    // When nothing is displayed the name stays as the text, but the element substitution still
    // applies.
    CAttributeDisplay shown(this, display ? buf : nullptr, display != nullptr);
    const CSchPoint rel = RelativePoint(pos, origin);
    // Position (10,20) with rel (200,150) starts from (210,170), which AdjustAnchor then turns.
    p = Shifted(rel);
    AdjustAnchor(&rel, origin, rotation, mirror, &p, nullptr);
  }
  *out = p;
}

CSchPoint CAttribute::Shifted(const CSchPoint& by) const {
  return CSchPoint(CSchRect::Saturate(static_cast<long long>(m_position.x) + by.x),
                   CSchRect::Saturate(static_cast<long long>(m_position.y) + by.y));
}

// dx and dy are page distances. Without a turn they are added to the stored position directly;
// otherwise MoveBy gets the placement too and needs the displayed text in place. The answer is
// null in both cases.
void* CAttribute::MoveText(int dx, int dy, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror) {
  if (rotation != 0 || mirror) {
    char buf[1024];
    const char* display = FormatDisplayText(buf, sizeof buf);
    CAttributeDisplay shown(this, display ? buf : nullptr, display != nullptr);
    const CSchPoint rel = RelativePoint(pos, origin);
    MoveBy(dx, dy, &rel, origin, rotation, mirror);
  } else {
    PlaceAt(Shifted(CSchPoint(dx, dy)));
  }
  return nullptr;
}

// ---- drawing ----

int CAttribute::Draw(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror, const CSchRect* clip,
                     int mode) {
  // The answer 1 means clipped away; 0 covers both a drawn and a hidden attribute.
  if (!IsVisible()) return 0;
  if (clip) {
    CSchRect box;
    // Must come before the CAttributeDisplay below, since GetTextBox formats the text and opens
    // one of its own.
    GetTextBox(pos, origin, rotation, mirror, &box);
    if (!RectsMeet(box, *clip)) return 1;
  }
  char buf[1024];
  if (!FormatDisplayText(buf, sizeof buf)) return 0;
  CAttributeDisplay shown(this, buf, true);
  const CSchPoint rel = RelativePoint(pos, origin);
  if (m_attrFlags & kFollowsOwner) {
    // A mode of 0 erases. The clip has served its purpose above and is not passed on, so a text
    // that overlaps it partly is drawn whole.
    if (mode)
      CTextItem::Draw(&rel, origin, rotation, mirror, 1, 0, 1, nullptr);
    else
      CTextItem::Erase(&rel, origin, rotation, mirror);
  } else {
    if (mode)
      DrawDirect(&rel, origin, rotation, mirror, 1);
    else
      EraseText(&rel, origin, rotation, mirror);
  }
  return 0;
}

// Differs from Draw in ignoring kFollowsOwner: the text goes through the base item's drawing in
// either case.
int CAttribute::DrawWithItem(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                             const CSchRect* clip, int mode) {
  if (!IsVisible()) return 0;
  if (clip) {
    CSchRect box;
    GetTextBox(pos, origin, rotation, mirror, &box);
    if (!RectsMeet(box, *clip)) return 1;
  }
  char buf[1024];
  if (!FormatDisplayText(buf, sizeof buf)) return 0;
  CAttributeDisplay shown(this, buf, true);
  const CSchPoint rel = RelativePoint(pos, origin);
  if (mode)
    CTextItem::Draw(&rel, origin, rotation, mirror, 1, 0, 1, nullptr);
  else
    CTextItem::Erase(&rel, origin, rotation, mirror);
  return 0;
}

int CAttribute::DrawSelectedAt(const CSchPoint* p, int /*arg*/) {
  char buf[1024];
  // Covers hidden attributes as well, because the formatter answers null for them.
  if (!FormatDisplayText(buf, sizeof buf)) return 0;
  CAttributeDisplay shown(this, buf, true);
  return CTextItem::DrawSelected(p, nullptr);
}

int CAttribute::InvalidateText(const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                               const CSchRect* region) {
  if (!HasDisplayElement()) return 0;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect box;
  GetTextBox(pos, origin, rotation, mirror, &box);
  // A box strictly inside region is skipped, so just a text that reaches its edge or beyond is
  // invalidated.
  if (region && box.IsStrictlyInside(region)) return 0;
  device->Invalidate(&box, false);
  return 0;
}

// Here origin is the owner's position and anchor the turning point, the pos and origin of
// GetTextBox. The distance routines below use the same names.
int CAttribute::DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect box;
  GetTextBox(origin, anchor, rotation, mirror, &box);
  CScopedDrawMode drawMode(device, DRAWMODE_INVERT);
  device->DrawRect(box);
  return 0;
}

int CAttribute::EraseInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // Inverting the same pixels twice restores them, so erasing is drawing again. It needs the same
  // arguments, and an unchanged text, to hit the same box.
  return DrawInverted(origin, anchor, rotation, mirror);
}

// ---- hit tests and distances ----

int CAttribute::HitTest(const CSchPoint* p, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                        CHitInfo* hit) {
  if (hit) hit->Reset();
  if (!p || !IsVisible()) return 0;
  CSchRect box;
  GetTextBox(pos, origin, rotation, mirror, &box);
  if (!CBox::Contains(box, *p)) return 0;
  FillHitMetrics(hit, *p, pos, origin, rotation, mirror);
  // Set after the metrics are filled, so a point inside the box reports 0 whatever they put there.
  if (hit) hit->hitDistance = 0;
  return 1;
}

int CAttribute::IsInsideRect(const CSchRect* r, const CSchPoint* pos, const CSchPoint* origin, int rotation,
                             int mirror) {
  if (!r) return 0;
  CSchRect box, outer = *r;
  GetTextBox(pos, origin, rotation, mirror, &box);
  outer.Normalize();
  // Shared edges still count as inside.
  return box.left >= outer.left && box.right <= outer.right && box.top >= outer.top && box.bottom <= outer.bottom
             ? 1
             : 0;
}

int CAttribute::CentreDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                               int mirror) {
  // A hidden text answers the far value, so it loses against anything nearer in a search for the
  // closest item.
  if (!IsVisible()) return CHitInfo::kFar;
  CSchRect box;
  GetTextBox(origin, anchor, rotation, mirror, &box);
  return box.CentreDistance(&p);
}

int CAttribute::EdgeDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                             int mirror) {
  if (!IsVisible()) return CHitInfo::kFar;
  CSchRect box;
  GetTextBox(origin, anchor, rotation, mirror, &box);
  return box.DistanceTo(&p);
}

int CAttribute::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                         int mirror) {
  return CentreDistance(p, origin, anchor, rotation, mirror);
}

int CAttribute::GetBounds(int* left, int* top, int* right, int* bottom) {
  // Measured on demand after ForgetExtent. If there is still no box, as for a hidden attribute,
  // the answer is 0 and the outputs are left untouched.
  if (m_extent.IsEmpty()) UpdateExtent();
  if (m_extent.IsEmpty()) return 0;
  if (left) *left = m_extent.left;
  if (top) *top = m_extent.top;
  if (right) *right = m_extent.right;
  if (bottom) *bottom = m_extent.bottom;
  return 1;
}

// ---- comparisons and properties ----

int CAttribute::Recognize(int* index, int* element) {
  // Looks up the current name. On a match it marks the attribute as well known but leaves its
  // display elements and other flags alone; without one nothing changes.
  const CWellKnownAttr* row = FindWellKnown(m_text);
  if (!row) return 0;
  if (index) *index = row->index;
  if (element) *element = row->element;
  m_attrFlags |= kWellKnown;
  m_index = row->index;
  return 1;
}

int CAttribute::GetWellKnownIndex(int* index) const {
  if (!(m_attrFlags & kWellKnown)) return 0;
  if (index) *index = m_index;
  return 1;
}

int CAttribute::Matches(const CAttribute* pattern) {
  if (!pattern) return 0;
  const char* a = m_text ? m_text : "";
  const char* b = pattern->m_text ? pattern->m_text : "";
  // Names must be equal apart from case; wildcards work just in the pattern's value, so the two
  // attributes cannot be exchanged.
  if (strcasecmp(a, b) != 0) return 0;
  return WildcardMatch(pattern->m_value ? pattern->m_value : "", m_value ? m_value : "") ? 1 : 0;
}

int CAttribute::IsSameAttribute(CAttribute* other) {
  if (!other) return 0;
  // An index of -1 is shared by all user attributes and proves nothing, so those are compared by
  // name, ignoring case.
  if (m_index != -1 && m_index == other->m_index) return 1;
  return strcasecmp(GetName(), other->GetName()) == 0 ? 1 : 0;
}

int CAttribute::HasSameValue(const CAttribute* other) const {
  if (!other) return 0;
  // Case matters here, unlike in names, and a null value equals an empty one.
  return std::strcmp(m_value ? m_value : "", other->m_value ? other->m_value : "") == 0 ? 1 : 0;
}

void CAttribute::GetDisplayProps(int* shown, int* nameElement, char* orientation, char* hAlign, char* vAlign,
                                 int* size) {
  if (shown) *shown = m_shownElement;
  GetTextProps(nameElement, orientation, hAlign, vAlign, size);
}

void CAttribute::SetDisplayProps(int shown, int nameElement, int orientation, int hAlign, int vAlign, int size) {
  // An invalid shown element changes neither member. Hiding with 0 keeps the last one: going from
  // 13 to 0 leaves the pair 0 and 13, written as "0:13".
  if (IsElement(shown)) {
    m_shownElement = shown;
    if (shown != 0) m_lastElement = shown;
  }
  // An invalid name element hides the name. It has to be settled before the next line uses it to
  // look up the map.
  m_element = IsElement(nameElement) ? nameElement : 0;
  m_attrs.SetDefaults(&GetDisplayMap().GetItem(m_element).m_attrs);
  m_orient = orientation;
  m_hAlign = hAlign;
  m_vAlign = vAlign;
  m_size = size < 1 ? 100 : size;
  // Setting the display properties makes Write put the attribute into the file again.
  m_attrFlags &= ~kNotWritten;
  ForgetExtent();
}

int CAttribute::CopyFrom(const CAttribute* from, int withText) {
  if (!from) return 1;
  if (from == this) return 0;
  m_attrFlags = from->m_attrFlags & ~kTakenOver;
  m_index = from->m_index;
  m_filterBits = from->m_filterBits;
  m_shownElement = from->m_shownElement;
  m_lastElement = from->m_lastElement;
  // SetValue measures the text again, so CopyTextProps has to follow it to carry over the source's
  // extent.
  SetValue(from->m_value);
  if (withText) CopyTextProps(from);
  return 0;
}

// Copies look and placement, including the extent already measured, but not the name itself.
int CAttribute::CopyTextProps(const CAttribute* from) {
  if (!from) return 1;
  m_shownElement = from->m_shownElement;
  m_element = from->m_element;
  m_attrs.SetDefaults(from->m_attrs.GetDefaults());
  m_lastElement = from->m_lastElement;
  m_position = from->m_position;
  m_orient = from->m_orient;
  m_hAlign = from->m_hAlign;
  m_vAlign = from->m_vAlign;
  m_size = from->m_size;
  if (from != this) m_extent = from->m_extent;
  return 0;
}

// Answers 1 when the text was moved, and 0 when it already fits or there is no turn, no output
// device or nothing displayed.
int CAttribute::FitToTransform(const int offset[2], const CSchPoint* pos, int rotation, int mirror) {
  if (rotation == 0 && !mirror) return 0;
  if (!GetCurrentOutputDevice()) return 0;
  char buf[1024];
  const char* display = FormatDisplayText(buf, sizeof buf);
  if (!display || !*display) return 0;
  CAttributeDisplay shown(this, buf, true);
  const CSchPoint off = offset ? CSchPoint(offset[0], offset[1]) : CSchPoint();
  // Where the placement puts the text's anchor now.
  CSchPoint placed = Shifted(off);
  AdjustAnchor(&off, pos, rotation, mirror, &placed, nullptr);
  // Where an upright text with these letters keeps its box beside the
  // turned anchor point: the box's reference corner follows the letters.
  CSchRect box;
  const CSchPoint zero;
  ComputeExtentRotated(&box, &zero, &zero, 0, 0);
  box.Normalize();
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  // Starts from the turned position of the stored anchor; the corrections below shift it by the
  // width or height of the unturned text.
  CSchPoint want = PlacePoint(m_position, &off, pos, rotation, mirror);
  // Brings any angle into 0 to 3599: -900 % 3600 is -900 in C++, and adding 3600 gives 2700.
  const int turn = ((rotation % 3600) + 3600) % 3600;
  if (turn == 900 || turn == 2700) {
    if (m_hAlign == 'c') want.x -= w / 2;
    else if ((m_hAlign == 'r') == (turn == 900)) want.x -= w;
  }
  if (turn != 0) {
    if (m_vAlign == 't') want.y += h;
    else if (m_vAlign == 'b' && turn == 1800) want.y -= h;
  }
  if (want == placed) return 0;
  // Has to run while the display text is still lent, as both the placement and the move depend on
  // its box.
  MoveBy(want.x - placed.x, want.y - placed.y, &off, pos, rotation, mirror);
  return 1;
}

// ---- slots ----

int CAttribute::MoveTo(const CSchPoint& p) {
  PlaceAt(p);
  return 0;
}

int CAttribute::Rotate(const CSchPoint& centre, const CSchPoint* minimum) {
  CTextItem::Rotate(centre, minimum);
  return 0;
}

// The caller owns the new object. The base copy brings the name, and CopyTextProps comes last
// because SetValue resets the extent.
CAttribute* CAttribute::CloneAttribute() {
  CAttribute* copy = new CAttribute("", "");
  copy->CTextItem::CopyFrom(*this);
  copy->m_attrFlags = m_attrFlags & ~kTakenOver;
  copy->m_index = m_index;
  copy->m_filterBits = m_filterBits;
  copy->m_shownElement = m_shownElement;
  copy->m_lastElement = m_lastElement;
  copy->SetValue(m_value);
  copy->CopyTextProps(this);
  return copy;
}

// A sample record is "a 0 s 0:13 0 100 200 hln 100 PART=74LS00": filter bits, kind, shown and last
// element, name element, x, y, letters and size, then name and value.
int CAttribute::ReadLine(char* line) {
  const char* s = line ? line : "";
  if (*s) ++s;  // the keyword letter
  std::string fields[8];
  int count = 0;
  while (count < 8) {
    while (IsBlank(*s)) ++s;
    if (!*s) break;
    const char* start = s;
    while (*s && !IsBlank(*s)) ++s;
    fields[count++].assign(start, static_cast<std::size_t>(s - start));
  }
  while (IsBlank(*s)) ++s;
  // Returns before any member is changed, so a bad record leaves the attribute as it was.
  if (count < 8 || !*s) return kErrBadRecord;

  int code = 0;
  m_filterBits = FieldInt(fields[0]);

  // Kind letters: first letter, then optional 'p', 'r', 'f' in this order.
  const std::string& kind = fields[1];
  if (kind[0] == 'a') m_attrFlags |= kAnnotated;
  if (kind[0] == 'x') m_attrFlags |= kUserValue;
  // The letters are tested once each in this order: "srf" sets both flags, whereas in "sfr" the r
  // is passed over. WriteRecord writes them in the same order.
  std::size_t k = 1;
  if (k < kind.size() && kind[k] == 'p') {
    m_attrFlags &= ~kChangeable;
    ++k;
  }
  if (k < kind.size() && kind[k] == 'r') {
    m_attrFlags |= kFollowsOwner;
    ++k;
  }
  // Collected apart and stored after the text has been set, so the final flags do not depend on
  // what the text calls do to m_flags.
  std::uint8_t textFlags = m_flags;
  if (k < kind.size() && kind[k] == 'f') {
    m_attrFlags |= kLetterF;
    textFlags |= kFixedPlacement;
  }

  // Shown field: "shown" or "shown:last".
  {
    char* end = nullptr;
    const char* f = fields[2].c_str();
    long long shown = FieldNumber(f, &end);
    long long last = shown;
    // "0:13" means hidden now, formerly shown in 13; a plain "13" sets both.
    if (end && *end == ':') last = FieldNumber(end + 1, &end);
    m_shownElement = IsElement(shown) ? static_cast<int>(shown) : DE_ATTRIBUTES;
    m_lastElement = IsElement(last) ? static_cast<int>(last) : DE_ATTRIBUTES;
  }
  const int nameElement = FieldInt(fields[3]);
  const int x = FieldInt(fields[4]);
  const int y = FieldInt(fields[5]);
  const std::string& letters = fields[6];
  // A missing letter is passed as 0. Problems are gathered in code while reading goes on, so a
  // nonzero answer can come with a fully read attribute.
  const int orient = ParseOrientChar(letters.size() > 0 ? static_cast<unsigned char>(letters[0]) : 0, &code);
  const int hAlign = ParseHAlignChar(letters.size() > 1 ? static_cast<unsigned char>(letters[1]) : 0, &code);
  const int vAlign = ParseVAlignChar(letters.size() > 2 ? static_cast<unsigned char>(letters[2]) : 0, &code);
  const int size = FieldInt(fields[7]);

  SetTextProps(IsElement(nameElement) ? nameElement : 0, x, y, orient, hAlign, vAlign, size, nullptr);

  // The rest: name, '=', value.
  const char* eq = std::strchr(s, '=');
  // The first '=' divides the rest, so a value may contain more of them: "A=B=C" is name A with
  // value "B=C". Without one, the whole rest is the name and the value is empty.
  const std::string name = eq ? std::string(s, static_cast<std::size_t>(eq - s)) : std::string(s);
  const char* value = eq ? eq + 1 : "";
  // The table's spelling replaces the one in the file. The row's default visibility and other
  // flags are not applied, because the record carries its own.
  if (const CWellKnownAttr* row = FindWellKnown(name.c_str())) {
    m_index = row->index;
    m_attrFlags |= kWellKnown;
    ShareText(row->name);
    textFlags |= kTextNotOwned;
  } else {
    m_index = -1;
    SetTextProps(m_element, x, y, orient, hAlign, vAlign, m_size, name.c_str());
    textFlags &= static_cast<std::uint8_t>(~kTextNotOwned);
  }
  m_flags = textFlags;
  char* copy = StrDup(value);
  std::free(m_value);
  m_value = copy;
  ForgetExtent();
  return code;
}

int CAttribute::WriteRecord(CManagedFile* file) {
  char first = 'u';
  // Well-known attributes get 'x', 'a' or 's', with 'x' winning when both flags are set; others
  // get 'u'. On reading, 's' and 'u' set no flag, as the name decides again.
  if (m_attrFlags & kWellKnown) first = (m_attrFlags & kUserValue) ? 'x' : (m_attrFlags & kAnnotated) ? 'a' : 's';
  // The letter is the reverse of the flag: 'p' stands for an attribute that is not changeable.
  const char* p = (m_attrFlags & kChangeable) ? "" : "p";
  const char* r = (m_attrFlags & kFollowsOwner) ? "r" : "";
  const char* f = (m_attrFlags & kLetterF) ? "f" : "";
  int code;
  if (m_shownElement == m_lastElement)
    code = file->Printf("a %d %c%s%s%s %d ", m_filterBits, first, p, r, f, m_shownElement);
  else
    code = file->Printf("a %d %c%s%s%s %d:%d ", m_filterBits, first, p, r, f, m_shownElement, m_lastElement);
  // The first failure stops the record and is returned, so part of a line may already have been
  // written.
  if (!code) code = WriteInline(file);
  if (!code) {
    // A protected attribute keeps its value in memory but is written as "name=", so reading the
    // record back gives an empty value.
    if (IsProtected())
      code = file->Printf("=%s", "\n");
    else
      code = file->Printf("=%s%s", m_value ? m_value : "", "\n");
  }
  return code;
}

int CAttribute::Write(CManagedFile* file) {
  // Leaving the attribute out counts as success, so the caller's writing goes on.
  if (m_attrFlags & kNotWritten) return 0;
  return WriteRecord(file);
}

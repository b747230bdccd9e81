// The text item's data, copies and records ("z" with its length-prefixed raw
// text, the one-line form "s"), and the slots that only move its anchor.
#include "schematic/objects/text_item.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "common/textops.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/raw_text.h"
#include "schematic/objects/record_io.h"

namespace {

constexpr int kInvalidFormat = 2213;  // "Invalid format"
// ReadLegacy's scan width repeats this number, and its buffer has one byte more for the
// terminator.
constexpr int kLegacyTextRoom = 1024;  // the one-line form keeps at most this much of its line

bool IsValidElement(int element) { return element >= 0 && element < DISPLAY_ELEMENT_COUNT; }

// Answers a pointer into the display map, not a copy. The index is not checked here, so callers
// replace an invalid element with 0 first.
const CDisplayAttrs* ElementAttrs(int element) { return &GetDisplayMap().GetItem(element).m_attrs; }

// The three letters of a word such as "hln"; a short word gives NULs, which
// fall back like any other bad letter.
void ParseLetters(const char* word, std::int32_t* orient, std::int32_t* hAlign, std::int32_t* vAlign, int* err) {
  const std::size_t n = std::strlen(word);
  *orient = ParseOrientChar(n > 0 ? static_cast<unsigned char>(word[0]) : 0, err);
  *hAlign = ParseHAlignChar(n > 1 ? static_cast<unsigned char>(word[1]) : 0, err);
  *vAlign = ParseVAlignChar(n > 2 ? static_cast<unsigned char>(word[2]) : 0, err);
}

}  // namespace

CTextItem::CTextItem(const char* text) : CGraphicItem(DE_SYMBOLS), m_text(StrDup(text)) {}

CTextItem::CTextItem(const CTextItem& other) : CGraphicItem(DE_SYMBOLS) { CopyFrom(other); }

CTextItem::~CTextItem() { ReleaseText(); }

// Frees the text unless it is borrowed. The decision rests on the flag as it stands, so callers
// must release the old text before they change kTextNotOwned for the new one. The flag itself is
// left alone.
void CTextItem::ReleaseText() {
  if (!(m_flags & kTextNotOwned)) std::free(m_text);
  m_text = nullptr;
}

// An owned text is duplicated, while a borrowed one is shared by pointer, so the outside string
// must then outlive both items. The old text is released while m_flags still describes it; the
// flags are taken over afterwards.
int CTextItem::CopyFrom(const CTextItem& other) {
  if (&other == this) return 1;
  m_orient = other.m_orient;
  m_hAlign = other.m_hAlign;
  m_vAlign = other.m_vAlign;
  m_element = other.m_element;
  m_size = other.m_size;
  ReleaseText();
  if (other.m_flags & kTextNotOwned)
    m_text = other.m_text;
  else
    m_text = StrDup(other.m_text);
  m_flags = other.m_flags;
  m_position = other.m_position;
  m_extent = other.m_extent;
  return CopyBase(other);
}

// Out-of-range values are replaced: an invalid element by 0, a size below 1 by 100. A null text
// keeps the present one, borrowed or owned. Otherwise the old text is freed before the new one is
// copied, so text must not point into the item's own string.
void CTextItem::SetTextProps(int element, int x, int y, int orientation, int hAlign, int vAlign, int size,
                             const char* text) {
  m_element = IsValidElement(element) ? element : 0;
  m_attrs.SetDefaults(ElementAttrs(m_element));
  m_position = CSchPoint(x, y);
  m_orient = orientation;
  m_hAlign = hAlign;
  m_vAlign = vAlign;
  m_size = size < 1 ? 100 : size;
  if (text) {
    ReleaseText();
    m_flags &= static_cast<std::uint8_t>(~kTextNotOwned);
    m_text = StrDup(text);
  }
  ForgetExtent();
}

// Keeps the caller's pointer without copying, so the string must stay valid as long as the item
// uses it. The cast just fits the member's type.
void CTextItem::ShareText(const char* text) {
  ReleaseText();
  m_text = const_cast<char*>(text);
  m_flags |= kTextNotOwned;
  ForgetExtent();
}

// Writes the fields and the text on one line, without a length, attribute overrides or a line end;
// the caller supplies whatever surrounds them.
int CTextItem::WriteInline(CManagedFile* file) {
  return file->Printf("%d %d %d %c%c%c %ld %s", m_element, m_position.x, m_position.y, static_cast<char>(m_orient),
                      static_cast<char>(m_hAlign), static_cast<char>(m_vAlign), static_cast<long>(m_size),
                      m_text ? m_text : "");
}

int CTextItem::GetTextProps(int* element, char* orientation, char* hAlign, char* vAlign, int* size) {
  if (element) *element = m_element;
  if (orientation) *orientation = static_cast<char>(m_orient);
  if (hAlign) *hAlign = static_cast<char>(m_hAlign);
  if (vAlign) *vAlign = static_cast<char>(m_vAlign);
  if (size) *size = m_size;
  return 0;
}

CGraphicItem* CTextItem::Clone() { return new CTextItem(*this); }

// The movers all end here, so that position and cached extent stay in step. Going from (10, 10) to
// (15, 12) shifts the extent by (5, 2). An empty extent stays untouched, because GetBounds takes
// it as not yet computed.
void CTextItem::PlaceAt(const CSchPoint& p) {
  // The cached extent belongs to the text at its position: it moves along.
  if (!m_extent.IsEmpty()) m_extent.Offset(p.x - m_position.x, p.y - m_position.y);
  m_position = p;
}

void CTextItem::SetPosition(const CSchPoint& p) { PlaceAt(p); }

int CTextItem::Move(const CSchPoint& offset) {
  PlaceAt(CSchPoint(m_position.x + offset.x, m_position.y + offset.y));
  return 0;
}

int CTextItem::MoveTo(const CSchPoint& p) {
  PlaceAt(p);
  return 0;
}

int CTextItem::Rotate(const CSchPoint& centre, const CSchPoint* /*minimum*/) {
  // Only the anchor turns; the letter stays, texts turn with their owner
  // through the rotation passed to drawing.
  CSchPoint p = m_position;
  // The turn is worked out on a copy, so a failed transformation leaves the anchor where it was;
  // the answer is 0 in either case.
  if (p.Transform(&centre, 0, 0, 900, 0) == 0) PlaceAt(p);
  return 0;
}

// Answers 1 and leaves the item in place when the transformation fails or the mirrored anchor
// would lie left of the minimum, which is 0 when none is given.
int CTextItem::Flip(const CSchPoint& centre, const CSchPoint* minimum) {
  CSchPoint p = m_position;
  if (p.Transform(&centre, 0, 0, 0, 1) != 0) return 1;
  const int least = minimum ? minimum->x : 0;
  if (p.x < least) return 1;
  PlaceAt(p);
  return 0;
}

// Testing two opposite corners is enough, since both shapes are upright rectangles.
int CTextItem::IsInside(const CSchRect& rect) {
  CSchRect r;
  ComputeExtentRotated(&r, nullptr, nullptr, 0, 0);
  return CBox::Contains(rect, r.TopLeft()) && CBox::Contains(rect, r.BottomRight()) ? 1 : 0;
}

int CTextItem::HitTest(const CSchPoint& p, int /*tolerance*/, CHitInfo* hit) {
  // The record is reset before the test, so a miss does not leave an earlier hit in it.
  if (hit) hit->Reset();
  CSchRect r;
  ComputeExtentRotated(&r, nullptr, nullptr, 0, 0);
  if (!CBox::Contains(r, p)) return 0;
  FillHitMetrics(hit, p, nullptr, nullptr, 0, 0);
  if (hit) hit->hitDistance = 0;
  return 1;
}

// Measures once and then answers from the cache. An extent without width and height counts as not
// computed, which is why changes of the text, size or element call ForgetExtent.
int CTextItem::GetBounds(int* left, int* top, int* right, int* bottom) {
  if (m_extent.right == m_extent.left && m_extent.bottom == m_extent.top) {
    const CSchPoint zero;
    ComputeExtentRotated(&m_extent, &zero, &zero, 0, 0);
  }
  if (left) *left = m_extent.left;
  if (top) *top = m_extent.top;
  if (right) *right = m_extent.right;
  if (bottom) *bottom = m_extent.bottom;
  return 1;
}

// The extent is computed anew and not cached, because it depends on the origin, anchor, rotation
// and mirroring passed in.
int CTextItem::Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                        int mirror) {
  CSchRect r;
  ComputeExtentRotated(&r, origin, anchor, rotation, mirror);
  return r.DistanceTo(&p);
}

char* CTextItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int element = 0, x = 0, y = 0, length = 0, used = -1;
  long textSize = 0;
  char word[101] = "";
  // Missing fields keep their initial values instead of failing the record. The %n is reached
  // after all six fields have been read, so used stays at -1 for a shorter line; otherwise it is
  // the offset where the attribute part starts.
  std::sscanf(line, "%*s %d %d %d %100s %ld %d %n", &element, &x, &y, word, &textSize, &length, &used);
  int code = 0;
  ParseLetters(word, &m_orient, &m_hAlign, &m_vAlign, &code);
  // The upper limit matters where long is wider than 32 bits; a size outside the range becomes
  // 100.
  m_size = textSize > 0 && textSize <= 0x7fffffffL ? static_cast<std::int32_t>(textSize) : 100;
  m_element = IsValidElement(element) ? element : 0;
  m_position = CSchPoint(x, y);
  // The element's set is the base the overrides apply to.
  m_attrs.SetDefaults(ElementAttrs(m_element));
  if (used >= 0) ParseTrailingDInfo(m_attrs, line + used);
  ReleaseText();
  m_flags &= static_cast<std::uint8_t>(~kTextNotOwned);
  ForgetExtent();
  // With a length of 0 the text stays null, which Write treats as an empty text.
  if (length > 0) {
    std::string raw;
    // The text's read decides the record's result: a letter error before
    // it is not reported once the text itself reads.
    code = ReadRawText(file, length, &raw);
    if (code == 0) m_text = StrDup(raw.c_str());
  }
  if (code && err) *err = code;
  return NextRecordLine(file, line, size);
}

char* CTextItem::ReadLegacy(CManagedFile* file, char* line, int size, int* err) {
  int element = 0, x = 0, y = 0;
  long textSize = 0;
  char word[101] = "";
  std::vector<char> rest(kLegacyTextRoom + 1, '\0');
  // A line with fewer than six fields, for instance one without text, is rejected before the item
  // is touched.
  if (std::sscanf(line, "%*s %d %d %d %100s %ld %1024[^\r\n]", &element, &x, &y, word, &textSize, rest.data()) <
      6) {
    if (err) *err = kInvalidFormat;
    return NextRecordLine(file, line, size);
  }
  int code = 0;
  ReleaseText();
  m_flags &= static_cast<std::uint8_t>(~kTextNotOwned);
  m_text = StrDup(rest.data());
  m_position = CSchPoint(x, y);
  ParseLetters(word, &m_orient, &m_hAlign, &m_vAlign, &code);
  m_size = textSize > 0 && textSize <= 0x7fffffffL ? static_cast<std::int32_t>(textSize) : 100;
  m_element = IsValidElement(element) ? element : 0;
  m_attrs.Reset();
  m_attrs.SetDefaults(ElementAttrs(m_element));
  ForgetExtent();
  // Here a bad letter is reported although the item has been filled in, with the fallback letters
  // in place.
  if (code && err) *err = code;
  return NextRecordLine(file, line, size);
}

int CTextItem::Write(CManagedFile* file) {
  // The length is written ahead of the text so that Read can take back a text with line breaks:
  // "ab", LF, "cd" is written as 5.
  const std::size_t length = m_text ? std::strlen(m_text) : 0;
  int code = file->Printf("z %d %d %d %c%c%c %ld %d", m_element, m_position.x, m_position.y,
                          static_cast<char>(m_orient), static_cast<char>(m_hAlign), static_cast<char>(m_vAlign),
                          static_cast<long>(m_size), static_cast<int>(length));
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  // The text goes out as raw bytes and not through Printf. The line end after it is written for an
  // empty text as well.
  if (!code && length > 0) code = file->Write(m_text, 1, length);
  if (!code) code = file->Printf("\n");
  return code;
}

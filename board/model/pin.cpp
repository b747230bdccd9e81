/*
 * Reads, writes, reports and measures footprint pins (PCBPin), and draws, picks, edits and
 * rule-checks the pins of placed components (PCBNetTerminal). A PCBPin takes its fields from a
 * "pin" line and goes out as a board line, a router image line, a report line or an editor item. A
 * PCBNetTerminal keeps its position relative to its component, and PlacementOf and PositionIn turn
 * it into a board position. Pad work goes through the padstack definition that ResolvePadstack
 * looks up, so that has to run first. Clones share one attribute list, while CopyInto gives the
 * target a list of its own.
 */
#include "board/model/pin.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/geometry/angles.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/fp_pin.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "board/model/style_lists.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The radius of the small circle a pin is shown by when nothing larger is
// known of it (inches).
constexpr double kPinMarkRadius = 0.01;

// Reads the fields of a "pin" line in the manner of a scan with a literal
// "pin", words and numbers: a word runs to the next blank, a number is the
// longest number at the position. A word longer than its limit fails the
// line, so no field is ever cut or run past its storage.
class PinLineScanner {
 public:
  // Borrows the line, which must outlive the scanner; characters are copied only when Word
  // succeeds.
  explicit PinLineScanner(const char* line) : m_at(line) {}

  // The comparison is case-sensitive and skips no leading blanks, so the word has to stand at the
  // current position.
  bool Literal(const char* word) {
    const std::size_t length = std::strlen(word);
    if (std::strncmp(m_at, word, length) != 0) return false;
    m_at += length;
    return true;
  }
  // The limit counts characters without a terminator. A failed call may already have moved the
  // position, so a second reading of the same line needs a new scanner.
  bool Word(std::string* out, std::size_t limit) {
    SkipBlanks();
    const char* start = m_at;
    while (*m_at != '\0' && !IsBlank(*m_at)) ++m_at;
    if (m_at == start) return false;
    if (static_cast<std::size_t>(m_at - start) > limit) return false;
    out->assign(start, m_at);
    return true;
  }
  // Leaves out untouched when no number stands here. strtod stops at the first character that
  // cannot belong to the number, and the next field starts there.
  bool Number(double* out) {
    SkipBlanks();
    char* end = nullptr;
    const double value = std::strtod(m_at, &end);
    if (end == m_at) return false;
    *out = value;
    m_at = end;
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
  void SkipBlanks() {
    while (IsBlank(*m_at)) ++m_at;
  }
  const char* m_at;
};

// Holds the fields until a whole line has scanned, so a bad line leaves the pin's earlier values
// alone.
struct PinFields {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  std::string padstack;
  std::string side;
};

// Takes a line such as "pin 1 0.1 0.2 90 RND60 thru". It fails on "pin 1 0.1 0.2 RND60 thru",
// because RND60 stands where the angle is expected and is no number.
bool ScanWithAngle(const char* line, PinFields* f) {
  PinLineScanner s(line);
  return s.Literal("pin") && s.Word(&f->name, PCBPin::kNameLength) && s.Number(&f->x) && s.Number(&f->y) &&
         s.Number(&f->angle) && s.Word(&f->padstack, PCBPin::kPadstackNameLength) &&
         s.Word(&f->side, PCBPin::kPadstackNameLength);
}

// The failed attempt before this one may have left values in f; the angle is cleared here and the
// other fields are overwritten when the line scans.
bool ScanWithoutAngle(const char* line, PinFields* f) {
  PinLineScanner s(line);
  f->angle = 0.0;
  return s.Literal("pin") && s.Word(&f->name, PCBPin::kNameLength) && s.Number(&f->x) && s.Number(&f->y) &&
         s.Word(&f->padstack, PCBPin::kPadstackNameLength) && s.Word(&f->side, PCBPin::kPadstackNameLength);
}

// Empty without a design. Only WrittenPadstackName puts a default in its place; in the router
// image and the report an empty name stays empty.
std::string PadstackName(const PCBItemContext* ctx, std::int32_t padstack) {
  PCBDesign* design = DesignOf(ctx);
  return design != nullptr ? design->GetPadstackTable().NameOfId(padstack) : std::string();
}

// The name a pin line carries: the registry's, else DEFAULTPADSTACK.
std::string WrittenPadstackName(const PCBItemContext* ctx, std::int32_t padstack) {
  std::string name = PadstackName(ctx, padstack);
  if (name.empty()) name = g_defaultPadstack.m_value;
  return name;
}

// A length as a number of the document's unit.
double InDocumentUnits(const PCBItemContext* ctx, double inches) { return UnitsOf(ctx)->ToUserUnits(inches); }

const char* LayerName(PCBLayer* layer) { return layer != nullptr ? layer->GetName() : ""; }

}  // namespace

// ---- PCBPin ----

PCBPin::PCBPin(double x, double y, const char* name, std::int32_t padstack, std::int32_t side, double angle)
    : m_side(side), m_x(x), m_y(y), m_angle(angle), m_name(name != nullptr ? name : ""), m_padstack(padstack) {}

// Any out pointer may be null and is then skipped. The name is cut to room - 1 characters and
// always terminated.
void PCBPin::GetPinData(double* x, double* y, char* name, int room, std::int32_t* padstack, std::int32_t* side,
                        double* angle) const {
  if (x != nullptr) *x = m_x;
  if (y != nullptr) *y = m_y;
  if (name != nullptr && room > 0) std::snprintf(name, static_cast<std::size_t>(room), "%s", m_name.c_str());
  if (padstack != nullptr) *padstack = m_padstack;
  if (side != nullptr) *side = m_side;
  if (angle != nullptr) *angle = m_angle;
}

// These are the words ReadRecord compares with, so a written pin reads back on the same side. Any
// value other than the two surface sides is written as "thru".
const char* PCBPin::SideText() const {
  switch (m_side) {
    case PCB_PIN_SMT_TOP:
      return "smtTop";
    case PCB_PIN_SMT_BOTTOM:
      return "smtBot";
    default:
      return "thru";
  }
}

// The code in status is written only on a syntax error, so a caller that tests it has to clear it
// beforehand.
char* PCBPin::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return nullptr;
  PinFields fields;
  // The order matters: the scan without an angle would also accept a line that has one, taking
  // "90" in "pin 1 0.1 0.2 90 RND60 thru" for the padstack and "RND60" for the side.
  if (ScanWithAngle(line, &fields) || ScanWithoutAngle(line, &fields)) {
    m_name = fields.name;
    m_x = fields.x;
    m_y = fields.y;
    m_angle = fields.angle;
    PCBDesign* design = DesignOf(ctx);
    // Without a design the name cannot be turned into an id, and the pin keeps the padstack it
    // had.
    if (design != nullptr) m_padstack = design->PadstackIdByName(fields.padstack.c_str());
    // The side is compared without regard to case, and any word other than the two surface ones
    // makes a through pin.
    if (strcasecmp(fields.side.c_str(), "smtTop") == 0) {
      m_side = PCB_PIN_SMT_TOP;
    } else if (strcasecmp(fields.side.c_str(), "smtBot") == 0) {
      m_side = PCB_PIN_SMT_BOTTOM;
    } else {
      m_side = PCB_PIN_THRU;
    }
  } else {
    code = BOARD_MSG_PIN_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_PIN_SYNTAX, line);
  }
  int readCode = 0;
  // The next line is read after a bad one too, so the caller can go on with the record. It
  // overwrites the line just scanned, which is why the error is reported before it.
  return file->ReadLine(line, size, &readCode);
}

// Writes the form with an angle, even for an angle of 0. Numbers keep eight significant digits:
// 1.23456789 goes out as 1.2345679. Any write failure is answered as 1, unlike WriteDsnImage,
// which passes the file's code on.
int PCBPin::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  const std::string padstack = WrittenPadstackName(ctx, m_padstack);
  return file->Printf("pin %s %.8g %.8g %.8g %s %s\n", m_name.c_str(), m_x, m_y, m_angle, padstack.c_str(),
                      SideText()) != 0
             ? 1
             : 0;
}

int PCBPin::WriteDsnImage(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  // A pin turned the other way (a library written by hand may say -90) is
  // the same pin turned 360 less: without that the router would get it
  // unturned. Angles above 360 are written as they are: the image reader
  // takes a rotation as it stands.
  double angle = m_angle;
  if (angle <= -1e-6) {
    // fmod keeps the sign of its first argument, so -450 becomes -90 and then 270, while -360
    // becomes zero and gets no rotation.
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0) angle += 360.0;
  }
  char rotation[40] = "";
  if (angle - 0.0 >= 1e-6) std::snprintf(rotation, sizeof rotation, " (rotate %d)", static_cast<int>(angle));
  // The variant is joined to the padstack name without a blank, and the rotation text brings its
  // own: a top surface pin turned 90 degrees starts "(pin RND60-smttop (rotate 90) ".
  const char* variant = m_side == PCB_PIN_SMT_TOP ? "-smttop" : m_side == PCB_PIN_SMT_BOTTOM ? "-smtbot" : "";
  const std::string padstack = PadstackName(ctx, m_padstack);
  // The file's own code, so that the image's writer can tell which
  // failure ended it.
  return file->Printf("      (pin %s%s%s %s %.6f %.6f)\n", padstack.c_str(), variant, rotation, m_name.c_str(), m_x,
                      m_y);
}

// Splits a value so that report columns line up at the decimal point: the fraction is always seven
// characters, padded with blanks. -2.5 gives "-2" and ".5" with five blanks, 3 gives "3" and seven
// blanks, and 2.9999999 gives "3" and seven blanks.
void SplitReportValue(double value, std::string* integer, std::string* fraction) {
  const double magnitude = std::fabs(value);
  double whole = std::floor(magnitude);
  const double part = magnitude - whole;
  std::string digits = "       ";
  // The margins match the six printed decimals: a smaller part would print as 0.000000 and a
  // larger one as 1.000000, whose leading digit is cut off below.
  if (part >= 1e-6 && 1.0 - part >= 1e-6) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", part);
    digits = text + 1;  // ".dddddd": the leading zero goes
    // Trailing zeros turn into blanks rather than being removed, which keeps the width; stopping
    // at i = 1 protects the decimal point.
    for (std::size_t i = digits.size(); i > 1 && digits[i - 1] == '0'; --i) digits[i - 1] = ' ';
  } else if (part >= 1e-6) {
    whole += 1.0;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(whole));
  // A value that prints as plain zero gets no minus sign: -0.0000001 gives "0", while -0.5 gives
  // "-0" and ".5".
  const bool shown = whole != 0.0 || digits[0] != ' ';
  *integer = (value < 0.0 && shown ? "-" : "") + std::string(text);
  *fraction = digits;
}

std::string PCBPin::ReportLine(PCBItemContext* ctx, double extra, int noExtra) const {
  std::string xi, xf, yi, yf, ai, af, ei, ef;
  SplitReportValue(InDocumentUnits(ctx, m_x), &xi, &xf);
  SplitReportValue(InDocumentUnits(ctx, m_y), &yi, &yf);
  SplitReportValue(NormalizeAngle(m_angle), &ai, &af);
  if (noExtra != 0) {
    ei.clear();
    // Seven blanks stand for the fraction SplitReportValue would give, so a line without the extra
    // value is as long as one with it.
    ef.assign(7, ' ');
  } else {
    SplitReportValue(extra, &ei, &ef);
  }
  const std::string padstack = PadstackName(ctx, m_padstack);
  // The first call only measures: with no buffer snprintf answers the length the text needs,
  // without its terminator. The second call must have the same format and arguments, so a change
  // to one belongs in both.
  const int length = std::snprintf(nullptr, 0, "      %10.10s %6.6s%s %6.6s%s %6.6s%s  %-16.16s  %-9.9s %6.6s%s\n",
                                   m_name.c_str(), xi.c_str(), xf.c_str(), yi.c_str(), yf.c_str(), ai.c_str(),
                                   af.c_str(), padstack.c_str(), SideText(), ei.c_str(), ef.c_str());
  // The extra byte takes the terminator snprintf writes; the resize afterwards drops it from the
  // string.
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), "      %10.10s %6.6s%s %6.6s%s %6.6s%s  %-16.16s  %-9.9s %6.6s%s\n",
                m_name.c_str(), xi.c_str(), xf.c_str(), yi.c_str(), yf.c_str(), ai.c_str(), af.c_str(),
                padstack.c_str(), SideText(), ei.c_str(), ef.c_str());
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Pins on opposite surfaces leave every output as it was; a through pin is measured against either
// side. The squared distance is overwritten, not minimised, so the caller compares it. The bounds
// are running values that the caller must start, and only this pin's position widens them, not the
// other's.
void PCBPin::MinDistanceTo(const PCBPin& other, double* squared, double* maxX, double* maxY, double* minX,
                           double* minY) const {
  if ((m_side == PCB_PIN_SMT_TOP && other.m_side == PCB_PIN_SMT_BOTTOM) ||
      (m_side == PCB_PIN_SMT_BOTTOM && other.m_side == PCB_PIN_SMT_TOP)) {
    return;
  }
  const double dx = m_x - other.m_x;
  const double dy = m_y - other.m_y;
  if (squared != nullptr) *squared = dx * dx + dy * dy;
  if (maxX != nullptr && m_x > *maxX) *maxX = m_x;
  if (maxY != nullptr && m_y > *maxY) *maxY = m_y;
  if (minX != nullptr && m_x < *minX) *minX = m_x;
  if (minY != nullptr && m_y < *minY) *minY = m_y;
}

// Rotates, then moves: with the origin at (1, 2) and a quarter turn (sine 1, cosine 0), a pin at
// (0.5, 0) lands on (1, 2.5). The context's mirror flag is not applied here, unlike in
// PCBNetTerminal::PositionIn.
PCBPoint PCBPin::PlacedAt(const PCBItemContext* ctx) const {
  if (ctx == nullptr) return {m_x, m_y};
  return {ctx->cosine * m_x - ctx->sine * m_y + ctx->originX, ctx->sine * m_x + ctx->cosine * m_y + ctx->originY};
}

// Adds the pin's centre as a box without size; the pad's own dimensions do not count.
void PCBPin::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  const PCBPoint at = PlacedAt(ctx);
  PCBRect box;
  box.left = box.right = at.x;
  box.top = box.bottom = at.y;
  ctx->GrowExtentBy(box);
}

// Measures to the pin's centre. The distance is answered even when OfferHit does not take the pin
// because something nearer was already found.
double PCBPin::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr) return kPCBNoDistance;
  const PCBPoint at = PlacedAt(ctx);
  const double distance = std::hypot(point->x - at.x, point->y - at.y);
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

// The top edge is the larger y, and a pin exactly on an edge counts as inside.
int PCBPin::PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const {
  if (rect == nullptr) return 0;
  const PCBPoint at = PlacedAt(ctx);
  return at.x >= rect->left && at.x <= rect->right && at.y >= rect->bottom && at.y <= rect->top ? 1 : 0;
}

// No context is passed, so the rectangle is compared with the pin's own coordinates, neither
// rotated nor moved.
int PCBPin::PickInRect(const PCBPickFilter*, const PCBRect* rect) { return PickInRectAt(nullptr, rect); }

void PCBPin::NearestPoint(int, PCBPoint* point) {
  if (point != nullptr) *point = PlacedAt(nullptr);
}

void PCBPin::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (transform == nullptr) {
    AddCircleShape(list, PlacedAt(nullptr), kPinMarkRadius, nullptr);
    return;
  }
  // The transform belongs to the caller, so m is cleared on a copy.
  PCBPlacement unmirrored = *transform;
  unmirrored.m = 0;
  AddCircleShape(list, PlacedAt(nullptr), kPinMarkRadius, &unmirrored);
}

// The caller owns the new item. A surface pin starts and ends on the same outer layer, and a
// through pin runs from top to bottom. Without a layer table both layers are null.
PCBItem* PCBPin::MakeEditorItem(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx);
  const PCBLayerTable* table = LayersOf(ctx);
  PCBLayer* top = table != nullptr ? table->GetTop() : nullptr;
  PCBLayer* bottom = table != nullptr ? table->GetBottom() : nullptr;
  PCBLayer* start = nullptr;
  PCBLayer* end = nullptr;
  switch (m_side) {
    case PCB_PIN_THRU:
      start = top;
      end = bottom;
      break;
    case PCB_PIN_SMT_TOP:
      start = end = top;
      break;
    case PCB_PIN_SMT_BOTTOM:
      start = end = bottom;
      break;
    default:
      break;
  }
  return new FPPin(design, m_x, m_y, m_padstack, m_angle, start, end, m_name.c_str());
}

// Deleting a pin leaves its list node alone, so node->next can still be read; RemoveAll then drops
// the nodes. The list object itself stays with the caller, empty.
void DeleteAllPins(CPtrDList* pins) {
  if (pins == nullptr) return;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    delete static_cast<PCBPin*>(node->data);
  }
  pins->RemoveAll();
}

// Stops at the first pin that fails; the lines written before it stay in the file.
int WriteAllPins(CPtrDList* pins, PCBItemContext* ctx, CManagedFile* file) {
  if (pins == nullptr) return 0;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    const int result = static_cast<PCBPin*>(node->data)->WriteRecord(ctx, file);
    if (result != 0) return result;
  }
  return 0;
}

// The answer is the file's own code of the first failing pin, not just 1 as in WriteAllPins,
// unless there is no file.
int WriteAllPinImages(CPtrDList* pins, PCBItemContext* ctx, CManagedFile* file) {
  if (pins == nullptr) return 0;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    const int result = static_cast<PCBPin*>(node->data)->WriteDsnImage(ctx, file);
    if (result != 0) return result;
  }
  return 0;
}

// Case is ignored and the first of several pins with the same name wins. An empty name finds
// nothing, even when a pin has no name.
PCBPin* FindPinByName(CPtrDList* pins, const char* name) {
  if (pins == nullptr || name == nullptr || *name == '\0') return nullptr;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    auto* pin = static_cast<PCBPin*>(node->data);
    if (strcasecmp(pin->GetName(), name) == 0) return pin;
  }
  return nullptr;
}

// ---- PCBNetTerminal ----

namespace {

// The placement a terminal's operation goes through: the owner's (the
// component's embedded placement, handed out from its first field) once the
// pin was handed over with its component, since whoever walks it then (a
// net, a member list) passes its own document context, not the component's
// placement; else the caller's, which is the component's own for a pin in
// its component's list; else none.
const PCBItemContext* PlacementOf(const PCBItemContext* ctx, const double* owner) {
  // The cast takes the address of the first field for the address of the whole context, so originX
  // has to stay the first member of PCBItemContext.
  if (owner != nullptr) return reinterpret_cast<const PCBItemContext*>(owner);
  return ctx;
}

// An unrotated placement is recognised by its exact default values and answers exactly 0.
// Otherwise the angle comes from the sine and cosine: 1 and 0 give 90 degrees. The mirror flag is
// left to the callers.
double ComponentAngle(const PCBItemContext* placement) {
  if (placement == nullptr) return 0.0;
  if (placement->sine == 0.0 && placement->cosine == 1.0) return 0.0;
  return NormalizeAngle(std::atan2(placement->sine, placement->cosine) * 180.0 / kPi);
}

// Fills attr for a property read: all marks cleared, the value, the marks
// given, then mark 6; 1.
int Answer(PCBAttribute* attr, const std::string& value, std::initializer_list<int> marks) {
  // Clearing has to come first, since done later it would also take off the marks set below.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->SetValue(value.c_str());
  for (int mark : marks) attr->Flag(PCB_MARK_SET, mark);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

}  // namespace

PCBNetTerminal::PCBNetTerminal() : m_attributes(std::make_shared<PCBAttributeList>()) {}

PCBNetTerminal::PCBNetTerminal(double x, double y, std::int32_t padstack, const char* pinNumber, PCBLayer* start,
                               PCBLayer* end, std::int32_t id, double angle)
    : PCBPadItem(x, y, padstack, start, end, angle), m_id(id), m_attributes(std::make_shared<PCBAttributeList>()) {
  // The pin number lives in the attribute list, not in a field of its own; GetPinNumber reads it
  // through m_pinNumberAttr, which AttributeChanged points at the list's entry.
  PCBAttribute number(PCBKey::PINNUMBER);
  number.SetValue(pinNumber != nullptr ? pinNumber : "");
  number.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  SetAttribute(&number);
}

PCBNetTerminal::~PCBNetTerminal() = default;

const char* PCBNetTerminal::GetPinNumber() const {
  return m_pinNumberAttr != nullptr ? m_pinNumberAttr->GetValue() : "";
}

// The copy shares this pin's attribute list, so a change to an attribute shows in both, and the
// copied m_pinNumberAttr stays right because it points into that same list. The caller owns the
// copy; CopyInto is the way to a separate list.
PCBItem* PCBNetTerminal::Clone() {
  auto* copy = new PCBNetTerminal();
  CopyPadFieldsTo(copy);
  copy->m_pinNumberAttr = m_pinNumberAttr;
  copy->m_id = m_id;
  copy->m_work = m_work;
  copy->m_attributes = m_attributes;
  copy->m_design = m_design;
  return copy;
}

int PCBNetTerminal::CopyInto(PCBNetTerminal* target) const {
  if (target == nullptr) return -1;
  auto list = std::make_shared<PCBAttributeList>();
  // The attributes are copied before the target is touched, so a failure here leaves the target as
  // it was.
  if (m_attributes != nullptr && m_attributes->CopyAllTo(list.get()) != 0) return -1;
  // A temporary clone collects the pad fields, which are then assigned one by one and the clone is
  // freed. A field added to the pad has to be added to these assignments too, or the target keeps
  // its old value.
  std::unique_ptr<PCBItem> fields(const_cast<PCBNetTerminal*>(this)->Clone());
  auto* from = static_cast<PCBNetTerminal*>(fields.get());
  target->m_stripMask1 = from->m_stripMask1;
  target->m_stripMask2 = from->m_stripMask2;
  target->m_x = from->m_x;
  target->m_y = from->m_y;
  target->m_angle = from->m_angle;
  target->m_state = from->m_state;
  target->m_netId = from->m_netId;
  target->m_node = from->m_node;
  target->m_padstack = from->m_padstack;
  target->m_padstackDef = from->m_padstackDef;
  target->m_startLayer = from->m_startLayer;
  target->m_endLayer = from->m_endLayer;
  target->m_connected1 = from->m_connected1;
  target->m_connected2 = from->m_connected2;
  std::memcpy(target->m_fill, from->m_fill, sizeof m_fill);
  target->m_owner = from->m_owner;
  target->m_id = from->m_id;
  target->m_work = from->m_work;
  target->m_design = from->m_design;
  target->m_attributes = std::move(list);
  // The pin number has to be looked up again in the new list: the clone's pointer leads into the
  // source's list.
  target->m_pinNumberAttr = target->m_attributes->FindByKey(PCBKey::PINNUMBER);
  target->RefreshAttributes();
  return 0;
}

// Answers this pin itself when nobody else holds its list, a new pin the caller owns when the list
// was shared, or null when copying failed. This pin is not changed, so the caller has to compare
// the result with it and put the new one in its place.
PCBNetTerminal* PCBNetTerminal::UnshareAttributes() {
  if (m_attributes == nullptr || m_attributes.use_count() <= 1) return this;
  auto* copy = new PCBNetTerminal();
  if (CopyInto(copy) != 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The attribute list and the design pointer are not reset here, so the pin number outlives the
// call as far as this method goes.
void PCBNetTerminal::ResetAll() {
  ResetPad();
  m_id = 0;
  m_work = 0;
}

// Mirroring flips x after the rotation and before the move, so the origin itself is never flipped.
// With the origin at (2, 1), no rotation and a pin at (0.5, 0.25), the pin lies at (2.5, 1.25), or
// at (1.5, 1.25) when mirrored.
PCBPoint PCBNetTerminal::PositionIn(const PCBItemContext* ctx) const {
  const PCBItemContext* placement = PlacementOf(ctx, m_owner);
  if (placement == nullptr) return {m_x, m_y};
  const double mirror = placement->mirror != 0 ? -1.0 : 1.0;
  return {mirror * (placement->cosine * m_x - placement->sine * m_y) + placement->originX,
          placement->sine * m_x + placement->cosine * m_y + placement->originY};
}

// Mirroring about the y axis turns a direction a into 180 - a: a pin at 30 degrees on a component
// at 90 gives 120, or 60 when mirrored. Unmirrored sums above 360 wrap once, so 270 + 180 gives
// 90, while exactly 360 stays.
double PCBNetTerminal::PadAngleIn(const PCBItemContext* ctx) const {
  const PCBItemContext* placement = PlacementOf(ctx, m_owner);
  double angle = ComponentAngle(placement) + m_angle;
  if (placement != nullptr && placement->mirror != 0) return NormalizeAngle(180.0 - angle);
  if (angle > 360.0) angle -= 360.0;
  return angle;
}

void PCBNetTerminal::FillPadPlace(const PCBItemContext* placement, PCBPadPlace* out) {
  if (out == nullptr) return;
  // The base call comes first so that the position, angle and mirror flag set below win over what
  // it filled in.
  PCBPadItem::FillPadPlace(placement, out);
  const PCBItemContext* through = PlacementOf(placement, m_owner);
  const PCBPoint at = PositionIn(placement);
  out->x = at.x;
  out->y = at.y;
  // This is the plain sum of both angles, with the mirror told apart in its own flag; PadAngleIn
  // works the mirror into the angle instead.
  out->angle = ComponentAngle(through) + m_angle;
  out->mirrored = through != nullptr && through->mirror != 0 ? 1 : 0;
}

// The filter decides here whether the pin is drawn at all; DrawLit then gets none, so the labels
// are not weighed against it.
int PCBNetTerminal::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  PCBItemContext placement;
  // The owner's placement is copied, so that setting the canvas and design below does not change
  // the component's own context.
  if (const PCBItemContext* owner = PlacementOf(nullptr, m_owner); owner != nullptr) placement = *owner;
  placement.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  // The design comes from the owner's placement, else from the pin, else from the canvas.
  if (placement.design == nullptr) placement.design = m_design != nullptr ? m_design : placement.canvas->design;
  return DrawLit(&placement, nullptr);
}

// Answers how many things were drawn: the drill circle, the pad or the small mark, and each label
// that drew something.
int PCBNetTerminal::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // The pin list asks the filter for the whole component (some pin must
  // pass it), so the pad draws whatever the filter says of this one pin;
  // only the labels weigh it.
  // The placement the pin is drawn through (the owner's once handed over)
  // on the caller's surface and design.
  const PCBItemContext* placement = PlacementOf(ctx, m_owner);
  // The view mixes two sources, the position from the placement and the surface from the caller,
  // so it has to be a copy. The caller's canvas is taken even when null, and CanvasOf then falls
  // back to the board's; its design and layer table replace the placement's only when given.
  PCBItemContext view;
  if (placement != nullptr) view = *placement;
  if (ctx != nullptr) {
    view.canvas = ctx->canvas;
    if (ctx->design != nullptr) view.design = ctx->design;
    if (ctx->layers != nullptr) view.layers = ctx->layers;
    view.highlightOnly = ctx->highlightOnly;
  }
  view.canvas = CanvasOf(&view);
  if (view.design == nullptr) view.design = m_design;
  // The design is settled first because the layer table is taken from it when neither source
  // brought one.
  if (view.layers == nullptr && view.design != nullptr) view.layers = view.design->GetLayerTable();
  PCBCanvas* canvas = view.canvas;
  const PCBPoint at = PositionIn(ctx);
  int drawn = 0;
  if (m_padstackDef != nullptr) {
    drawn += DrawDrillCircle(&view, at);
    const int mirrored = placement != nullptr && placement->mirror != 0 ? 1 : 0;
    if (m_padstackDef->DrawPad(&view, this, at, PadAngleIn(ctx), mirrored) != 0) ++drawn;
  } else if (LayerShows(m_startLayer)) {
    // A highlighted pin's mark comes out in the window's highlight pens.
    const int was = canvas->highlightOnly;
    if (m_state & PCB_HIGHLIGHTED) canvas->highlightOnly = 1;
    if (LayerColourChanges(m_startLayer, &canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
    if (canvas->DrawCircle(at.x, at.y, kPinMarkRadius) != 0) ++drawn;
    // The canvas is shared, so the flag goes back to what it was: left at 1, it would make
    // InHighlight answer 1 for whatever is drawn on this canvas next.
    canvas->highlightOnly = was;
  }
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next())
      drawn += attr->DrawLit(&view, filter) != 0 ? 1 : 0;
  return drawn;
}

// Puts the text in the design's status display rather than returning it: pin 3 of U1 shows as
// "component U1.3", and as "component .3" without a component. Nothing happens when neither the
// context nor the pin knows a design.
void PCBNetTerminal::GetDisplayName(PCBItemContext* ctx, PCBItem* component) {
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_design;
  if (design == nullptr) return;
  std::string text = "component ";
  if (component != nullptr) text += AttributeValueOf(component, ctx, PCBKey::REFDES);
  text += ".";
  text += GetPinNumber();
  design->ShowStatusText(text.c_str());
}

void PCBNetTerminal::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  if (IsSelected() || !ctx->highlightOnly) {
    const PCBPoint at = PositionIn(ctx);
    PCBRect box;
    box.left = box.right = at.x;
    box.top = box.bottom = at.y;
    ctx->GrowExtentBy(box);
  }
  // The pin number and attribute labels belong to the redraw and zoom area
  // too, except while a highlight pass shows the selected pin alone.
  if ((IsSelected() && ctx->highlightOnly) || m_attributes == nullptr) return;
  // The copy starts with the extent gathered so far, lets the labels grow it through the owner's
  // placement, and only the extent goes back. The caller's own placement thus stays as it was for
  // the next item.
  PCBItemContext labels = *ctx;
  // The two differ only when the pin has an owner pointer, so the placement is not null inside
  // this branch.
  if (const PCBItemContext* placement = PlacementOf(ctx, m_owner); placement != ctx) {
    labels.originX = placement->originX;
    labels.originY = placement->originY;
    labels.sine = placement->sine;
    labels.cosine = placement->cosine;
    labels.mirror = placement->mirror;
  }
  AttributeIter(m_attributes.get()).AddExtent(&labels);
  // Without these two lines the area the labels added would be lost with the copy.
  ctx->extent = labels.extent;
  ctx->hasExtent = labels.hasExtent;
}

double PCBNetTerminal::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr || !IsPickable()) return kPCBNoDistance;
  if (ctx != nullptr && ctx->highlightOnly && !IsSelected()) return kPCBNoDistance;
  const PCBPoint at = PositionIn(ctx);
  double distance = std::hypot(point->x - at.x, point->y - at.y);
  // A pin counts as 0.0005 inch nearer than it is, so it wins over an item at the same or a
  // slightly smaller distance: 0.0100 becomes 0.0095 and beats 0.0098. Distances up to 0.0005 stay
  // as they are, so the result is never negative. The caller gets the reduced distance as well.
  if (distance > 0.0005) distance -= 0.0005;
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

// With no context the owner's placement is used when the pin has one; otherwise the rectangle is
// compared with coordinates relative to the component.
int PCBNetTerminal::PickInRect(const PCBPickFilter*, const PCBRect* rect) { return PickInRectIn(nullptr, rect); }

int PCBNetTerminal::PickInRectIn(const PCBItemContext* ctx, const PCBRect* rect) {
  // The old mark goes first, so a pin picked by an earlier rectangle does not stay picked when
  // this one misses it, when it is not pickable or when there is no rectangle.
  m_state &= ~static_cast<std::uint32_t>(PCB_PICKED);
  if (rect != nullptr && IsPickable()) {
    const PCBPoint at = PositionIn(ctx);
    if (at.x >= rect->left && at.x <= rect->right && at.y >= rect->bottom && at.y <= rect->top) {
      m_state |= PCB_PICKED;
      return 1;
    }
  }
  return IsPicked();
}

void PCBNetTerminal::NearestPoint(int, PCBPoint* point) {
  if (point != nullptr) *point = PositionIn(nullptr);
}

void PCBNetTerminal::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  AddShapesIn(nullptr, list, transform);
}

// Adds the small mark at the placed position, not the pad's real outline, which comes from
// AddObstacles.
void PCBNetTerminal::AddShapesIn(const PCBItemContext* ctx, PCBShapeList* list,
                                 const PCBPlacement* transform) const {
  AddCircleShape(list, PositionIn(ctx), kPinMarkRadius, transform);
}

// Answers 1 only when the state changed, so highlighting a pin twice answers 0 the second time.
int PCBNetTerminal::SetHighlighted(PCBItemContext*, int on) {
  const std::uint32_t before = m_state;
  if (on) {
    m_state |= PCB_HIGHLIGHTED;
  } else {
    m_state &= ~static_cast<std::uint32_t>(PCB_HIGHLIGHTED);
  }
  return before != m_state ? 1 : 0;
}

// The picked mark is turned into a selection before it is cleared; clearing first would lose the
// pick. A pin that was not picked keeps the selection it had.
int PCBNetTerminal::SelectPicked(PCBItemContext* ctx) {
  if (IsPicked()) SetSelected(1);
  AttributeIter(m_attributes.get()).SelectPicked(ctx);
  ClearPicked();
  return 0;
}

// Deselects only when this pin is the hit of the context. The answer is whether the pin is still
// selected, given for pins that were not the hit too.
int PCBNetTerminal::DeselectIfCurrent(PCBItemContext* ctx) {
  if (ctx != nullptr && ctx->hitItem == this) m_state &= ~static_cast<std::uint32_t>(PCB_SELECTED);
  return IsSelected();
}

// Besides answering, this sets or clears PCB_PICKABLE, on which DistanceToPoint and PickInRectIn
// rely, so it has to run before a pick. Without a filter it answers 0 and leaves the mark alone.
int PCBNetTerminal::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (filter == nullptr) return 0;
  int count = 0;
  if (m_attributes != nullptr) {
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next()) {
      count += attr->PassesFilterIn(ctx, filter);
    }
  }
  int currentOnly = 0;
  const int passes = SpanPassesFilter(filter, &currentOnly);
  // When the filter is limited to the current layer, the pin's layer span alone decides and the
  // labels counted above are ignored. Otherwise one passing label is enough to make the pin
  // pickable.
  if (currentOnly) {
    if (passes) {
      m_state |= PCB_PICKABLE;
    } else {
      m_state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
    }
    return passes;
  }
  if (passes) ++count;
  if (count != 0) {
    m_state |= PCB_PICKABLE;
  } else {
    m_state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  }
  return count;
}

// The definition is looked up from m_padstack, so this has to run again whenever that id changes.
// A design from the context is remembered in m_design and serves later calls that bring none.
void PCBNetTerminal::ResolvePadstack(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx);
  if (design != nullptr) m_design = design;
  m_padstackDef = m_design != nullptr ? m_design->GetPadstackDefinitions().FindById(m_padstack) : nullptr;
}

int PCBNetTerminal::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  return FillPadRecord(shape, ctx, DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_design);
}

// Errors go to the caller's list, else to the design's own. A pin with a definition is checked by
// it; one without gets a single error that names this pin and component on both sides, at the
// pin's placed position. The answer is then 0 when AddError files nothing.
int PCBNetTerminal::CheckRules(PCBItemContext* ctx, CPtrDList* errors, PCBItem* component) {
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : m_design;
  if (design == nullptr) return 0;
  CPtrDList* list = errors != nullptr ? errors : &design->GetErrors();
  if (m_padstackDef != nullptr) return m_padstackDef->CheckPadItem(this, ctx, design, list, component);
  PCBPadPlace place;
  FillPadPlace(ctx, &place);
  PCBDrcError error;
  error.type = PCB_DRC_PIN_NO_PADSTACK;
  error.first.object = this;
  error.first.owner = component;
  error.second.object = this;
  error.second.owner = component;
  error.layer = m_startLayer;
  error.x = place.x;
  error.y = place.y;
  return design->GetRuleCheck().AddError(ctx != nullptr ? ctx->canvas : nullptr, list, &error) != nullptr ? 1 : 0;
}

void PCBNetTerminal::AppendTypeName(char* out, int room, PCBItem*) { AppendText(out, room, GetPinNumber()); }

// Answers an angle in degrees, not a distance: the item's rotation plus the pin's own, neither
// wrapped nor mirrored. Without a placement it is 0, whatever the pin's own angle.
double PCBNetTerminal::OffsetBy(PCBItem* item) {
  const double* placement = item != nullptr ? item->GetPlacement() : nullptr;
  if (placement == nullptr) return 0.0;
  return ComponentAngle(reinterpret_cast<const PCBItemContext*>(placement)) + m_angle;
}

// With *text null the line is allocated by malloc and the caller has to free it. Otherwise *text
// must have room for 100 bytes, and the line is cut to 99 characters and terminated. The
// coordinates are the pin's stored ones, not its board position.
int PCBNetTerminal::Describe(int, char** text) {
  if (text == nullptr) return 0;
  char number[2][64];
  std::snprintf(number[0], sizeof number[0], "%f", m_x);
  std::snprintf(number[1], sizeof number[1], "%f", m_y);
  const std::string line = std::string("PIN ") + number[0] + " " + number[1] + " " + LayerName(m_startLayer) + " " +
                           LayerName(m_endLayer);
  if (*text == nullptr) {
    *text = static_cast<char*>(std::malloc(line.size() + 1));
    if (*text == nullptr) return 0;
    std::memcpy(*text, line.c_str(), line.size() + 1);
  } else {
    const std::size_t kept = line.size() < 99 ? line.size() : 99;
    std::memcpy(*text, line.data(), kept);
    (*text)[kept] = '\0';
  }
  return 1;
}

int PCBNetTerminal::MatchDescription(const char* text, int, PCBItem** out) {
  return MatchDescribedLine(text, out, true);
}

int PCBNetTerminal::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  AnswerKindKeys(PCB_KEYS_NET_TERMINAL, m_attributes.get(), keys, count, list);
  return 0;
}

// Answers 1 when attr was filled, 2 when the property is known but the pin has no value for it,
// and 0 for other keys, a null attr or a failed copy.
int PCBNetTerminal::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  switch (attr->GetKey()) {
    case PCBKey::PINNUMBER: {
      if (m_pinNumberAttr == nullptr) return 2;
      // The copy brings over the stored attribute as a whole; Answer then replaces its marks with
      // those of a property read.
      if (m_pinNumberAttr->CopyTo(attr) != 0) return 0;
      return Answer(attr, m_pinNumberAttr->GetValue(), {PCB_MARK_VALUES_DIFFER});
    }
    case PCBKey::PIN_NETNAME: {
      // The pin does not name its net here: the design is searched for the net that holds it, and
      // a pin without one reads as an empty text.
      PCBNet* net = design != nullptr ? design->FindOwnerNet(this) : nullptr;
      const char* name = net != nullptr ? net->GetNameText() : nullptr;
      return Answer(attr, name != nullptr ? name : "", {PCB_MARK_VALUES_DIFFER});
    }
    case PCBKey::PIN_START_LAYER:
      return Answer(attr, LayerName(m_startLayer), {PCB_MARK_VALUES_DIFFER});
    case PCBKey::PIN_END_LAYER:
      return Answer(attr, LayerName(m_endLayer), {PCB_MARK_VALUES_DIFFER});
    case PCBKey::PIN_PADSTACK: {
      std::string name;
      // The resolved definition's name comes first; the name table by id serves a pin whose
      // padstack was not resolved.
      if (m_padstackDef != nullptr) {
        name = m_padstackDef->GetName();
      } else if (design != nullptr) {
        name = design->GetPadstackTable().NameOfId(m_padstack);
      }
      return Answer(attr, name, {});
    }
    case PCBKey::PIN_ERC: {
      PCBAttribute* stored = m_attributes != nullptr ? m_attributes->FindByKey(PCBKey::PIN_ERC) : nullptr;
      if (stored == nullptr) return 2;
      return Answer(attr, stored->GetValue(), {});
    }
    case PCBKey::PIN_X:
    case PCBKey::PIN_Y: {
      // The position is the one on the board, through the placement, as text in the display unit;
      // the angle property further down is the pin's own, without the component's rotation.
      const PCBPoint at = PositionIn(ctx);
      const double value = attr->GetKey() == PCBKey::PIN_X ? at.x : at.y;
      return Answer(attr, LengthText(UnitsOf(ctx), value), {PCB_MARK_LENGTH, PCB_MARK_VALUES_DIFFER});
    }
    case PCBKey::PIN_ANGLE: {
      char text[64];
      std::snprintf(text, sizeof text, "%f", m_angle);
      return Answer(attr, text, {PCB_MARK_VALUES_DIFFER});
    }
    case PCBKey::PIN_TESTPOINT: {
      const bool top = (m_state & PCB_PAD_TESTPOINT_TOP) != 0;
      const bool bottom = (m_state & PCB_PAD_TESTPOINT_BOTTOM) != 0;
      if (!top && !bottom) return 2;
      return Answer(attr, top && bottom ? "Both" : top ? "Top" : "Bottom", {});
    }
    case PCBKey::PIN_PADSTACK_CLR: {
      if (m_padstackDef == nullptr) return 2;
      std::string text = LengthText(UnitsOf(ctx), m_padstackDef->MaxClearance(design));
      // The length shown is the largest clearance of the padstack, and the suffix tells the reader
      // that not every clearance in it is that large.
      if (!m_padstackDef->HasUniformClearance()) text += " Max";
      return Answer(attr, text, {PCB_MARK_VALUES_DIFFER});
    }
    default:
      return 0;
  }
}

int PCBNetTerminal::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  // The range test relies on the pin keys being numbered in one run from PINNUMBER to
  // PIN_PADSTACK_CLR. Keys inside it without a case below change nothing in the pin; attr is only
  // marked and 1 answered.
  if (key < PCBKey::PINNUMBER || key > PCBKey::PIN_PADSTACK_CLR || key == PCBKey::PIN_TYPE) {
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
    return 0;
  }
  switch (key) {
    case PCBKey::PINNUMBER:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
      attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      break;
    case PCBKey::PIN_PADSTACK: {
      PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
      m_padstackDef = nullptr;
      if (design != nullptr) {
        // The name has to become an id before ResolvePadstack runs, since that looks the
        // definition up by id and would otherwise bring back the old padstack.
        m_padstack = design->PadstackIdByName(attr->GetValue());
        m_design = design;
      }
      ResolvePadstack(ctx);
      break;
    }
    case PCBKey::PIN_ERC: {
      const char* value = attr->GetValue();
      // Any value starting with "term", in either case, is stored as "termination", and "source"
      // is kept as typed. Any other value marks the attribute for removal.
      if (strncasecmp(value, "term", 4) == 0) {
        attr->SetValue("termination");
      } else if (strcasecmp(value, "source") != 0) {
        attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
        attr->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
      }
      break;
    }
    case PCBKey::PIN_TESTPOINT: {
      const char* value = attr->GetValue();
      // Both bits are cleared first, so switching from "Both" to "Top" drops the bottom one and an
      // unknown word leaves no test point.
      m_state &= ~static_cast<std::uint32_t>(PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM);
      if (strcasecmp(value, "Both") == 0) {
        m_state |= PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM;
      } else if (strcasecmp(value, "Top") == 0) {
        m_state |= PCB_PAD_TESTPOINT_TOP;
      } else if (strcasecmp(value, "Bottom") == 0) {
        m_state |= PCB_PAD_TESTPOINT_BOTTOM;
      }
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
      // The setting lives in the state bits, from which GetPropertyIn builds its text again, so
      // the attribute is marked for removal instead of being kept as a second copy.
      attr->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
      break;
    }
    default:
      break;
  }
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

// An edit may leave the list with a different pin number entry, so the cached pointer is taken
// from the list again; GetPinNumber reads through it.
int PCBNetTerminal::AttributeChanged(PCBAttribute* attr) {
  if (attr == nullptr || m_attributes == nullptr) return -1;
  PCBAttribute* number = m_attributes->FindByKey(PCBKey::PINNUMBER);
  if (number != nullptr) m_pinNumberAttr = number;
  return 0;
}

// The edit goes to a copy with its own attribute list, so this pin and the clones sharing its list
// stay unchanged. The caller owns the pin put in out. On failure out and count are left alone.
int PCBNetTerminal::ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) {
  if (list == nullptr || out == nullptr) return -1;
  auto copy = std::make_unique<PCBNetTerminal>();
  if (CopyInto(copy.get()) != 0) return -1;
  int applied = 0;
  for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next()) {
    applied += copy->SetAttributeIn(ctx, attr);
  }
  // Added to, not set, so a caller can total several items; it has to start the count itself.
  if (count != nullptr) *count += applied;
  *out = copy.release();
  return 0;
}

// The padstack definition supplies the shapes, placed by FillPadPlace; a pin without a definition
// adds nothing.
int PCBNetTerminal::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  if (m_padstackDef == nullptr) return 0;
  PCBPadPlace place;
  FillPadPlace(ctx, &place);
  return m_padstackDef->AddObstacles(ctx, this, place.x, place.y, place.angle, place.mirrored, layer, clearance, out);
}

int PCBNetTerminal::AddConnectionShapes(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill) {
  // Only a pin connected on this layer gets shapes joining it to the fill.
  if (m_padstackDef == nullptr || !IsConnectedOn(layer, 0)) return 0;
  PCBPadPlace place;
  FillPadPlace(ctx, &place);
  return m_padstackDef->AddConnectionShapes(ctx, this, layer, fill, place.x, place.y, place.angle, place.mirrored);
}

// The attribute's own operations: key, name, value, marks, copies, and its
// "@attribute" line in the board file.
#include "board/model/pcb_attribute.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_messages.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/footprint_text.h"
#include "board/model/layer.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/textops.h"

namespace {

// The bit of each mark kind, kinds 1..13 in order.
const std::uint32_t kMarkBits[] = {0x100, 0x200, 0x800, 0x400, 0x1000, 0x1,  0x2,
                                   0x4,   0x8,   0x10,  0x20,  0x40,   0x80};
// The thirteen bits of kMarkBits together, 0x1 to 0x1000. Clearing all marks leaves bits above
// these as they are.
constexpr std::uint32_t kAllMarks = 0x1FFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The terminating null counts as a line end, so a scan that stops here never runs past a line that
// lacks its newline.
bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The keys whose value is the rest of the line.
bool TakesRestOfLine(int key) {
  // These values may hold blanks. The value of another key ends at its first blank, so text after
  // it on the line is not read.
  return key == 0 || key == PCBKey::VALUE || key == PCBKey::TOLERANCE || key == PCBKey::TEXT;
}

}  // namespace

namespace {
// One count for the whole process. It only goes up, so a caller that kept an earlier count can
// tell by comparing that a change was noted since.
std::atomic<std::uint64_t> g_lookUpGeneration{0};
}  // namespace

std::uint64_t PCBLookUpGeneration() { return g_lookUpGeneration.load(std::memory_order_acquire); }

// The methods below that alter an attribute's key, name or value call this, but only while m_kept
// is set; a new method that alters one of them has to do the same. Changes to marks made through
// Flag alone are not counted.
void NoteLookUpChange() { g_lookUpGeneration.fetch_add(1, std::memory_order_acq_rel); }

// The order of kinds is not the order of bits: kind 3 gives 0x800, kind 4 gives 0x400 and kind 6
// gives 0x1. A kind outside 1..13 gives 0, which Flag takes as "no such mark".
std::uint32_t AttributeMarkBit(int kind) {
  if (kind < 1 || kind > 13) return 0;
  return kMarkBits[kind - 1];
}

PCBAttribute::PCBAttribute(int key) { SetKey(key); }

PCBAttribute::~PCBAttribute() { Clear(); }

// Frees everything the attribute owns and leaves it as key 0 without name, value, displays or
// marks. m_valueRoom has to fall to 0 along with m_value, because SetValue trusts it and would
// otherwise write into the freed buffer.
void PCBAttribute::Clear() {
  if (m_kept) NoteLookUpChange();
  delete m_displays;
  m_displays = nullptr;
  m_key = 0;
  std::free(m_name);
  m_name = nullptr;
  std::free(m_value);
  m_value = nullptr;
  m_valueRoom = 0;
  m_hasValue = false;
  m_marks = 0;
}

// Like Clear, but the value's buffer and its room stay, so that the next value that fits needs no
// allocation. Until then GetValue answers "" because m_hasValue is off. The marks are emptied
// before SetKey, which sets those that belong to the new key.
void PCBAttribute::Reset(int key) {
  if (m_kept) NoteLookUpChange();
  delete m_displays;
  m_displays = nullptr;
  m_key = 0;
  std::free(m_name);
  m_name = nullptr;
  m_hasValue = false;
  m_marks = 0;
  SetKey(key);
}

// A nonzero key gets exactly one of the stored-key and built-in marks, and key 0 gets neither. The
// length and component-value marks are only added here: those an earlier key brought stay until
// the marks are cleared. Value, displays and any own name are not touched.
void PCBAttribute::SetKey(int key) {
  if (m_kept) NoteLookUpChange();
  Flag(PCB_MARK_CLEAR, PCB_MARK_BUILT_IN);
  Flag(PCB_MARK_CLEAR, PCB_MARK_STORED_KEY);
  m_key = key;
  if (key == 0) return;
  if (key == PCBKey::NET_CLEARANCE || key == PCBKey::NET_TRACE_WIDTH) Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
  if (IsStoredKey(key)) {
    Flag(PCB_MARK_SET, PCB_MARK_STORED_KEY);
    if (key == PCBKey::VALUE || key == PCBKey::TOLERANCE) Flag(PCB_MARK_SET, PCB_MARK_COMPONENT_VALUE);
  } else {
    Flag(PCB_MARK_SET, PCB_MARK_BUILT_IN);
  }
}

// The own name counts only for key 0. With any other key the name comes from the key table, even
// if m_name still holds a text.
const char* PCBAttribute::GetName() const {
  if (m_key != 0) return KeyName(m_key);
  return m_name != nullptr ? m_name : "";
}

// With a nonzero key the text is ignored, an own name is dropped and the answer is 0. With key 0 a
// null text or a failed allocation answers -1 and leaves the attribute without a name.
int PCBAttribute::SetName(const char* text) {
  if (m_kept) NoteLookUpChange();
  // The text may be this attribute's own name.
  char* old = m_name;
  m_name = nullptr;
  int result = 0;
  if (m_key == 0) {
    if (text == nullptr) {
      result = -1;
    } else {
      m_name = StrDup(text);
      if (m_name == nullptr) result = -1;
    }
  }
  std::free(old);
  return result;
}

const char* PCBAttribute::GetValue() const { return m_hasValue ? m_value : ""; }

// Null takes the value away but keeps its buffer. An empty text is a value: GetValue answers "" in
// both cases, but CopyTo and UnshareDisplays carry over only a value that is there.
int PCBAttribute::SetValue(const char* text) {
  if (m_kept) NoteLookUpChange();
  if (text == nullptr) {
    m_hasValue = false;
    return 0;
  }
  // The terminator counts: "10k" needs 4 bytes, so it goes into a buffer with room for 4 or more
  // and needs a new one otherwise.
  const std::size_t size = std::strlen(text) + 1;
  if (size <= m_valueRoom) {
    // The text may be the value itself or a part of it.
    std::memmove(m_value, text, size);
    m_hasValue = true;
    return 0;
  }
  // A text that is part of the old value always fits its room and was handled above, so the old
  // buffer can be freed here. If the allocation fails, the old value is lost too and the answer is
  // -1.
  char* fresh = static_cast<char*>(std::malloc(size));
  if (fresh != nullptr) std::memcpy(fresh, text, size);
  std::free(m_value);
  m_value = fresh;
  m_valueRoom = fresh != nullptr ? size : 0;
  m_hasValue = fresh != nullptr;
  return fresh != nullptr ? 0 : -1;
}

// Makes target a deep copy with its own name, value and displays. Copying onto itself has to
// return before Clear, which would destroy the source. On -1 the target stays partly filled,
// without the marks, so callers discard it.
int PCBAttribute::CopyTo(PCBAttribute* target) const {
  if (target == nullptr) return -1;
  if (target == this) return 0;
  target->Clear();
  // The key is set directly, since the marks are copied whole at the end. It has to come before
  // SetName, which stores a name only while the key is 0.
  target->m_key = m_key;
  if (target->SetName(GetName()) != 0) return -1;
  if (m_hasValue && target->SetValue(m_value) != 0) return -1;
  if (m_displays != nullptr && m_displays->Count() > 0) {
    target->m_displays = m_displays->Copy();
    if (target->m_displays == nullptr) return -1;
  }
  target->m_marks = m_marks;
  return 0;
}

PCBAttributeDisplayList* PCBAttribute::CopyDisplayList() const {
  return m_displays != nullptr ? m_displays->Copy() : nullptr;
}

int PCBAttribute::DisplayListsDiffer(PCBAttributeDisplayList* a, PCBAttributeDisplayList* b) {
  return PCBAttributeDisplayList::Differs(a, b);
}

void PCBAttribute::PlaceDisplays(const PCBPoint* point, int swap) {
  if (m_displays != nullptr && point != nullptr) m_displays->Place(point, swap);
}

// Only the test gives a meaningful answer; setting, clearing, an unknown kind and an unknown op
// all answer 0. PCB_MARK_ALL is handled first and works with clearing alone.
int PCBAttribute::Flag(int op, int kind) {
  if (op == PCB_MARK_CLEAR && kind == PCB_MARK_ALL) {
    m_marks &= ~kAllMarks;
    return 0;
  }
  std::uint32_t bit = AttributeMarkBit(kind);
  if (bit == 0) return 0;
  switch (op) {
    case PCB_MARK_SET:
      m_marks |= bit;
      return 0;
    case PCB_MARK_CLEAR:
      m_marks &= ~bit;
      return 0;
    case PCB_MARK_TEST:
      return (m_marks & bit) ? 1 : 0;
    default:
      return 0;
  }
}

// Fills the attribute from the line in the buffer, then from the display lines after it, and
// returns the first line that is not its own, or null at the end. The buffer is reused for each
// read, so the old line is gone on return. This method itself writes *status only on trouble, so
// the caller sets it to 0 beforehand.
char* PCBAttribute::ReadLine(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr) return nullptr;

  // The keyword, then the name up to a blank or "=".
  const char* p = SkipBlanks(line);
  const char* keyword = p;
  while (!IsLineEnd(*p) && !IsBlank(*p)) ++p;
  bool haveKeyword = p > keyword;
  p = SkipBlanks(p);
  const char* nameStart = p;
  while (!IsLineEnd(*p) && !IsBlank(*p) && *p != '=') ++p;
  std::string name(nameStart, static_cast<std::size_t>(p - nameStart));
  // The keyword's spelling is not checked here, only that there is one and a name after it. A line
  // that fails is reported and passed over before Clear, so the attribute keeps what it held.
  if (!haveKeyword || name.empty()) {
    code = BOARD_MSG_ATTRIBUTE_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_ATTRIBUTE_SYNTAX, line);
    int readCode = 0;
    return file->ReadLine(line, size, &readCode);
  }

  Clear();
  // A name the key table does not know gives key 0, and the attribute then keeps the name as its
  // own.
  SetKey(KeyByName(name.c_str()));
  if (m_key == 0) SetName(name.c_str());

  p = SkipBlanks(p);
  if (*p == '=') ++p;

  std::string value;
  bool found = false;
  // The rest of the line starts right after "=", with its leading blanks: for a name without a
  // key, "foo = a b" gives " a b". For a key that takes one word, "= 0.2 mm" gives "0.2".
  if (TakesRestOfLine(m_key)) {
    const char* end = p;
    while (!IsLineEnd(*end)) ++end;
    value.assign(p, static_cast<std::size_t>(end - p));
    found = !value.empty();
  } else {
    p = SkipBlanks(p);
    const char* end = p;
    while (!IsLineEnd(*end) && !IsBlank(*end)) ++end;
    value.assign(p, static_cast<std::size_t>(end - p));
    found = !value.empty();
  }
  // An attribute with its own name may have an empty value, which is stored as "". For a known key
  // an empty value is reported and not set, but reading goes on, so that its display lines are
  // still consumed.
  if (found || m_key == 0) {
    SetValue(value.c_str());
  } else {
    code = BOARD_MSG_ATTRIBUTE_NO_VALUE;
    BoardDiagReporter().ReportInContext(BOARD_MSG_ATTRIBUTE_NO_VALUE, line);
  }
  Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);

  // The buffer takes the next line; a read error is told with this one.
  const std::string read(line);
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (next == nullptr) {
    if (readCode != 0) {
      code = readCode;
      BoardDiagReporter().ReportInContext(static_cast<UINT>(readCode), read.c_str());
    }
    return nullptr;
  }
  // Clear left m_displays null, so nothing is overwritten below. The list is handed over only if
  // it holds a display; an empty one is freed here.
  auto displays = std::make_unique<PCBAttributeDisplayList>();
  next = displays->Read(ctx, file, next, size, status);
  if (displays->Count() > 0) m_displays = displays.release();
  return next;
}

int PCBAttribute::WriteLine(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  bool hasDisplays = m_displays != nullptr && m_displays->Count() > 0;
  // A built-in attribute without displays is left out, and that counts as success. With displays
  // its line has to be written, since the display lines follow it and ReadLine attaches them to
  // the attribute read before.
  if (!hasDisplays && m_key != 0 && !Flag(PCB_MARK_TEST, PCB_MARK_STORED_KEY)) return 0;
  if (file->Printf("%s %s=%s\n", "@attribute", GetName(), GetValue()) != 0) return 1;
  return hasDisplays ? m_displays->Write(ctx, file) : 0;
}

int PCBAttribute::WriteDisplayOutputs(int, CManagedFile* file, PCBItemContext* ctx) {
  if (m_displays == nullptr) return 0;
  return m_displays->WriteKeepouts(ctx, file, GetValue());
}

PCBItem* PCBAttribute::Clone() {
  auto copy = std::make_unique<PCBAttribute>();
  if (CopyTo(copy.get()) != 0) return nullptr;
  return copy.release();
}

char* PCBAttribute::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  return ReadLine(ctx, file, line, size, status);
}

int PCBAttribute::WriteRecord(PCBItemContext* ctx, CManagedFile* file) { return WriteLine(ctx, file); }

// Answers this attribute itself when nothing has to be separated, else a new one that the caller
// owns; comparing the answer with the original tells which. Null means a copy failed, and the
// original is unchanged.
PCBAttribute* PCBAttribute::UnshareDisplays(bool shared) {
  if (!shared || m_displays == nullptr) return this;
  auto copy = std::make_unique<PCBAttribute>();
  copy->m_key = m_key;
  if (copy->SetName(GetName()) != 0) return nullptr;
  if (m_hasValue && copy->SetValue(m_value) != 0) return nullptr;
  copy->m_marks = m_marks;
  copy->m_displays = m_displays->Copy();
  // A null copy is a failure only if there were displays to copy.
  if (copy->m_displays == nullptr && m_displays->Count() > 0) return nullptr;
  return copy.release();
}

namespace {

// Puts an attribute's value into the context for one forwarded call and
// takes it out again afterwards.
class ValueInContext {
 public:
  ValueInContext(PCBItemContext* ctx, const char* value) : m_ctx(ctx) {
    if (m_ctx == nullptr) return;
    // Only the pointer goes into the context, so the attribute's value must not be changed during
    // the forwarded call. Restoring the previous pointer lets such calls nest.
    m_previous = m_ctx->valueText;
    m_ctx->valueText = value;
  }
  ~ValueInContext() {
    if (m_ctx != nullptr) m_ctx->valueText = m_previous;
  }
  ValueInContext(const ValueInContext&) = delete;
  ValueInContext& operator=(const ValueInContext&) = delete;

 private:
  PCBItemContext* m_ctx;
  const char* m_previous = nullptr;
};

// The list holds untyped pointers, so the cast goes to the display's own type first; the
// conversion to PCBItem then follows the class hierarchy.
PCBItem* DisplayAt(CPtrDListNode* node) { return static_cast<PCBAttributeDisplay*>(node->data); }

// A missing list gives no first node, so the loops below need no check of m_displays.
CPtrDListNode* FirstDisplay(PCBAttributeDisplayList* list) {
  return list != nullptr ? list->Items().GetHead() : nullptr;
}

}  // namespace

// Each display is drawn, even after one has answered 1; the result only tells whether at least one
// did.
int PCBAttribute::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  ValueInContext value(ctx, GetValue());
  int drawn = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    if (DisplayAt(node)->DrawLit(ctx, filter)) drawn = 1;
  return drawn;
}

int PCBAttribute::Redraw(PCBItemContext* ctx) {
  ValueInContext value(ctx, GetValue());
  int drawn = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    if (DisplayAt(node)->Redraw(ctx)) drawn = 1;
  return drawn;
}

void PCBAttribute::AddExtent(PCBItemContext* ctx) {
  ValueInContext value(ctx, GetValue());
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    DisplayAt(node)->AddExtent(ctx);
}

// An attribute with an empty value cannot be hit. kPCBNoDistance is both the start of the search
// and the answer when no display comes nearer.
double PCBAttribute::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (m_displays == nullptr || *GetValue() == '\0') return kPCBNoDistance;
  ValueInContext value(ctx, GetValue());
  double best = kPCBNoDistance;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    double distance = DisplayAt(node)->DistanceToPoint(ctx, point);
    if (distance < best) best = distance;
  }
  return best;
}

int PCBAttribute::PickInRect(const PCBPickFilter* filter, const PCBRect* rect) {
  int picked = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    if (DisplayAt(node)->PickInRect(filter, rect)) ++picked;
  return picked;
}

void PCBAttribute::NearestPoint(int flag, PCBPoint* point) {
  if (point == nullptr) return;
  // Each selected display is asked from the original point, because *point may already hold an
  // earlier display's answer. Without a selected display *point stays as it was.
  const PCBPoint asked = *point;
  double best = -1.0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    PCBItem* display = DisplayAt(node);
    if (!display->IsSelected()) continue;
    PCBPoint candidate = asked;
    display->NearestPoint(flag, &candidate);
    double distance = Distance(asked.x, asked.y, candidate.x, candidate.y);
    if (best < 0.0 || distance < best) {
      best = distance;
      *point = candidate;
    }
  }
}

void PCBAttribute::AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) {
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    DisplayAt(node)->AddShapes(unused, list, transform);
}

void PCBAttribute::AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) {
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    if (DisplayAt(node)->IsSelected()) DisplayAt(node)->AddShapes(unused, list, transform);
}

int PCBAttribute::Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) {
  if (transform == nullptr || out == nullptr) return -1;
  auto copy = std::make_unique<PCBAttribute>();
  if (CopyTo(copy.get()) != 0) return -1;
  // The transform goes to the copy's displays, so this attribute's stay where they are. If one
  // fails, the copy is freed and *out is not written.
  for (CPtrDListNode* node = FirstDisplay(copy->m_displays); node != nullptr; node = node->next) {
    PCBItem* moved = nullptr;
    if (DisplayAt(node)->Duplicate(flag, transform, &moved) < 0) return -1;
  }
  *out = copy.release();
  return 0;
}

void PCBAttribute::DuplicateParts(const PCBPlacement* transform, PCBItemContext*) {
  if (transform == nullptr) return;
  // A nonzero isf takes in every display, zero only the selected ones. Unlike Duplicate, this
  // works on the attribute's own displays and makes no new attribute.
  const bool all = transform->isf != 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    PCBItem* display = DisplayAt(node);
    if (all || display->IsSelected()) display->Duplicate(0, transform, nullptr);
  }
}

PCBItem* PCBAttribute::MakeEditorItem(PCBItemContext*) {
  PCBAttribute copy;
  if (CopyTo(&copy) != 0) return nullptr;
  // The two template keys are kept and every other key becomes TEXT. SetKey leaves the value and
  // the displays, so the text shows the same content; only the key, and with it the name, changes.
  const int key = m_key == PCBKey::CTN_TEMPLATE || m_key == PCBKey::REFDES_TEMPLATE ? m_key : PCBKey::TEXT;
  if (copy.GetKey() != key) copy.SetKey(key);
  // The text takes the copy as its text attribute (and its layer from the
  // first display).
  auto text = std::make_unique<PCBFootprintText>(&copy);
  if (text->GetTextAttribute() == nullptr) return nullptr;
  return text.release();
}

int PCBAttribute::IsSelected() { return m_displays != nullptr && m_displays->AnySelected() ? 1 : 0; }

void PCBAttribute::SetSelected(int on) {
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    DisplayAt(node)->SetSelected(on);
}

void PCBAttribute::ClearPicked() {
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    DisplayAt(node)->ClearPicked();
}

int PCBAttribute::SelectPicked(PCBItemContext*) {
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    PCBItem* display = DisplayAt(node);
    // This only adds to the selection: a display that was selected but not picked stays selected.
    if (display->IsPickable() && display->IsPicked()) display->SetSelected(1);
  }
  return 0;
}

int PCBAttribute::DeselectIfCurrent(PCBItemContext* ctx) {
  // The display a pick last hit is the context's hit item (the display
  // itself records it there); it loses its selection, the rest are counted.
  int selected = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    PCBItem* display = DisplayAt(node);
    // The selection is dropped before the count below, so the hit display is not counted among
    // those still selected.
    if (ctx != nullptr && ctx->hitItem == display) display->SetSelected(0);
    if (display->IsSelected()) ++selected;
  }
  return selected;
}

int PCBAttribute::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  ValueInContext value(ctx, GetValue());
  int passing = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    if (DisplayAt(node)->PassesFilterIn(ctx, filter)) ++passing;
  return passing;
}

int PCBAttribute::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  ValueInContext value(ctx, GetValue());
  int filled = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    filled += DisplayAt(node)->FillRuleShape(shape, ctx);
  return filled;
}

int PCBAttribute::CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) {
  if (*GetValue() == '\0' || m_displays == nullptr) return 0;
  ValueInContext value(ctx, GetValue());
  return m_displays->SumCheckRules(ctx, record);
}

int PCBAttribute::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  if (ctx == nullptr || ctx->design == nullptr || out == nullptr) return 0;
  const double rule = ctx->design->GetDefaultClearance();
  // A negative default clearance counts as 0: with a rule of -1 and a clearance of 0.2 the growth
  // is 0.2, with a rule of 0.3 it is 0.5.
  const double growth = (rule > 0.0 ? rule : 0.0) + clearance;
  ValueInContext value(ctx, GetValue());
  int added = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next)
    added += static_cast<PCBAttributeDisplay*>(node->data)->AddObstacles(ctx, GetValue(), layer, out, growth);
  return added;
}

int PCBAttribute::GetDisplayBounds(PCBItemContext* ctx, PCBRect* out) {
  return GetDisplayBounds(ctx, out, nullptr, nullptr);
}

int PCBAttribute::GetDisplayBounds(PCBItemContext* ctx, PCBRect* out, PCBAttributeDisplay** bottom,
                                   PCBAttributeDisplay** top) {
  if (bottom != nullptr) *bottom = nullptr;
  if (top != nullptr) *top = nullptr;
  if (out == nullptr) return 0;
  // The box starts inside out, left beyond right and bottom beyond top. It stays so when the
  // answer is 0 because no display yields a box.
  out->left = 1e6;
  out->bottom = 1e6;
  out->right = -1e6;
  out->top = -1e6;
  // A context of its own, so that the caller's extent and pick stay as
  // they are; the owner's placement and the rest come from ctx.
  PCBItemContext scratch;
  if (ctx != nullptr) scratch = *ctx;
  // The copy may carry the caller's extent; without this the result would take that in as well.
  scratch.hasExtent = 0;
  scratch.highlightOnly = 0;
  scratch.valueText = GetValue();
  PCBAttributeDisplay* lowest = nullptr;
  PCBAttributeDisplay* highest = nullptr;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next) {
    auto* display = static_cast<PCBAttributeDisplay*>(node->data);
    // Each display grows a box of its own first: only one that yields a
    // box may become the bottom or top display.
    PCBItemContext one = scratch;
    one.hasExtent = 0;
    display->AddExtent(&one);
    if (!one.hasExtent) continue;
    scratch.GrowExtentBy(one.extent);
    const int order = OrderOf(display->CurrentLayer());
    // On equal orders the first display stays. For displays on orders 3, 1, 1 and 5, the second
    // becomes the lowest and the fourth the highest; a single display becomes both.
    if (lowest == nullptr || order < OrderOf(lowest->CurrentLayer())) lowest = display;
    if (highest == nullptr || order > OrderOf(highest->CurrentLayer())) highest = display;
  }
  if (!scratch.hasExtent) return 0;
  *out = scratch.extent;
  if (bottom != nullptr) *bottom = lowest;
  if (top != nullptr) *top = highest;
  return 1;
}

// Finds one hit per call and resumes after it on the next. A search made for another attribute's
// display list answers 0 and is left untouched, so the same search can be offered to several
// attributes.
int PCBAttribute::FindNextHit(PCBItemContext* ctx, PCBDisplaySearch* search) {
  if (search == nullptr || m_displays == nullptr || search->displays != m_displays) return 0;
  search->foundOwner = this;
  // The distances are asked in a context of their own, so that the
  // caller's nearest pick is not moved by the walk.
  PCBItemContext scratch;
  if (ctx != nullptr) scratch = *ctx;
  scratch.valueText = GetValue();
  int position = 0;
  for (CPtrDListNode* node = FirstDisplay(m_displays); node != nullptr; node = node->next, ++position) {
    if (position < search->position) continue;
    // The walk shares one scratch context, so the pick an earlier display left is dropped before
    // the next is asked.
    scratch.ResetPick();
    const double distance = DisplayAt(node)->DistanceToPoint(&scratch, &search->point);
    // The first test keeps a display without a distance from counting as a hit, however large the
    // range is.
    if (distance < kPCBNoDistance && distance <= search->range) {
      // The stored position is that of the next display to ask: a hit at index 2 stores 3, so the
      // next call starts with the fourth display.
      search->position = position + 1;
      return 1;
    }
  }
  search->foundOwner = nullptr;
  return 0;
}

// attr must not be null. The marks are only added: a zero length or readOnly does not clear a mark
// that attr already has.
void FillProperty(PCBAttribute* attr, const char* value, int length, int readOnly) {
  attr->SetValue(value);
  if (length) attr->Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
  if (readOnly) attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
  attr->SetName("");
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
}

// The probe carries the key to the item, which fills in the value. An empty answer can mean no
// item, no such attribute or an empty value; callers cannot tell these apart.
std::string AttributeValueOf(PCBItem* item, PCBItemContext* ctx, int key) {
  if (item == nullptr) return std::string();
  PCBAttribute probe(key);
  if (item->GetAttributeIn(ctx, &probe) == 0) return std::string();
  // The text is copied into the returned string before the probe's destructor frees it.
  return probe.GetValue();
}

// One layer: the kind table, the flag operations, the placement check and
// the "@layer" line.
#include "board/model/layer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/layer_messages.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"

namespace {

// Capability bits of the placement check's object kinds.
constexpr std::uint32_t B(int bit) { return 1u << bit; }
// Nine bits, 0 to 8. Bit 8 is kPCBLayerMaySignal, so a row built from this mask may have its
// signal flag changed later through PCBLayer::Flag, and the other rows may not.
constexpr std::uint32_t kAll0To8 = 0x1FF;

// One row of the kind table. Row order is the contract: ApplyKindBits finds a row by kind - 1, so
// a row moved or inserted gives every later kind the wrong keyword and bits.
struct LayerKindRow {
  const char* keyword;       // the "@layer" keyword and the enumeration's name
  std::uint32_t caps;        // capability bits
  std::uint32_t state;       // state bits the class sets
};

// The twenty kinds in kind order (display texts are the string-table texts
// BOARD_TEXT_LAYER_DISPLAY_FIRST + kind - 1, default names those of
// PCBLayer::DefaultNameId).
constexpr LayerKindRow kLayerKinds[20] = {
    {"[BoardOutline]", B(0) | B(1) | B(5) | B(7), PCB_LAYER_DISPLAYED},
    {"[BoardKeepin]", B(5), PCB_LAYER_DISPLAYED},
    {"[BoundaryTop]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[AssyDrwTop]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[SMTAssyDrwTop]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[PasteMaskTop]", B(0) | B(1), PCB_LAYER_DISPLAYED},
    {"[SolderMaskTop]", B(0) | B(1), PCB_LAYER_DISPLAYED},
    {"[SilkTop]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[Top]", kAll0To8, PCB_LAYER_DISPLAYED | PCB_LAYER_SIGNAL},
    {"[Bottom]", kAll0To8, PCB_LAYER_DISPLAYED | PCB_LAYER_SIGNAL},
    {"[SilkBottom]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[SolderMaskBottom]", B(0) | B(1), PCB_LAYER_DISPLAYED},
    {"[PasteMaskBottom]", B(0) | B(1), PCB_LAYER_DISPLAYED},
    {"[SMTAssyDrwBottom]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[AssyDrwBottom]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[BoundaryBottom]", B(0) | B(1) | B(2), PCB_LAYER_DISPLAYED},
    {"[DrillSymbol]", 0, PCB_LAYER_DISPLAYED},
    {"[Ratsnest]", 0, PCB_LAYER_DISPLAYED},
    {"[DRC]", 0, PCB_LAYER_DISPLAYED},
    {"[UserLayer]", kAll0To8 & ~B(3), PCB_LAYER_USER | PCB_LAYER_DISPLAYED | PCB_LAYER_SIGNAL},
};

// Turns the row table into the two parallel arrays that PCBEnumTable wants: entry i belongs to
// kind i + 1, in both the names and the text ids.
struct KindNames {
  const char* names[20];
  UINT textIds[20];
  KindNames() {
    for (int i = 0; i < 20; ++i) {
      names[i] = kLayerKinds[i].keyword;
      textIds[i] = BOARD_TEXT_LAYER_DISPLAY_FIRST + static_cast<UINT>(i);
    }
  }
};
// kKindTable only points into these arrays, so this object has to stay alive as long as any layer
// kind is in use.
const KindNames kKindNames;
const PCBEnumTable kKindTable = {1, 20, kKindNames.names, kKindNames.textIds, BOARD_TEXT_INVALID};

// Indexed by direction value less one: 1 is "-", 2 is "h", 3 is "v". These letters are also the
// fourth character of the flag word in an "@layer" line.
const char* const kDirectionNames[3] = {"-", "h", "v"};
const UINT kDirectionTexts[3] = {BOARD_TEXT_DIRECTION_NONE, BOARD_TEXT_DIRECTION_HORZ, BOARD_TEXT_DIRECTION_VERT};
const PCBEnumTable kDirectionTable = {1, 3, kDirectionNames, kDirectionTexts, BOARD_TEXT_INVALID};

constexpr std::uint32_t kMarkBits = 0x1F;
// The state bits that PCB_LFLAG_ALL_MARKS_AND_STATES clears. PCB_LAYER_USER and PCB_LAYER_MIXED
// are left out, so a layer keeps both through that clear.
constexpr std::uint32_t kStateBits1To4 =
    PCB_LAYER_DISPLAYED | PCB_LAYER_PROTECTED | PCB_LAYER_SIGNAL | PCB_LAYER_STATE4;

// The state bit of flag kinds 6, 7, 9-12 (0 for the others).
std::uint32_t StateBitOf(int kind) {
  // A zero answer makes PCBLayer::Flag do nothing, which is how unknown kinds are ignored.
  switch (kind) {
    case PCB_LFLAG_USER: return PCB_LAYER_USER;
    case PCB_LFLAG_DISPLAYED: return PCB_LAYER_DISPLAYED;
    case PCB_LFLAG_PROTECTED: return PCB_LAYER_PROTECTED;
    case PCB_LFLAG_SIGNAL: return PCB_LAYER_SIGNAL;
    case PCB_LFLAG_MIXED: return PCB_LAYER_MIXED;
    case PCB_LFLAG_STATE4: return PCB_LAYER_STATE4;
    default: return 0;
  }
}

// A "%u" field read from the line at *position: blanks and tabs skipped,
// an optional sign, then decimal digits (a minus wraps as unsigned
// arithmetic does). *position moves past the digits only, so a field that
// runs on into other characters ("12x") ends the fields there, as a
// formatted scan does. False when no digit follows.
bool ScanUnsigned(const char* line, int* position, unsigned* out) {
  // The scan works on a copy of the pointer; *position is stored only on success, so a failed
  // field leaves the caller's place unchanged.
  const char* p = line + *position;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  unsigned value = 0;
  // Digits accumulate modulo 2^32 with no range check: "4294967296" reads as 0, and "-1" comes out
  // as 4294967295.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<unsigned>(*p - '0');
  *out = negative ? 0u - value : value;
  *position = static_cast<int>(p - line);
  return true;
}

}  // namespace

PCBLayerKind::PCBLayerKind(std::int32_t value) : PCBEnumValue(kKindTable, value) {}

PCBRouteDirection::PCBRouteDirection(std::int32_t value) : PCBEnumValue(kDirectionTable, value) {}

// An invalid kind together with a null name leaves the name empty. The capability and state bits
// are not set here; the concrete classes call ApplyKindBits from their own constructors.
PCBLayer::PCBLayer(std::int32_t kind, std::int32_t id, const char* name) : m_kind(kind), m_id(id) {
  m_kind.Validate();
  if (name != nullptr) {
    SetName(name);
  } else if (m_kind.IsValid()) {
    LoadString(nullptr, DefaultNameId(m_kind.Get()), m_name, kNameSize);
  }
}

UINT PCBLayer::DefaultNameId(std::int32_t kind) {
  // The three routing directions' texts sit between the names of kinds 15
  // and 16.
  if (kind >= 1 && kind <= 15) return BOARD_TEXT_LAYER_NAME_FIRST + static_cast<UINT>(kind - 1);
  // Kind 16 gives BOARD_TEXT_LAYER_NAME_16 itself and kind 20 the id four above it.
  if (kind >= 16 && kind <= 20) return BOARD_TEXT_LAYER_NAME_16 + static_cast<UINT>(kind - 16);
  return BOARD_TEXT_INVALID;
}

void PCBLayer::ApplyKindBits() {
  if (!m_kind.IsValid()) return;
  const LayerKindRow& row = kLayerKinds[m_kind.Get() - 1];
  // Capabilities are replaced, while the state bits on the next line are added to those already
  // set.
  m_caps = row.caps;
  m_state |= row.state;
}

void PCBLayer::SetName(const char* name) {
  if (name == nullptr) name = "";
  std::size_t length = std::strlen(name);
  if (length > kNameSize - 1) length = kNameSize - 1;
  std::memcpy(m_name, name, length);
  m_name[length] = '\0';
}

// The components are stored in full, without a range check. GetColour keeps the low eight bits of
// each, so a red of 300 is drawn as 44, yet WriteLine still writes 300.
void PCBLayer::SetColour(unsigned red, unsigned green, unsigned blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
}

std::uint32_t PCBLayer::GetColour() const {
  return (m_red & 0xFFu) | ((m_green & 0xFFu) << 8) | ((m_blue & 0xFFu) << 16);
}

int PCBLayer::Flag(int op, int kind) {
  if (op != PCB_LAYER_SET && op != PCB_LAYER_CLEAR && op != PCB_LAYER_TEST) return 0;
  if (kind >= PCB_LFLAG_MARK1 && kind <= PCB_LFLAG_MARK5) {
    // Mark kinds are one-based: kind 3 is bit 0x4.
    std::uint32_t bit = 1u << (kind - 1);
    if (op == PCB_LAYER_SET) m_marks |= bit;
    if (op == PCB_LAYER_CLEAR) m_marks &= ~bit;
    return op == PCB_LAYER_TEST ? ((m_marks & bit) ? 1 : 0) : 0;
  }
  switch (kind) {
    case PCB_LFLAG_USER:  // fixed by the class
      return op == PCB_LAYER_TEST ? ((m_state & PCB_LAYER_USER) ? 1 : 0) : 0;
    case PCB_LFLAG_SAVED_DISPLAYED:
      if (op != PCB_LAYER_TEST) return 0;
      // Looks at the newest saved state, that is, whether the layer was displayed at the last
      // PushState. With nothing saved, the current state answers.
      if (m_savedTop >= 0) return (m_saved[m_savedTop].state & PCB_LAYER_DISPLAYED) ? 1 : 0;
      return IsDisplayed();
    case PCB_LFLAG_SIGNAL:
      // Set and clear are dropped without the may-signal capability, but a test always goes on to
      // read the bit below.
      if (op != PCB_LAYER_TEST && !(m_caps & kPCBLayerMaySignal)) return 0;
      break;
    case PCB_LFLAG_ALL_MARKS:
      if (op == PCB_LAYER_CLEAR) m_marks &= ~kMarkBits;
      return 0;
    case PCB_LFLAG_ALL_MARKS_AND_STATES:
      if (op == PCB_LAYER_CLEAR) {
        m_marks &= ~kMarkBits;
        // This clears the signal bit directly, without the capability check that PCB_LFLAG_SIGNAL
        // makes.
        m_state &= ~kStateBits1To4;
      }
      return 0;
    default:
      break;
  }
  std::uint32_t bit = StateBitOf(kind);
  if (bit == 0) return 0;
  if (op == PCB_LAYER_SET) m_state |= bit;
  if (op == PCB_LAYER_CLEAR) m_state &= ~bit;
  return op == PCB_LAYER_TEST ? ((m_state & bit) ? 1 : 0) : 0;
}

int PCBLayer::PushState() {
  // m_savedTop is the index of the newest entry, -1 when empty. At 9 all ten slots are full and
  // the push is refused; a caller that ignores the 0 would later pop an older state than it
  // expects.
  if (m_savedTop + 1 >= kSavedStates) return 0;
  ++m_savedTop;
  m_saved[m_savedTop] = SavedState{m_state, m_caps, m_marks};
  return 1;
}

int PCBLayer::PopState() {
  if (m_savedTop < 0) return 0;
  const SavedState& saved = m_saved[m_savedTop];
  m_state = saved.state;
  // Capabilities come back too, so a change made to them since the push is undone together with
  // the flags.
  m_caps = saved.caps;
  m_marks = saved.marks;
  m_saved[m_savedTop] = SavedState{};
  --m_savedTop;
  return 1;
}

// The checks run from general to specific and the first that fails gives the reason, so a
// protected layer reports protection whatever the object is.
unsigned PCBLayer::PlacementRefusal(int objectKind) const {
  if (IsProtected()) return BOARD_MSG_PROTECTED_LAYER;
  // These three object kinds need a signal layer, even where the capability bit would accept them.
  bool electrical = objectKind == 4 || objectKind == 6 || objectKind == 8;
  if (!IsSignal() && electrical) return BOARD_MSG_ELECTRICAL_ON_NON_SIGNAL;
  if (IsSignal() && (objectKind == 1 || objectKind == 2)) return BOARD_MSG_GRAPHICS_ON_SIGNAL;
  // The capability bit of each object kind 1..9.
  static constexpr int kBitOfKind[10] = {-1, 0, 1, 2, 3, 5, 6, 7, 4, 7};
  // Kinds 7 and 9 share bit 7, and kind 8 uses bit 4. For example, a user layer lacks bit 3, so
  // object kind 4 is refused here even while the layer is a signal layer. Object kinds outside 1
  // to 9 skip this test.
  if (objectKind >= 1 && objectKind <= 9 && !(m_caps & (1u << kBitOfKind[objectKind])))
    return BOARD_MSG_NOT_ON_THIS_LAYER;
  return 0;
}

int PCBLayer::CheckPlacement(int objectKind, int show) const {
  unsigned refusal = PlacementRefusal(objectKind);
  if (refusal == 0) return 1;
  if (show) {
    std::string named = "  (" + std::string(m_name) + ")";
    MsgBoxWarningId(refusal, named.c_str());
  }
  return 0;
}

// A 0 means either overridden colours or a pen that already matches; in both cases the pen needs
// no change for this layer.
int PCBLayer::GetDrawStyle(const PCBLayerPenState* pen, std::uint32_t* out) const {
  if (pen == nullptr || out == nullptr || pen->coloursOverridden) return 0;
  *out = GetColour();
  return *out != pen->colour ? 1 : 0;
}

void PCBLayer::CopyTo(PCBLayer* other) const {
  if (other == nullptr || other == this) return;
  other->m_deleted = m_deleted;
  std::memcpy(other->m_name, m_name, kNameSize);
  other->m_kind = m_kind;
  other->m_direction = m_direction;
  other->m_red = m_red;
  other->m_green = m_green;
  other->m_blue = m_blue;
  other->m_state = m_state;
  other->m_caps = m_caps;
  other->m_marks = m_marks;
  other->m_savedTop = m_savedTop;
  // The whole array is copied along with m_savedTop, so the copy can pop the same states
  // independently.
  for (int i = 0; i < kSavedStates; ++i) other->m_saved[i] = m_saved[i];
  other->m_id = m_id;
  other->m_order = m_order;
  other->m_index = m_index;
  other->m_kind.Validate();
  other->m_direction.Validate();
}

int PCBLayer::Differs(const PCBLayer* other) const {
  if (other == nullptr) return 1;
  // Bits 0 to 4 only: PCB_LAYER_MIXED is not compared. Id, order, index, the deleted mark and the
  // saved states do not count as differences either.
  constexpr std::uint32_t kComparedState = 0x1F;
  if (lstrcmpi(m_name, other->m_name) != 0) return 1;
  if (m_kind.Get() != other->m_kind.Get() || m_direction.Get() != other->m_direction.Get()) return 1;
  if (m_red != other->m_red || m_green != other->m_green || m_blue != other->m_blue) return 1;
  if ((m_state ^ other->m_state) & kComparedState) return 1;
  if ((m_caps ^ other->m_caps) & kAll0To8) return 1;
  if ((m_marks ^ other->m_marks) & kMarkBits) return 1;
  return 0;
}

int PCBLayer::ReadLine(const char* line) {
  // Words are read one by one into buffers of their own size: a word
  // longer than its buffer is cut (a name to 99 characters), never
  // written past it.
  char word[kNameSize];
  char keyword[kNameSize];
  char name[kNameSize];
  char flags[kNameSize];
  int position = 0;
  GetToken(word, sizeof word, line, &position);  // "@layer"
  int fields = 0;
  if (GetToken(keyword, sizeof keyword, line, &position) > 0) ++fields;
  // Each field is read only if all before it were found, so fields also tells which buffers are
  // filled. The later ones stay uninitialised after a miss, and the count check below returns
  // before they are used.
  if (fields == 1 && GetToken(name, sizeof name, line, &position) > 0) ++fields;
  if (fields == 2 && GetToken(flags, sizeof flags, line, &position) > 0) ++fields;
  unsigned colour[3] = {0, 0, 0};
  // Blue may be missing: "@layer [Top] Top SDPh 255 0" counts five fields and gets blue 0. A
  // missing red or green ends the loop and the line is rejected.
  for (int i = 0; i < 3 && fields == 3 + i; ++i) {
    if (ScanUnsigned(line, &position, &colour[i])) ++fields;
  }
  // No member has been touched up to this point, which is what keeps a rejected line from changing
  // the layer.
  if (fields < 5) return BOARD_MSG_END_OF_LINE;

  m_kind.SetFromName(keyword);
  SetName(name);
  std::uint32_t read = 0;
  if (flags[0] == 's' || flags[0] == 'S') read |= PCB_LAYER_SIGNAL;
  // The letters count by position, and each test first makes sure the word has not ended, since
  // the bytes after its terminator are not set. "S-P-" gives signal and protected, not displayed.
  if (flags[0] != '\0' && (flags[1] == 'd' || flags[1] == 'D')) read |= PCB_LAYER_DISPLAYED;
  if (flags[0] != '\0' && flags[1] != '\0' && (flags[2] == 'p' || flags[2] == 'P')) read |= PCB_LAYER_PROTECTED;
  // Only the three bits the line carries are replaced; the user, mixed and state-4 bits stay, and
  // so do the capabilities.
  m_state = (m_state & ~(PCB_LAYER_SIGNAL | PCB_LAYER_DISPLAYED | PCB_LAYER_PROTECTED)) | read;
  char letter[2] = {0, 0};
  // Only the fourth character is taken, so "SDPv" passes "v" on as the direction name.
  if (std::strlen(flags) >= 4) letter[0] = flags[3];
  m_direction.SetFromName(letter);
  SetColour(colour[0], colour[1], colour[2]);
  return 0;
}

int PCBLayer::WriteLine(CManagedFile* file, const char* writtenName) const {
  // A null file answers 1, a failure to the caller like a write error.
  if (file == nullptr) return 1;
  char defaultName[kNameSize] = {};
  const char* name = writtenName != nullptr ? writtenName : m_name;
  if (name[0] == '\0') {
    LoadString(nullptr, DefaultNameId(m_kind.Get()), defaultName, kNameSize);
    name = defaultName;
  }
  // The direction letter follows the three flag letters without a space, forming one word such as
  // "SD-h", because ReadLine takes it from the fourth position of that word.
  return file->Printf("%s %s %s %c%c%c%s %u %u %u\n", "@layer", m_kind.Name(), name, IsSignal() ? 'S' : '-',
                      IsDisplayed() ? 'D' : '-', IsProtected() ? 'P' : '-', m_direction.Name(), m_red, m_green,
                      m_blue);
}

// The bits are applied after the base constructor has validated the kind. A new user layer starts
// with capabilities 0x1F7 and state 0xB: user, displayed and signal.
PCBUserLayer::PCBUserLayer(const char* name, std::int32_t id) : PCBLayer(PCB_KIND_USER, id, name) {
  ApplyKindBits();
}

PCBLayer* PCBUserLayer::Clone() const {
  // The null name and id 0 are placeholders that CopyTo overwrites with this layer's values. The
  // caller owns the copy.
  auto* copy = new PCBUserLayer(nullptr, 0);
  CopyTo(copy);
  return copy;
}

// The caller owns the new layer. Kind 20 falls to the default and gives null, because user layers
// are made through PCBUserLayer with a name of their own.
PCBLayer* NewFixedLayer(std::int32_t kind, std::int32_t id) {
  switch (kind) {
    case 1: return new PCBBoardOutlineLayer(id);
    case 2: return new PCBBoardKeepinLayer(id);
    case 3: return new PCBBoundaryTopLayer(id);
    case 4: return new PCBAssemblyTopLayer(id);
    case 5: return new PCBSmtAssemblyTopLayer(id);
    case 6: return new PCBPasteTopLayer(id);
    case 7: return new PCBMaskTopLayer(id);
    case 8: return new PCBSilkTopLayer(id);
    case 9: return new PCBTopLayer(id);
    case 10: return new PCBBottomLayer(id);
    case 11: return new PCBSilkBottomLayer(id);
    case 12: return new PCBMaskBottomLayer(id);
    case 13: return new PCBPasteBottomLayer(id);
    case 14: return new PCBSmtAssemblyBottomLayer(id);
    case 15: return new PCBAssemblyBottomLayer(id);
    case 16: return new PCBBoundaryBottomLayer(id);
    case 17: return new PCBDrillLayer(id);
    case 18: return new PCBRatsnestLayer(id);
    case 19: return new PCBDrcLayer(id);
    default: return nullptr;
  }
}

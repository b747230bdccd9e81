// One layer of a board's stack: its kind (one of twenty), its name, colour,
// preferred routing direction, state flags (displayed, protected, signal),
// the object kinds it accepts, five general marks and a small stack of
// saved states. The layer table (layer_table.h) creates, orders, reads and
// writes the layers; items refer to a layer by pointer or by its id.
#pragma once

#include <cstdint>

#include "board/model/enum_value.h"

class CManagedFile;
class PCBItemContext;
class PCBItemList;
class PCBNetRules;

// The twenty layer kinds (file keyword, default name, display text,
// capabilities and initial state per kind: kLayerKinds in layer.cpp).
enum PCBLayerKindValue : std::int32_t {
  PCB_KIND_INVALID = 0,
  PCB_KIND_BOARD_OUTLINE = 1,
  PCB_KIND_BOARD_KEEPIN = 2,
  PCB_KIND_BOUNDARY_TOP = 3,
  PCB_KIND_ASSY_TOP = 4,
  PCB_KIND_SMT_ASSY_TOP = 5,
  PCB_KIND_PASTE_TOP = 6,
  PCB_KIND_MASK_TOP = 7,
  PCB_KIND_SILK_TOP = 8,
  PCB_KIND_TOP = 9,
  PCB_KIND_BOTTOM = 10,
  PCB_KIND_SILK_BOTTOM = 11,
  PCB_KIND_MASK_BOTTOM = 12,
  PCB_KIND_PASTE_BOTTOM = 13,
  PCB_KIND_SMT_ASSY_BOTTOM = 14,
  PCB_KIND_ASSY_BOTTOM = 15,
  PCB_KIND_BOUNDARY_BOTTOM = 16,
  PCB_KIND_DRILL = 17,
  PCB_KIND_RATSNEST = 18,
  PCB_KIND_DRC = 19,
  PCB_KIND_USER = 20,
};

// The layer kind as an enumeration value: Name is the "@layer" keyword,
// TextId the display text.
class PCBLayerKind : public PCBEnumValue {
 public:
  explicit PCBLayerKind(std::int32_t value = 0);
};

enum PCBRouteDirectionValue : std::int32_t {
  PCB_ROUTE_ORTHOGONAL = 1,  // file letter "-"
  PCB_ROUTE_HORIZONTAL = 2,  // "h"
  PCB_ROUTE_VERTICAL = 3,    // "v"
};

class PCBRouteDirection : public PCBEnumValue {
 public:
  explicit PCBRouteDirection(std::int32_t value = PCB_ROUTE_ORTHOGONAL);
};

// Bits of the state word.
enum PCBLayerState : std::uint32_t {
  PCB_LAYER_USER = 0x1,
  PCB_LAYER_DISPLAYED = 0x2,  // letter D
  PCB_LAYER_PROTECTED = 0x4,  // letter P
  PCB_LAYER_SIGNAL = 0x8,     // letter S
  PCB_LAYER_STATE4 = 0x10,    // flag kind 12: kept, saved and compared only
  PCB_LAYER_MIXED = 0x20,     // written as a mixed plane layer
};

// Capability bits: bits 0-7 the object kinds of the placement check, bit 8
// the right to be a signal layer.
constexpr std::uint32_t kPCBLayerMaySignal = 0x100;

// Ops of PCBLayer::Flag.
enum PCBLayerFlagOp : int { PCB_LAYER_SET = 1, PCB_LAYER_CLEAR = 2, PCB_LAYER_TEST = 3 };

// Kinds of PCBLayer::Flag and PCBLayer::TestFlag.
enum PCBLayerFlagKind : int {
  PCB_LFLAG_MARK1 = 1,  // marks bits 0-4: kinds 1-5
  PCB_LFLAG_MARK5 = 5,
  PCB_LFLAG_USER = 6,
  PCB_LFLAG_DISPLAYED = 7,
  PCB_LFLAG_SAVED_DISPLAYED = 8,
  PCB_LFLAG_PROTECTED = 9,
  PCB_LFLAG_SIGNAL = 10,
  PCB_LFLAG_MIXED = 11,
  PCB_LFLAG_STATE4 = 12,
  PCB_LFLAG_ALL_MARKS = 13,
  PCB_LFLAG_ALL_MARKS_AND_STATES = 14,
};

// What a pen already draws with, for GetDrawStyle: whether the canvas
// overrides the layers' colours (highlight, print in black) and the colour
// of the selected pen (0x00BBGGRR).
struct PCBLayerPenState {
  int coloursOverridden = 0;
  std::uint32_t colour = 0;
};

class PCBLayer {
 public:
  static constexpr int kNameSize = 100;  // 99 characters and the terminator
  static constexpr int kSavedStates = 10;

  virtual ~PCBLayer() = default;
  PCBLayer(const PCBLayer&) = delete;
  PCBLayer& operator=(const PCBLayer&) = delete;

  // A new layer of the same kind class with every value of this one, the
  // id included.
  virtual PCBLayer* Clone() const = 0;

  // op 1 set, 2 clear, 3 test (answers 0 or 1) by the flag-kind table;
  // set and clear answer 0, and so does any other kind or op.
  int Flag(int op, int kind);
  int TestFlag(int kind) { return Flag(PCB_LAYER_TEST, kind); }

  // 1 when the three flag words went onto the saved-state stack, 0 (and
  // nothing changed) when ten are saved already.
  int PushState();
  // 1 when the newest saved state came back, 0 when none is saved.
  int PopState();

  // 1 when an object of the kind (1-9 as the tools pass them) may be placed
  // here; 0 when not, and with show a warning box with the reason and the
  // layer name.
  int CheckPlacement(int objectKind, int show) const;
  // The reason of a refusal (a string-table id), 0 when allowed.
  unsigned PlacementRefusal(int objectKind) const;

  // 0 (out untouched) when the pen's colours are overridden; else the
  // layer's colour into out and 1 when it differs from the pen's.
  int GetDrawStyle(const PCBLayerPenState* pen, std::uint32_t* out) const;

  // Every value into other (kind and direction validated afterwards).
  void CopyTo(PCBLayer* other) const;
  // 1 when name (without regard to case), kind, direction, colour, state
  // bits 0-4, capability bits 0-8 or marks differ.
  int Differs(const PCBLayer* other) const;

  // Reads an "@layer" line into the layer: 0, or 10258 for a line with
  // fewer than five fields (kind, name, flag word, red, green), which
  // changes nothing.
  int ReadLine(const char* line);
  // Writes the "@layer" line: 0 or the file's error. The name written is
  // writtenName when given (the layer table's name for a layer without
  // one), else the layer's name; an empty name, which no line could carry
  // back, is written as the kind's default name.
  int WriteLine(CManagedFile* file, const char* writtenName = nullptr) const;

  // The layer's block of the autorouter design file. The nets' fill area
  // on the layer decides its type: a power plane when the area times 100
  // reaches percent times the board's area (never the top or bottom
  // layer), a mixed layer (which the layer then remembers) when any net
  // has fill on it, else a signal layer with its routing direction. The
  // power and mixed blocks name the nets with fill on the layer; the mixed
  // and signal blocks carry the layer's length factor rule of rules (null:
  // none). The counter of the type written goes up by one. 0 or the file's
  // first error.
  int WriteDsnLayer(PCBItemList* nets, CManagedFile* file, PCBItemContext* ctx, double percent, double boardArea,
                    const PCBNetRules* rules, int* power, int* mixed, int* signal);
  // When the layer would be written as a power plane, adds to out every net
  // of nets with fill on it that out does not hold yet; the top and bottom
  // layers add nothing. The number of nets added.
  int CollectPlaneNets(PCBItemList* nets, PCBItemContext* ctx, double percent, double boardArea, PCBItemList* out);

  // The string-table id of a kind's default name ("Invalid" for a kind
  // outside 1..20).
  static UINT DefaultNameId(std::int32_t kind);

  // Values.
  const char* GetName() const { return m_name; }
  // Copies name, cut to 99 characters (null gives an empty name).
  void SetName(const char* name);
  std::int32_t GetKind() const { return m_kind.Get(); }
  const PCBLayerKind& Kind() const { return m_kind; }
  const char* KindKeyword() const { return m_kind.Name(); }
  const PCBRouteDirection& Direction() const { return m_direction; }
  void SetDirection(std::int32_t direction) { m_direction.Set(direction); }
  unsigned GetRed() const { return m_red; }
  unsigned GetGreen() const { return m_green; }
  unsigned GetBlue() const { return m_blue; }
  void SetColour(unsigned red, unsigned green, unsigned blue);
  // Red in bits 0-7, green 8-15, blue 16-23.
  std::uint32_t GetColour() const;
  std::uint32_t GetState() const { return m_state; }
  std::uint32_t GetCaps() const { return m_caps; }
  std::uint32_t GetMarks() const { return m_marks; }
  int IsDisplayed() const { return (m_state & PCB_LAYER_DISPLAYED) ? 1 : 0; }
  int IsSignal() const { return (m_state & PCB_LAYER_SIGNAL) ? 1 : 0; }
  int IsProtected() const { return (m_state & PCB_LAYER_PROTECTED) ? 1 : 0; }
  int IsDeleted() const { return m_deleted; }
  void SetDeleted(std::int32_t deleted) { m_deleted = deleted; }
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }
  std::int32_t GetOrder() const { return m_order; }
  void SetOrder(std::int32_t order) { m_order = order; }
  std::int32_t GetIndex() const { return m_index; }
  void SetIndex(std::int32_t index) { m_index = index; }
  int SavedStateCount() const { return m_savedTop + 1; }

 protected:
  // kind outside 1..20 becomes 0; a null name gives the kind's default
  // name from the string table.
  PCBLayer(std::int32_t kind, std::int32_t id, const char* name);
  // The kind class's capability and initial state bits.
  void ApplyKindBits();

 private:
  struct SavedState {
    std::uint32_t state = 0;
    std::uint32_t caps = 0;
    std::uint32_t marks = 0;
  };

  std::int32_t m_deleted = 0;
  char m_name[kNameSize] = {};
  PCBLayerKind m_kind;
  PCBRouteDirection m_direction;
  unsigned m_red = 128;
  unsigned m_green = 128;
  unsigned m_blue = 128;
  std::uint32_t m_state = 0;
  std::uint32_t m_caps = 0;
  std::uint32_t m_marks = 0;
  std::int32_t m_savedTop = -1;
  SavedState m_saved[kSavedStates];
  std::int32_t m_id = 0;
  std::int32_t m_order = 0;
  std::int32_t m_index = 0;
};

// 1 when the layer is there to be drawn on: not deleted and displayed
// (a null layer shows nothing).
inline int LayerShows(const PCBLayer* layer) {
  return layer != nullptr && !layer->IsDeleted() && layer->IsDisplayed() ? 1 : 0;
}

// The layer's place in the stack (-1 for a null layer).
inline int OrderOf(const PCBLayer* layer) { return layer != nullptr ? layer->GetOrder() : -1; }

// The layer's position in its table's array (-1 for a null layer): every
// rebuild of the display order refreshes it, also for a layer a file added.
inline int TableIndexOf(const PCBLayer* layer) { return layer != nullptr ? layer->GetIndex() : -1; }

// The base of the nineteen fixed kinds.
class PCBFixedLayer : public PCBLayer {
 protected:
  PCBFixedLayer(std::int32_t kind, std::int32_t id, const char* name) : PCBLayer(kind, id, name) {}
};

// One class per fixed kind (1 to 19).
template <std::int32_t K>
class PCBFixedKindLayer final : public PCBFixedLayer {
  static_assert(K >= 1 && K <= 19, "fixed layer kinds are 1 to 19");

 public:
  explicit PCBFixedKindLayer(std::int32_t id = 0, const char* name = nullptr) : PCBFixedLayer(K, id, name) {
    ApplyKindBits();
  }
  PCBLayer* Clone() const override {
    auto* copy = new PCBFixedKindLayer<K>(0, nullptr);
    CopyTo(copy);
    return copy;
  }
};

using PCBBoardOutlineLayer = PCBFixedKindLayer<PCB_KIND_BOARD_OUTLINE>;
using PCBBoardKeepinLayer = PCBFixedKindLayer<PCB_KIND_BOARD_KEEPIN>;
using PCBBoundaryTopLayer = PCBFixedKindLayer<PCB_KIND_BOUNDARY_TOP>;
using PCBAssemblyTopLayer = PCBFixedKindLayer<PCB_KIND_ASSY_TOP>;
using PCBSmtAssemblyTopLayer = PCBFixedKindLayer<PCB_KIND_SMT_ASSY_TOP>;
using PCBPasteTopLayer = PCBFixedKindLayer<PCB_KIND_PASTE_TOP>;
using PCBMaskTopLayer = PCBFixedKindLayer<PCB_KIND_MASK_TOP>;
using PCBSilkTopLayer = PCBFixedKindLayer<PCB_KIND_SILK_TOP>;
using PCBTopLayer = PCBFixedKindLayer<PCB_KIND_TOP>;
using PCBBottomLayer = PCBFixedKindLayer<PCB_KIND_BOTTOM>;
using PCBSilkBottomLayer = PCBFixedKindLayer<PCB_KIND_SILK_BOTTOM>;
using PCBMaskBottomLayer = PCBFixedKindLayer<PCB_KIND_MASK_BOTTOM>;
using PCBPasteBottomLayer = PCBFixedKindLayer<PCB_KIND_PASTE_BOTTOM>;
using PCBSmtAssemblyBottomLayer = PCBFixedKindLayer<PCB_KIND_SMT_ASSY_BOTTOM>;
using PCBAssemblyBottomLayer = PCBFixedKindLayer<PCB_KIND_ASSY_BOTTOM>;
using PCBBoundaryBottomLayer = PCBFixedKindLayer<PCB_KIND_BOUNDARY_BOTTOM>;
using PCBDrillLayer = PCBFixedKindLayer<PCB_KIND_DRILL>;
using PCBRatsnestLayer = PCBFixedKindLayer<PCB_KIND_RATSNEST>;
using PCBDrcLayer = PCBFixedKindLayer<PCB_KIND_DRC>;

// Kind 20: the copper or graphic layers a user adds.
class PCBUserLayer final : public PCBLayer {
 public:
  explicit PCBUserLayer(const char* name = nullptr, std::int32_t id = 0);
  PCBLayer* Clone() const override;
};

// A new fixed layer of the kind (1 to 19) with its default name; null for
// any other kind.
PCBLayer* NewFixedLayer(std::int32_t kind, std::int32_t id);

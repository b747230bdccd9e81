// The pad of a padstack on one layer (PCBPadShape) and a padstack's list of
// them (PCBPadShapeList). A padstack keeps one such record as its template,
// the pad every layer without its own entry takes, and a list of per-layer
// entries; the board file carries them as "template:" and "onLayer:" lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/enum_value.h"
#include "board/model/layer.h"

class PCBLayer;

// The shape of a pad.
enum PCBPadShapeKindValue : std::int32_t {
  PCB_PAD_ROUND = 1,
  PCB_PAD_OVAL = 2,
  PCB_PAD_SQUARE = 3,
  PCB_PAD_RECTANGULAR = 4,
};

// The shape as an enumerated value: file names "round", "oval", "square",
// "rectangular"; display texts "Round" .. "Rectangular" ("Invalid" for a
// value outside 1..4).
class PCBPadShapeKind : public PCBEnumValue {
 public:
  explicit PCBPadShapeKind(std::int32_t value = PCB_PAD_ROUND);
};

class PCBPadShape {
 public:
  // 99 characters and the terminator.
  static constexpr int kLayerNameSize = 100;

  // A user-layer ([UserLayer]) round pad, 0.005 wide and high, clearance
  // and spoke width 0.005, spokes at 45 degrees, no layer name.
  PCBPadShape();
  // A copy of source (the defaults when source is null).
  explicit PCBPadShape(const PCBPadShape* source);

  // Copies every field of source: 0; 1 and nothing copied when source is
  // null or its layer name is empty.
  int Assign(const PCBPadShape* source);
  // Copies every field into target (nothing for a null target).
  void CopyTo(PCBPadShape* target) const;
  std::unique_ptr<PCBPadShape> Clone() const;

  const std::string& GetLayerName() const { return m_layerName; }
  // Cut to 99 characters.
  void SetLayerName(const std::string& name);

  PCBLayerKind layerKind{PCB_KIND_USER};
  PCBPadShapeKind shape{PCB_PAD_ROUND};
  double height = 0.005;      // along y (inches)
  double width = 0.005;       // along x
  double clearance = 0.005;
  double spokeWidth = 0.005;  // the thermal-relief spokes
  double orientation = 45.0;  // the spokes' angle: 45, or 0 for spokes along the axes

 private:
  std::string m_layerName;
};

// The padstack's own name for its per-layer pad.
using PCBPadstackPad = PCBPadShape;

// An ordered list of owned pads with a cursor. Positions count from 0.
class PCBPadShapeList {
 public:
  int Count() const { return static_cast<int>(m_pads.size()); }
  // Cursor moves; each returns the pad there, or null (Next past the last
  // one leaves the cursor off the list).
  PCBPadShape* First();
  PCBPadShape* Next();
  PCBPadShape* Last();
  PCBPadShape* Current() const;
  // The pad at a position, null outside the list.
  PCBPadShape* At(int index) const;
  // Takes pad after the last one (the list owns it from now on).
  void Append(std::unique_ptr<PCBPadShape> pad);
  // Takes the pad at a position out of the list (null outside it); the
  // cursor is left off the list.
  std::unique_ptr<PCBPadShape> Remove(int index);
  void DeleteAll();
  // The position of the first pad whose layer name equals name exactly
  // (case counts); -1 when none or for a null name.
  int IndexOfLayerName(const char* name) const;
  // The position of the first pad of the layer kind; -1 when none.
  int IndexOfLayerKind(std::int32_t kind) const;
  // The pad that applies to a board layer: the pad at the cursor is tried
  // first, then the list from its start. A pad matches when its kind is not
  // [UserLayer] and equals the layer's kind, or when its layer name equals
  // the layer's without regard to case. Null for a null layer or no match.
  PCBPadShape* FindForLayer(const PCBLayer* layer) const;
  // Appends a copy of every pad to other.
  void CopyAllTo(PCBPadShapeList* other) const;

 private:
  static int Matches(const PCBPadShape& pad, const PCBLayer& layer);

  std::vector<std::unique_ptr<PCBPadShape>> m_pads;
  int m_at = -1;
};

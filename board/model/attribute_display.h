// The items that show an attribute's value on the board, and the list an
// attribute keeps them in.
//
// This header holds what the attribute itself needs of its displays: the
// display's fields, its copy, comparison and first placement, and the list
// (owning its displays) with its copy, comparison, placement and the walks
// over its "display" lines. The display's drawing, picking, text geometry
// and its own record come with the display item's file.
#pragma once

#include <cstdint>

#include "board/model/pcb_item.h"
#include "common/ptrlist.h"

class PCBAttributeDisplay : public PCBItem {
 public:
  PCBAttributeDisplay() = default;
  // A copy of every field of source.
  explicit PCBAttributeDisplay(const PCBAttributeDisplay& source) = default;
  PCBAttributeDisplay& operator=(const PCBAttributeDisplay&) = delete;
  ~PCBAttributeDisplay() override = default;

  // Takes point as the position and exchanges the two layers when swap is
  // set, only while the display is unplaced (0x10 clear) at (0, 0); then
  // marks it placed.
  void Place(const PCBPoint* point, int swap);
  // 1 when any length, the rotation, the justification, a layer, the side,
  // a flag bit, or the selected or picked state differ; else 0.
  static int Differs(PCBAttributeDisplay* a, PCBAttributeDisplay* b);

  std::uint32_t* GetFlagWord() override { return &state; }

  // Relative to the owner's placement, inches; rotation in degrees.
  double x = 0.0;
  double y = 0.0;
  double height = 0.0;
  double size = 0.0;
  double lineWidth = 0.0;
  double rotation = 0.0;
  std::int32_t justification = 3;
  // [0] for an owner on the top side, [1] for a mirrored owner.
  PCBLayer* layers[2] = {nullptr, nullptr};
  std::int32_t side = 0;
  // Bit 0 mirrored text, bit 1 kept and compared only.
  std::uint32_t flags = 0;
  // 0x10 placed, 0x800 selected, 0x1000 picked, 0x2000 pickable.
  std::uint32_t state = 0;
};

// The displays' state bit that says the display has taken its first
// position.
constexpr std::uint32_t kPCBDisplayPlaced = 0x10;

class PCBAttributeDisplayList {
 public:
  PCBAttributeDisplayList() = default;
  // Deletes every display.
  ~PCBAttributeDisplayList();
  PCBAttributeDisplayList(const PCBAttributeDisplayList&) = delete;
  PCBAttributeDisplayList& operator=(const PCBAttributeDisplayList&) = delete;

  // Appends display; the list owns it from now on.
  void Add(PCBAttributeDisplay* display);
  int Count() const { return m_items.GetCount(); }
  // The underlying list (walks forward their operations through it).
  CPtrDList& Items() { return m_items; }

  // A new list with a copy of every display; null when the list is empty or
  // a copy fails.
  PCBAttributeDisplayList* Copy();
  // 0 when both are absent or the same list; 1 when only one exists, the
  // lengths differ or two displays at the same position differ.
  static int Differs(PCBAttributeDisplayList* a, PCBAttributeDisplayList* b);
  // Place of every display.
  void Place(const PCBPoint* point, int swap);
  // 1 when some display is selected.
  int AnySelected();

  // Reads the "display" lines that begin at line: each line whose first
  // token is "display" (any case) becomes a display that reads its own
  // record; the first other line is returned for the caller. A line without
  // any token sets 10308 in *status; a display whose read sets a status is
  // deleted and reading stops there, returning the line after it.
  char* Read(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // WriteRecord of each display until one fails; that failure, else 0.
  int Write(PCBItemContext* ctx, CManagedFile* file);

 private:
  CPtrDList m_items;
};

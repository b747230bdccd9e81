// The mouse pointer shapes of the plot windows: one table for the whole
// process, made at program start and destroyed at exit; callers pass the
// shape indices below (3 while a cursor or zoom area is placed, 4 while a
// label is drawn, 13 to 21 while objects are dragged or sized). Shapes 0 to
// 2 are the system's; the others are the program's cursor resources, by
// the names in kPointerShapeNames.
#pragma once

#include "platform/window/wintypes_ui.h"

enum PointerShapeIndex {
  kPointerArrow = 0,
  kPointerWait = 1,
  kPointerIBeam = 2,
  kPointerCrosshair = 3,
  kPointerPencil = 4,
  kPointerArrowNorth = 5,
  kPointerArrowNorthEast = 6,
  kPointerArrowNorthWest = 7,
  kPointerArrowEast = 8,
  kPointerArrowSouth = 9,
  kPointerArrowSouthWest = 10,
  kPointerArrowSouthEast = 11,
  kPointerArrowWest = 12,
  kPointerMove4 = 13,
  kPointerMove4V = 14,
  kPointerMove4H = 15,
  kPointerMove4D = 16,
  kPointerSizeH = 17,
  kPointerSizeV = 18,
  kPointerSizeNESW = 19,
  kPointerSizeNWSE = 20,
  kPointerSizeAll = 21,
  kPointerConnWarn = 22,
  kPointerShapeCount = 23
};

// The resource name of each shape, null for the system shapes 0 to 2.
extern const char* const kPointerShapeNames[kPointerShapeCount];

class CursorShapeTable {
 public:
  // Loads the shapes and shows the arrow. A second table warns with string
  // 52 followed by "in cursor", and works like the first.
  CursorShapeTable();
  // Gives back the program's shapes and raises the pointer's show count
  // again as far as this table lowered it.
  ~CursorShapeTable();
  CursorShapeTable(const CursorShapeTable&) = delete;
  CursorShapeTable& operator=(const CursorShapeTable&) = delete;

  // Makes shape index current and shows it; the previous index.
  int Set(int index);
  // Shows the current shape again (after the system replaced it).
  void Restore();
  // Lower / raise the pointer's show count; the system's new count.
  int Hide();
  int Show();
  bool IsPointerShown() const { return showCount_ >= 0; }
  int Current() const { return current_; }
  int ShowCount() const { return showCount_; }
  // The shape of an index, null outside 0 .. kPointerShapeCount - 1 or
  // when it could not be loaded.
  static HCURSOR Shape(int index);
  // How many tables exist.
  static int InstanceCount();

  // The live table, null before start-up and after exit.
  static CursorShapeTable* Instance();

 private:
  int current_ = 0;
  int showCount_ = 0;
  HCURSOR currentHandle_ = nullptr;
};

// Set through the live table: the previous index, 0 when there is none.
int SetPointerShape(int index);
// The end of an hourglass: a pointer left hidden is shown again and the
// shape previous (as SetPointerShape answered it) comes back.
void PutPointerShapeBack(int previous);

// Shows the hourglass for the life of the object, then puts back the shape
// that was in force and shows the pointer again if it was left hidden.
class CWaitShape {
 public:
  CWaitShape() : m_previous(SetPointerShape(kPointerWait)) {}
  ~CWaitShape() { PutPointerShapeBack(m_previous); }
  CWaitShape(const CWaitShape&) = delete;
  CWaitShape& operator=(const CWaitShape&) = delete;

 private:
  int m_previous;
};

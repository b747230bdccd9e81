// The mouse pointer shapes of the plot windows: one table for the whole
// process, made at program start and destroyed at exit; callers pass the
// shape indices below (3 while a cursor or zoom area is placed, 4 while a
// label is drawn, 13 to 21 while objects are dragged or sized).
#pragma once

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

class CursorShapeTable {
 public:
  CursorShapeTable();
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

  // The live table, null before start-up and after exit.
  static CursorShapeTable* Instance();

 private:
  int current_ = 0;
  int showCount_ = 0;
};

// Set through the live table: the previous index, 0 when there is none.
int SetPointerShape(int index);

// A violation the design-rule check found: the one or two objects
// involved (each with the item whose name identifies it, and for a text the
// attribute holding it), the layer, the marker position and the kind of
// violation. Errors live in the design's error list, are drawn as an X on
// the rule-check layer, listed one row each, described in full, tested
// again when the minimums change, and deleted with their objects.
#pragma once

#include <cstdint>
#include <string>

#include "board/model/pcb_item.h"
#include "common/ptrlist.h"

class PCBDesign;
class PCBItemList;

// The kinds of violation (the rule check sets one).
enum PCBDrcErrorType : std::int32_t {
  PCB_DRC_SHORT = 1,
  PCB_DRC_CLEARANCE = 2,
  PCB_DRC_KEEPIN = 3,
  PCB_DRC_KEEPOUT = 4,
  PCB_DRC_TRACE_WIDTH_5 = 5,
  PCB_DRC_TRACE_WIDTH_6 = 6,
  PCB_DRC_TRACE_WIDTH = 7,
  PCB_DRC_DRILL_DIAMETER = 8,
  PCB_DRC_ANNULAR_RING = 9,
  PCB_DRC_SPOKE_WIDTH = 10,
  PCB_DRC_ZERO_DRILL = 11,
  PCB_DRC_TEXT_OVER_PIN = 12,
  PCB_DRC_REFDES_OVER_PIN = 13,
  PCB_DRC_TYPE_NAME_OVER_PIN = 14,
  PCB_DRC_PIN_NO_PADSTACK = 15,
  PCB_DRC_NO_PADSTACK = 16,
  PCB_DRC_TEXTS_TOO_CLOSE = 17,
  PCB_DRC_TYPE_COUNT = 17,
};

// What text an object is (its text kind).
enum PCBDrcTextKind : std::int32_t {
  PCB_DRC_NOT_TEXT = 0,
  PCB_DRC_TEXT_REFDES = 2,
  PCB_DRC_TEXT_TYPE_NAME = 3,
  PCB_DRC_TEXT_PLAIN = 4,
};

// One object of an error.
struct PCBDrcObject {
  PCBItem* object = nullptr;     // the item that violates (segment, pin, via, text ...)
  PCBItem* owner = nullptr;      // the item whose name identifies it (net, component ...)
  PCBAttribute* text = nullptr;  // for a text object, the attribute whose value is the text
  std::string pendingName;       // owned: a name kept until the objects are bound
  std::int32_t textKind = PCB_DRC_NOT_TEXT;
};

class PCBDrcError : public PCBItem {
 public:
  static constexpr double kHalfSize = 0.07;  // inches
  static constexpr double kPenWidth = 0.005;  // inches
  // The pick filter bit errors are drawn and picked under.
  static constexpr std::uint32_t kFilterBit = 0x20;

  PCBDrcError() = default;
  PCBDrcError(const PCBDrcError& other) = default;
  PCBDrcError& operator=(const PCBDrcError& other) = default;
  ~PCBDrcError() override = default;

  PCBDrcObject first;
  PCBDrcObject second;
  PCBLayer* layer = nullptr;
  double x = 0.0;  // the marker's centre (inches)
  double y = 0.0;
  std::int32_t active = 1;
  std::int32_t shown = 1;
  std::int32_t type = 0;
  double halfSize = kHalfSize;  // half the width of the X (inches)
  // A clearance error's measures (inches): the clearance required (the
  // larger of the two objects'), each object's own and the distance found.
  double required = 0.0;
  double firstClearance = 0.0;
  double secondClearance = 0.0;
  double actual = 0.0;

  // The X on the rule-check layer of the canvas's design, when the filter
  // (if any) has bit 5 and the layer is live and displayed: the sum of the
  // two lines' results.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  // The nearer of the two diagonals.
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  // 1 when the marker's centre lies in rect, edges included.
  int CountInRect(const PCBRect* rect) override;
  // The filter's bit 5; 1 without a filter.
  int PassesFilter(const PCBPickFilter* filter) override;
  // A clicked error joins the error selection, not the item selection, so
  // that a double click can explain it; answers 1 (handled here).
  int HandleSelect(PCBItemList* errorSelection) override;

  // Appends the full description to buffer (a text of size bytes), cut to
  // fit.
  using PCBItem::Describe;
  void Describe(PCBDesign* design, char* buffer, int size);
  // The error list's row: the short name, the layer name (for the types
  // that name one; else that buffer is left alone), x and y in display
  // units and the objects; each buffer of size bytes.
  void GetRow(char* errorName, char* layerName, char* xText, char* yText, char* objectsText, int size);
  // 1 while the violation holds under design's current minimums, 0 when it
  // has gone.
  int Recheck(PCBDesign* design);
  // A clearance error's measures from the two objects as they are now:
  // each object's rule shape on the error's layer with its clearance in
  // force, the larger as the requirement (the second only when it exceeds
  // the first by more than 1e-6) and the distance between the shapes (0
  // when they overlap). 0, with nothing written, when either object
  // cannot make its shape on that layer.
  int ComputeClearance(PCBDesign* design, double* requiredOut, double* actualOut, double* firstOut,
                       double* secondOut) const;
  // Deselects both owners, selects both objects and adds each owner to
  // selection (the view's selection list) unless it is there already.
  void SelectObjects(PCBItemList* selection);

  // The name an object goes by in the texts: "Text %s" for a text, the
  // reference designator or type name of its owner, else its owner's type
  // name for it.
  std::string ObjectName(const PCBDrcObject& which) const;
};

// Takes error off canvas's picked errors and off the board window's (a
// null canvas, or one not holding it, is passed over). Whatever deletes an
// error calls it first: the window draws its picked errors after the
// selection, and would draw a freed one.
void UnpickError(PCBCanvas* canvas, PCBDrcError* error);

// A walk over an error list (the design's CPtrDList of PCBDrcError) and
// its operations. The list owns its errors.
class DRCErrorIter {
 public:
  DRCErrorIter() = default;
  explicit DRCErrorIter(CPtrDList* list) { Attach(list); }
  DRCErrorIter& Attach(CPtrDList* list);

  PCBDrcError* First();
  PCBDrcError* Next();
  PCBDrcError* Prev();
  PCBDrcError* Last();
  PCBDrcError* Current() const;
  // Appends error (the list owns it) and moves to it.
  void Append(PCBDrcError* error);
  int Count() const;
  // Deletes every error.
  void DeleteAll();
  // Draws every error; the number drawn.
  int DrawAll(PCBCanvas* canvas);
  // 1 when error is in the list.
  int Contains(const PCBDrcError* error) const;
  // Every owner that is from becomes to.
  void ReplaceOwner(PCBItem* from, PCBItem* to);
  // Deletes every error whose first owner, second owner or first object is
  // object, each erased through view first when one is given and taken off
  // the picked errors (UnpickError): the number deleted.
  int RemoveNaming(PCBItem* object, PCBCanvas* view);

 private:
  CPtrDList* m_list = nullptr;
  CPtrDListNode* m_at = nullptr;
};

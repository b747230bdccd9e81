// The timed element tree of a digital stimulus.
//
// A STIM, BUS or CLOCK stimulus holds its behaviour over time as a tree:
// transitions (assignments, INCR BY, DECR BY) and repeat loops holding
// further elements. Times are stored relative: every child holds the end
// time of its previous sibling as its base time, a transition adds its own
// delta, and a block's children are timed from the start of the block.
// Every block's list starts with a begin marker and ends with an end marker.
//
// Evaluation (apply, step, seek, runTo and the repeat walks) and the
// editor's time queries (findAround, findNear, describeNeighbours,
// findRepeatAt, the depth walk over repeats) live in stim_eval.cpp.
#pragma once

#include "tivak/model/bus_value.h"

#include <cstdint>

// A loop that never ends lasts this long.
constexpr double INFINITE_TIME = 1e30;
// Time a root block reports after its last event.
constexpr double END_OF_TIME = 2e30;

// Two times are the same when their magnitudes differ by less than 1e-20
// or by at most 1e-12 of either magnitude.
bool sameTime(double a, double b);
// t < 1e30 and not the same time as 1e30.
bool isFiniteTime(double t);

enum ElementKind : std::int32_t {
  EK_NONE = 0,
  EK_ASSIGN = 1,
  EK_INCR = 2,
  EK_DECR = 3,
  EK_REPEAT = 4,
  EK_END = 5,
  EK_BEGIN = 6,
  EK_BODY = 7,
};

// Result codes of apply, step, nextEvent, runTo and runRepeatTo.
enum : std::int32_t {
  EV_OK = 0,
  EV_REPEATED = 1,
  EV_INCR_TO_ASSIGN = 4,
  EV_FOREVER_UNKNOWN = 8,
  EV_END = 16,
  EV_NOT_APPLICABLE = 32,
};

// Neighbour summary bits of describeNeighbours.
enum : std::uint32_t {
  NB_FIRST_IN_LOOP = 0x0001,
  NB_FIRST_IN_ROOT = 0x0002,
  NB_PREV_REPEAT = 0x0004,
  NB_PREV_NOT_BINARY = 0x0008,
  NB_OWN_DELTA = 0x0010,
  NB_NEXT_TRANSITION = 0x0020,
  NB_LAST_IN_LOOP = 0x0040,
  NB_LAST_IN_ROOT = 0x0080,
  NB_NEXT_SELECTED = 0x0100,
  NB_NEXT_INCRDECR = 0x0400,
  NB_NEXT_REPEAT = 0x0800,
  NB_PREV_SELECTED = 0x1000,
};

// describeNeighbours modes.
constexpr int NB_MODE_BOTH = 0;
constexpr int NB_MODE_BACKWARD = 1;
constexpr int NB_MODE_FORWARD = 0x40;

// flags bits of stimObject.
constexpr std::uint8_t STIM_FLAG_ABSOLUTE_TIME = 1u << 3;  // written without "+"
constexpr std::uint8_t STIM_FLAG_IN_CYCLES = 1u << 4;      // written in clock cycles
// What a copy keeps: bits 1 to 4.
constexpr std::uint8_t STIM_FLAG_COPY_MASK = 0x1E;

// editFlags bit 0: selected in the editor.
constexpr std::uint32_t EDIT_SELECTED = 1u;

class stimBlock;
class stimRepeat;
class stimTransition;

class stimObject {
 public:
  virtual ~stimObject() = default;

  // true when owner is null.
  bool isTopLevel() const { return owner == nullptr; }
  // Follows owner to the last object that has none.
  const stimObject* topOwner() const;

  stimObject* owner = nullptr;
  std::uint8_t flags = 0;  // 7 bits
};

class stimElement : public stimObject {
 public:
  explicit stimElement(ElementKind k = EK_NONE) : kind(k) {}
  ~stimElement() override = default;
  stimElement(const stimElement&) = delete;
  stimElement& operator=(const stimElement&) = delete;

  virtual double absTime() const;
  // A detached copy (base time 0, no parent, no siblings).
  virtual stimElement* clone() const;
  virtual bool hasAssignment() const { return false; }
  virtual bool beginsWithAssignment() const { return false; }
  virtual bool endsBinary() const { return false; }
  virtual double endTime() const { return baseTime; }
  virtual const stimTransition* firstTransition() const;
  // Applies the element to a running value; answers an EV_ code.
  virtual int apply(busValue& v);
  virtual bool isEmpty() const { return true; }
  virtual std::int32_t transitionCount() const { return 0; }
  virtual void setBaseTime(double t) { baseTime = t; }
  virtual void setParent(stimBlock* p) { parent = p; }
  virtual void setWidth(int n) { (void)n; }
  virtual bool beginsWithIncrDecr() const { return false; }
  virtual double startTime() const { return baseTime; }

  bool isTransition() const { return kind == EK_ASSIGN || kind == EK_INCR || kind == EK_DECR; }
  bool isRepeat() const { return kind == EK_REPEAT; }
  bool isBlock() const { return kind == EK_REPEAT || kind == EK_BODY; }
  bool isMarker() const { return kind == EK_BEGIN || kind == EK_END; }
  bool isSelected() const { return (editFlags & EDIT_SELECTED) != 0; }

  // Number of ancestors (0 for a root block).
  int nestingDepth() const;
  // absTime plus the delta of the transition firstTransition answers.
  double nextTransitionAbsTime() const;

  std::int32_t kind;
  stimElement* next = nullptr;
  stimElement* prev = nullptr;
  double baseTime = 0;
  stimBlock* parent = nullptr;
  std::uint32_t editFlags = 0;

 protected:
  // Flags, edit flags and kind of a copy.
  void copyHeaderTo(stimElement& to) const;
};

// Begin and end markers; a marker's time is its base time.
class stimMarker : public stimElement {
 public:
  explicit stimMarker(ElementKind k) : stimElement(k) {}
  stimElement* clone() const override;
  const stimTransition* firstTransition() const override;
};

// An assignment, INCR BY or DECR BY entry.
class stimTransition : public stimElement {
 public:
  // Kind 1, delta 0, value 0 in every bit of width bits.
  explicit stimTransition(int width, ElementKind k = EK_ASSIGN) : stimElement(k), value(width) {}

  stimElement* clone() const override;
  bool hasAssignment() const override { return kind == EK_ASSIGN; }
  bool beginsWithAssignment() const override { return kind == EK_ASSIGN; }
  bool endsBinary() const override;
  double endTime() const override { return baseTime + delta; }
  const stimTransition* firstTransition() const override { return this; }
  int apply(busValue& v) override;
  bool isEmpty() const override { return false; }
  std::int32_t transitionCount() const override { return 1; }
  void setWidth(int n) override;
  bool beginsWithIncrDecr() const override { return kind != EK_ASSIGN; }
  double startTime() const override { return baseTime + delta; }
  double absTime() const override;

  double delta = 0;
  busValue value;
};

// An element that owns an ordered list of children between two markers.
class stimBlock : public stimElement {
 public:
  // A cleared block of the given width (kind EK_BODY for a root).
  explicit stimBlock(int width, ElementKind k = EK_BODY);
  ~stimBlock() override;

  stimElement* clone() const override;
  bool endsBinary() const override;
  double endTime() const override { return duration(0); }
  const stimTransition* firstTransition() const override;
  bool isEmpty() const override { return transitions == 0; }
  std::int32_t transitionCount() const override { return transitions; }
  void setBaseTime(double t) override;
  void setParent(stimBlock* p) override;
  void setWidth(int n) override;
  bool beginsWithAssignment() const override;
  bool beginsWithIncrDecr() const override;
  double startTime() const override;

  virtual double absEndTime() const;
  // Links el after `after` (the tail when null; before the end marker when
  // it is the end marker); the block takes ownership.
  virtual void insert(stimElement* el, stimElement* after);
  // Detaches a child without destroying it; the caller owns it then.
  virtual void remove(stimElement* el);

  // Empties the block down to its two markers.
  void clear();
  // clear, then one assignment of 0 at delta 0.
  void reset();
  stimElement* childAfter(stimElement* el) const;
  // First non-empty child after el (after the head when el is null).
  stimElement* nonEmptyChildAfter(const stimElement* el) const;
  // Last non-empty child before el (before the tail when el is null).
  stimElement* nonEmptyChildBefore(const stimElement* el) const;
  // Length in time; n is the iteration count assumed for forever loops.
  double duration(int n) const;
  // Wraps the run between children a and b (either order) into a new loop;
  // null, and nothing changed, when either is not a child.
  stimRepeat* makeRepeat(stimElement* a, stimElement* b, double count);
  stimRepeat* wrapInRepeat(stimElement* first, stimElement* last, double count);
  // Moves r's non-empty children back in its place; r is detached and the
  // caller destroys it.
  void unwrapRepeat(stimRepeat* r);
  void updateHeight(int hint);

  // Evaluation (stim_eval.cpp).
  int step();
  int seek(double t);
  int runTo(double t);
  void findAround(double t, stimElement*& before, stimElement*& after) const;
  void findNear(double t, double tolerance, double tMin, stimTransition*& hit,
                stimTransition*& nextOut) const;
  std::uint32_t describeNeighbours(stimElement* el, double* ownDelta, double* nextDelta, int mode);
  stimRepeat* findRepeatAt(double t, int depth, int mode) const;
  void resetRepeatCursors();
  stimRepeat* nextRepeatAtDepth(int depth);

  stimElement* first = nullptr;
  stimElement* last = nullptr;
  std::int32_t transitions = 0;
  std::int32_t width;
  std::int32_t height = 1;
  stimElement* cursor = nullptr;
  busValue curValue;
  double curTime = 0;
  stimRepeat* firstRepeat = nullptr;
  stimRepeat* repeatCursor = nullptr;
  stimRepeat* nextRepeat = nullptr;
  stimRepeat* prevRepeat = nullptr;

  // Each child from `from` on takes its previous sibling's endTime as base.
  void rechainFrom(stimElement* from);

 protected:
  // seek's choice of the child to start from for time L of this frame.
  void chooseStart(double L);
  void addTransitions(std::int32_t n);
  void unlinkRepeat(stimRepeat* r);
  void enterRepeat(stimRepeat* r);
  void cloneChildrenInto(stimBlock& to) const;
  // Processes the element at cursor (step's step 2).
  int processCursor();
  int moveOn();
};

// A repeat loop: count iterations (negative: forever) of its body.
class stimRepeat : public stimBlock {
 public:
  stimRepeat(int width, double count);
  ~stimRepeat() override = default;

  stimElement* clone() const override;
  // A loop run no times assigns nothing, whatever its body holds.
  bool hasAssignment() const override { return lastAssigning != nullptr && count != 0; }
  double endTime() const override;
  int apply(busValue& v) override;
  double absEndTime() const override;
  void insert(stimElement* el, stimElement* after) override;
  void remove(stimElement* el) override;
  // The end value takes the new width too, worked out again from the
  // resized body (a sum carries differently in another width).
  void setWidth(int n) override;

  // 0 keeps the count, negative means forever.
  void setRepeatIterations(int n);
  // Absolute time of the first event after the loop.
  double spanEnd() const;

  int nextEvent(busValue& v);
  void seekStart(double t);
  int runRepeatTo(double t, busValue& v);
  void recomputeFinalValue();

  double count;
  double iteration = -1;
  stimElement* lastAssigning = nullptr;
  busValue finalValue;

 private:
  // Keeps finalValue (and those of the loops around) current after an edit.
  void bodyChanged(const stimElement* el);
  // lastAssigning and finalValue from this loop's own body.
  void recomputeOwnFinalValue();
  // Number of iterations before the one L falls in (boundaries belong to
  // the earlier iteration).
  double iterationsBefore(double L) const;
  double endFrom(double start) const;
};

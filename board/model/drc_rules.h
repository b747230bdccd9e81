// The board's rule check: the six manufacturing minimums, the engine that
// finds clearance violations, shorts and keep-in/keep-out violations
// between the items' rule shapes, and the errors' bookkeeping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CManagedFile;
class CPtrDList;
class PCBCanvas;
class PCBCheckShape;
class PCBDesign;
class PCBDrcError;
class PCBItem;
class PCBItemContext;
class PCBItemList;
class PCBLayer;
class PCBPickFilter;
struct PCBItemExtent;
struct PCBSegShape;
struct PCBPoint;
struct PCBRect;

// The six minimums (inches), in the order the rules keep them.
enum PCBDrcMinimum : int {
  PCB_MIN_COPPER_CLEARANCE = 0,
  PCB_MIN_DRILL_CLEARANCE = 1,
  PCB_MIN_TRACE_WIDTH = 2,
  PCB_MIN_ANNULAR_RING = 3,
  PCB_MIN_DRILL_DIAMETER = 4,
  PCB_MIN_SPOKE_WIDTH = 5,
  PCB_MIN_COUNT = 6,
};

class PCBDrcRules {
 public:
  // 0.006, 0.012, 0.008, 0.01, 0.01 and 0.01 inch.
  PCBDrcRules();

  // Copies the six values into out.
  void GetMinimums(double out[PCB_MIN_COUNT]) const;
  double Get(int which) const;
  // Stores the six values, a negative one as 0.
  void SetMinimums(const double values[PCB_MIN_COUNT]);

 private:
  double m_values[PCB_MIN_COUNT];
};

// One line the rule check sends to the message list: the string it is
// reported under, what follows that string, the whole text as shown, and
// the board position it jumps to when positioned is set.
struct PCBDrcLogLine {
  unsigned stringId = 0;
  std::string detail;
  std::string text;
  double x = 0.0;
  double y = 0.0;
  int positioned = 0;
};
using PCBDrcLogSink = std::function<void(const PCBDrcLogLine&)>;

// Two shapes' layer spans share a layer (a span without layers reaches
// everywhere) and their boxes, widened by the larger clearance, meet
// within 1e-6: the pre-test before any exact geometry.
bool ShapesMayMeet(const PCBCheckShape* a, const PCBCheckShape* b);

// Sends a line to the board's message list: a positioned one with its
// jump-back action (ReportAt), the others as errors without one.
void ReportDrcLogLine(const PCBDrcLogLine& line);

// The design's rule check: its minimums, the whole-board, single-item and
// on-line checks that compare the items' rule shapes pairwise and turn
// every contact or near contact into an error, the logging of the errors
// and the "*DRC" record of the board file.
class PCBRuleCheck {
 public:
  // The "DRC" command's log limit.
  static constexpr int kLogLimit = 100;

  // The minimums the errors are checked against.
  PCBDrcRules rules;
  // While set, an error added to the list is drawn at once (off until the
  // editor turns it on).
  int drawNewErrors = 0;
  // The design's edit level at the end of the last complete board check;
  // -1 when none counts.
  std::int32_t lastCheckedLevel = -1;
  // Set when the user's abort was seen during a check.
  int abortFlag = 0;
  // Asked before each outer shape of a pair; non-zero stops the check (the
  // user holds Shift down). Unset: the keyboard's Shift key itself.
  std::function<int()> abortPoll;

  // Appends a copy of prototype (objects, layer, position, flags, type and
  // half size; texts copied) to errors and, while drawNewErrors is set,
  // draws it through canvas. The copy, or null when an argument is missing.
  PCBDrcError* AddError(PCBCanvas* canvas, CPtrDList* errors, const PCBDrcError* prototype);
  // Sets design's minimums to values (negative ones as 0) and deletes every
  // error of design's list that no longer holds under them (Recheck 0):
  // the number deleted.
  int ApplyRules(PCBDesign* design, const double values[PCB_MIN_COUNT]);

  // The whole board: nothing when the design's edit level is the one last
  // checked; else the design's errors are deleted, every item's own rules
  // run and every pair of items is compared once, the new errors appended
  // to list (the design's own, or one the caller adopts). An abort keeps
  // what was found and records no level. The number of errors list holds
  // afterwards. A null argument does nothing, here and in the checks below.
  int CheckBoard(PCBDesign* design, PCBCanvas* canvas, CPtrDList* list);
  // One item's own rules, then the item against every other live item
  // that is not superseded; stops at an abort. The errors added.
  int CheckItem(PCBItem* item, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list);
  // The on-line check after an edit of item (a net or another item): only
  // while the design's environment has the on-line check on and item is not
  // superseded; its old errors of list go, then it is checked against the
  // rest. Beeps once (WarnAfterCheck) when list then holds an error. The
  // number of errors in list.
  int CheckEditedItem(PCBItem* item, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list);
  // Each item of items (not superseded) against the rest, every pair once:
  // their old errors go, each checked item stays superseded until the end
  // so that the later ones skip it. Gated and warned as CheckEditedItem.
  // The number of errors in list.
  int CheckItemList(PCBItemList* items, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list);
  // Each selected item against the whole board, every pair once; their
  // old errors (of list and of the design's) go first. Not gated by the
  // on-line option. The number of errors in list.
  int CheckSelection(PCBItemList* selection, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list);
  // Deletes every error of design whose first or second object's item
  // stands above level (the redo steps an edit dropped): how many.
  static int DiscardNewerErrors(PCBDesign* design, std::int32_t level);
  // The canvas's look at design's errors, only while the design's
  // rule-check layer is live and displayed: every active error drawn
  // through canvas (how many; with a draw context, only those that pass
  // it, each drawn straight onto the drawing open on canvas, as a printed
  // sheet draws its items); the active errors whose marker lies in area
  // appended to out (how many); the active error nearest to point below
  // 1e6 into *error with its distance (null and 1e6 when none): 1 when
  // one was found.
  static int DrawErrors(PCBDesign* design, PCBCanvas* canvas, const PCBPickFilter* context = nullptr);
  static int CollectErrorsInArea(PCBDesign* design, const PCBRect* area, PCBItemList* out);
  static int NearestError(PCBDesign* design, const PCBPoint* point, PCBDrcError** error, double* distance);
  // Every active error of design erased from canvas, each taken off the
  // canvas's picked errors, while the rule-check layer is live and
  // displayed: how many.
  static int EraseErrors(PCBDesign* design, PCBCanvas* canvas);
  // Erases and deletes every error of design's list and of canvas's picked
  // errors whose first owner, first object or second owner is item, once
  // each; a picked error naming another item stays in both lists. How many
  // were deleted.
  static int RemoveErrorsOf(PCBDesign* design, PCBCanvas* canvas, PCBItem* item);
  // Binds every pending name of design's errors to the item current at
  // level that describes the prefix of it and accepts it (one left unbound:
  // its error is erased and deleted); then an error whose items are
  // superseded or above level turns inactive (erased when shown, off the
  // picked errors), every other one is drawn, active and shown. The
  // number of active errors.
  static int RefreshErrors(PCBDesign* design, PCBCanvas* canvas, std::int32_t level);
  // Before the design drops its undo history: every active error's objects
  // become the names their items give them (an item that gives none keeps
  // its reference), the inactive errors are deleted. RefreshErrors binds
  // the names again. The number of errors deleted.
  static int UnbindErrors(PCBDesign* design, PCBCanvas* canvas);
  // The design's errors, the board checked first when the level last
  // checked is not the current one, into *out: their number.
  int GetErrorList(PCBDesign* design, PCBCanvas* canvas, CPtrDList** out);
  // Two items' shapes compared pairwise (a net's shapes go outside).
  int CheckItemPair(PCBItem* a, PCBItem* b, PCBCanvas* canvas, CPtrDList* list, PCBItemExtent* extentA,
                    PCBItemExtent* extentB);
  // Two shapes by their geometry: the errors added to list.
  int CheckShapePair(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list);

  // Errors of list whose active flag is set.
  static int CountActiveErrors(CPtrDList* list);
  // Moves every error of from to the end of design's list.
  static void AdoptErrors(PCBDesign* design, CPtrDList* from);
  // Forgets the level last checked: the next board check runs.
  void Invalidate() { lastCheckedLevel = -1; }
  // Every live item of design that is not superseded frees its cached
  // rule extent and shapes.
  static void ReleaseCachedShapes(PCBDesign* design);
  // MessageBeep(-1) when design's environment has both the on-line check
  // and its warning on: 1 when it beeped.
  static int WarnAfterCheck(PCBDesign* design);

  // The message list's lines for design's errors: first the missing
  // keep-in message (unpositioned) when the board has no signal keep-in
  // (PCBDesign::BoardKeepinExtent gives 0), then one line
  // per error walked (a repeat of the last one reported is walked but not
  // sent) for at most maxCount errors, then the stop line when more
  // remain. The number of lines sent.
  int LogErrors(PCBDesign* design, int maxCount, const PCBDrcLogSink& sink);
  // The same to the board's message list (ReportDrcLogLine), emptied
  // first, as the "DRC" command logs.
  int LogErrors(PCBDesign* design, int maxCount);

  // The six minimums in their order into out: 1; 0 for a null out.
  int GetMfgRules(double out[PCB_MIN_COUNT]) const;
  // Stores values (negative as 0) unless all six equal the current ones within 1e-6;
  // then forgets the level checked, deletes the errors of design that no longer hold
  // and every live item drops its cached extent. 1 when something changed.
  int SetMfgRules(const double values[PCB_MIN_COUNT], PCBDesign* design);
  // The "*DRC" record in line: the keyword, then drill clearance, copper
  // clearance, trace width, annular ring, drill diameter and spoke width.
  // Fewer than five numbers change nothing; a value not above 0 keeps its
  // minimum. *status 10258 for a line without a keyword, else 0. Answers
  // the file's next line (read into line, size bytes).
  char* ReadDrcRecord(CManagedFile* file, char* line, int size, int* status);
  // Reads the record from one line of text alone: 0, or 10258.
  int ReadDrcLine(const char* line);
  // "*DRC" and the six values, drill clearance first: 0, or 1 when the
  // write failed.
  int WriteDrcRecord(CManagedFile* file) const;
  // The record's line without its line end.
  std::string DrcRecordLine() const;

 private:
  int Aborted();
  int RecordError(PCBCheckShape* a, PCBCheckShape* b, int kind, PCBLayer* layer, double x, double y, double required,
                  double actual, CPtrDList* list);
  int CheckSegSeg(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list);
  int CheckSegCircle(PCBCheckShape* seg, PCBCheckShape* circle, CPtrDList* list, int segFirst);
  int CheckCircleCircle(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list);
  int CheckOutlineWith(PCBCheckShape* outline, PCBCheckShape* other, CPtrDList* list, int outlineFirst);
  int CheckOutlineOutline(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list);
  int CheckRectEdges(PCBCheckShape* rect, PCBCheckShape* other, CPtrDList* list, int rectFirst);
  // CheckItemList and CheckSelection: online set for the first.
  int CheckEach(PCBItemList* items, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list, int online);

  PCBCanvas* m_canvas = nullptr;
  PCBDesign* m_design = nullptr;
  int m_skipBox = 0;
};

// One minimum (PCB_MIN_*) of design's rule check; 0 without a design, so
// that a part drawn outside a board widens nothing.
double RuleMinimum(PCBDesign* design, int which);

// The piecewise-linear analog stimulus: an initial value at time 0 and
// points (time, value) joined by straight lines, grouped in blocks and in
// repeat loops. Point times and values are stored unscaled; the
// TIME_SCALE_FACTOR and VALUE_SCALE_FACTOR parameters scale them on the way
// out. The point-editing operations of the plot windows (handles, insert,
// delete, move) live here too, next to the list they change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tivak/model/pwl_elements.h"
#include "tivak/model/stim_analog.h"

class FileCache;
class stimLibrary;

// Texts of the PWL range scan, edit handles and statement reader.
enum : unsigned {
  PWL_MSG_INTERNAL = 8161,
  PWL_MSG_NO_POINTS = 8163,
  PWL_MSG_FEW_HANDLES = 8164,
  PWL_MSG_TIME_FACTOR_POSITIVE = 8165,
  PWL_MSG_VALUE_FACTOR_ZERO = 8166,
  PWL_MSG_TIME_FACTOR = 8011,
  PWL_MSG_VALUE_FACTOR = 8012,
  // The statement readers' syntax texts, shared with the other kinds.
  PWL_MSG_SYNTAX_FOUND = 8200,
  PWL_MSG_SYNTAX_AT = 8201,
  PWL_TEXT_MISSING_ENDREPEAT = 8130,
  PWL_TEXT_MISSING_COUNT = 8133,
  PWL_TEXT_TOO_DEEP = 8940,
  // The PWL reader's own details.
  PWL_TEXT_UNBALANCED = 8931,
  PWL_TEXT_BAD_NUMBER = 8932,
};

class stimPWL;

// One edit handle: a point the plot side may move.
struct pwlHandle {
  double time = 0;        // absolute time in its list's frame; -1: apply the value only
  double timeOffset = 0;  // start of the enclosing repeat in the top-level frame
  double value = 0;
  void* plotPoint = nullptr;  // kept by the plot side
  pwlElement* block = nullptr;
  std::int16_t slot = 0;
  std::int16_t depth = 0;
  std::int16_t nextSelected = -1;
  std::int16_t handleFlags = 0;
};

// Handle flags.
constexpr std::int16_t kHandleRelative = 0x1;  // relative time, or inside a repeat
constexpr std::int16_t kHandleText = 0x2;
constexpr std::int16_t kHandleBeforeWindow = 0x10;
constexpr std::int16_t kHandleAfterWindow = 0x20;
constexpr std::int16_t kHandleSecondAfter = 0x40;
constexpr std::int16_t kHandleLaterIteration = 0x21;
constexpr std::int16_t kHandleNoValue = 0x80;

struct pwlHandleTable {
  double windowStart = 0;
  double windowEnd = 0;
  double timeFactor = 1;
  double valueFactor = 1;
  pwlHandle* handles = nullptr;
  std::int16_t capacity = 0;
  std::int16_t used = 0;
  std::int16_t inWindowLimit = 0;
  std::int16_t inWindow = 0;
  std::int16_t firstSelected = -1;

  pwlHandleTable() = default;
  pwlHandleTable(const pwlHandleTable&) = delete;
  pwlHandleTable& operator=(const pwlHandleTable&) = delete;
  ~pwlHandleTable() { delete[] handles; }
};

class stimPWL : public stimAnalog {
 public:
  explicit stimPWL(const char* name);
  ~stimPWL() override;

  int evaluate(double t, double* value, double* next) override;
  int check(int report) override;
  double maxValue() override;
  double minValue() override;
  std::unique_ptr<stimBase> clone() const override;
  int assign(const stimBase& other) override;
  double endTime() override;
  void invalidate() override;

  // The statement: ".STIMULUS <name> PWL", the parameter lines, the initial
  // point and the element list, every line ending in CR LF. 0, or the
  // file's error.
  int write(FileCache& out);
  // The same text with plain line feeds.
  std::string statementText();

  // The statement body after ".STIMULUS <name> PWL", as the writer writes
  // it (parameter lines, points, Repeat/EndRepeat, File). firstLine is the
  // file line the body starts on, for the messages. 0 read, -1 refused (the
  // message names the line; the stimulus is left as it was).
  // report, when given, takes the reader's messages (text, line) instead
  // of the warning box.
  int readBody(const char* text, std::size_t length, int firstLine,
               const std::function<void(const std::string&, int)>& report = {});

  // The element list operations.
  static pwlElement* copySubtree(const pwlElement* list, pwlElement** last, const char* name);
  static void deleteSubtree(pwlElement* list, const char* name);
  pwlElement* removeElement(pwlElement* e);
  int appendEnd();
  int computeRange(int report);
  int scanList(pwlElement* list, double* minimum, double* maximum, double* spanStart, double* spanEnd);
  int scanBlock(pwlElement* block, double* minimum, double* maximum, double* running);
  static pwlElement* findPointAfter(pwlElement* list, double t, double* outTime, int atOrAfter,
                                    int* outSlot);
  double listEndTime(const pwlElement* list);
  static void clearStamps(pwlElement* list);

  // Point editing (times unscaled).
  pwlHandleTable* makeHandles(double windowStart, double windowEnd, int capacity);
  int collectHandles(pwlElement* list, pwlHandleTable* table, int* firstHandle, int depth);
  int applyHandles(pwlHandleTable* table, int shift);
  static int shiftFollowing(pwlElement* first, double d, int shift);
  int deletePoint(pwlElement* block, int slot);
  int insertPoint(pwlElement** hint, double v, double t, double s, double i, int* outSlot, int shift,
                  int atOrAfter);
  static int mergeBlocks(pwlElement* block);

  // Fields.
  pwlElement* elements = nullptr;
  pwlElement* lastElement = nullptr;
  pwlElement* cursorElement = nullptr;
  double spanStart = 0;
  double spanEnd = 0;
  double cursorValue = 0;
  double cursorTime = 0;
  double initialValue = 0;
  std::string initialText;
  bool hasInitialText = false;
  std::int16_t hasInitial = 1;

 private:
  int walkList(pwlElement* list, double u, double* value, double* next);
  int factors(double* ts, double* vs);
  void internalError(const char* what);
  void clearRange() {
    rangeStamp = 0;
    rangeValid_ = false;
  }
  // Without a library the stamp stays 0, so the scan's own mark decides.
  bool rangeIsCurrent() const { return rangeValid_ && rangeStamp == stimLibraryStamp(); }
  bool rangeValid_ = false;
  int lastScan_ = 1;
  void takeLastPoint(const pwlElement* e);
  void copyInitial(const stimPWL& other);
  // found: the item the reader stopped at ("found '...'"), or none for
  // the detail text what.
  void readError(int line, unsigned what, const char* found,
                 const std::function<void(const std::string&, int)>& report);
  void writeList(std::string& out, const pwlElement* list, int level);
  int collectDepth_ = 0;
};

// Reads a PWL statement from the library's reading position (just after
// the kind word) to the statement's end: the stimulus, or none when the
// text is not one the writer writes (the reader's message names the line;
// the library keeps the statement as it was).
std::unique_ptr<stimPWL> stimReadPWL(stimLibrary& library, const char* name);

// The running time of a block up to and including slot (live points only).
double pwlTimeAt(const pwlElement* block, int slot);
// Recomputes a block's end from its start and its live points.
void pwlRecomputeEnd(pwlElement* block);

// The pointer the user sees while the model works at length (a library
// search, a conversion, a preview, a choice asked during a merge): a busy
// pointer for as long as the work runs. The model only says when it is
// busy and which pointer that stretch shows; the pointer belongs to the
// editor, whose implementation (on the cursor set and the platform's
// cursor, schematic/render/cursor_set.h) drevna installs at start-up.
//
// Without an installed implementation there is no window and so no
// pointer: Begin answers token 0 and End does nothing.
#pragma once

#include <cstdint>

// Which pointer a busy stretch shows.
enum class BusyPointer : int {
  // The cursor set's hourglass: the shape before comes back at the end,
  // and a pointer left hidden is shown again.
  kHourglass,
  // The same, unless the hourglass is already the shape in force: then
  // neither end changes anything.
  kHourglassUnlessShown,
  // The platform's wait cursor: the cursor before comes back at the end.
  kSystemWait,
};

class IBusyIndicator {
 public:
  virtual ~IBusyIndicator() = default;
  // Shows the busy pointer of that kind; answers a token that End takes
  // back (what was shown before).
  virtual std::intptr_t Begin(BusyPointer pointer) = 0;
  // Puts back what was shown before the Begin of that kind that answered
  // token.
  virtual void End(BusyPointer pointer, std::intptr_t token) = 0;
};

// The answers without an editor: nothing shown.
class CNoBusyIndicator : public IBusyIndicator {
 public:
  std::intptr_t Begin(BusyPointer) override { return 0; }
  void End(BusyPointer, std::intptr_t) override {}
};

// Installs indicator (not owned; null: the default again) and answers the
// one installed before (null for the default).
IBusyIndicator* SetBusyIndicator(IBusyIndicator* indicator);
// The installed indicator, else the default: never null.
IBusyIndicator* GetBusyIndicator();

// Busy for the life of the object: begins at construction and ends at
// destruction on the indicator installed when it began. Scopes nest as
// the pointers do: each puts back what it found, so the outermost one
// ends with the pointer shown before it.
class CBusyScope {
 public:
  explicit CBusyScope(BusyPointer pointer = BusyPointer::kHourglass);
  ~CBusyScope();
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;

 private:
  IBusyIndicator* m_indicator;
  BusyPointer m_pointer;
  std::intptr_t m_token;
};

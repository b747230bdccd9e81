// The pointer the user sees while the model works at length (a library
// search, a conversion, a preview, a choice asked during a merge): the
// hourglass for as long as the work runs. The model only says when it is
// busy; the pointer belongs to the editor, whose implementation (the
// cursor set's hourglass, schematic/render/cursor_set.h) drevna installs at
// start-up.
//
// Without an installed implementation there is no window and so no
// pointer: Begin answers token 0 and End does nothing.
#pragma once

class IBusyIndicator {
 public:
  virtual ~IBusyIndicator() = default;
  // Shows the busy pointer; answers a token that End takes back (what was
  // shown before).
  virtual int Begin() = 0;
  // Puts back what was shown before the Begin that answered token.
  virtual void End(int token) = 0;
};

// The answers without an editor: nothing shown.
class CNoBusyIndicator : public IBusyIndicator {
 public:
  int Begin() override { return 0; }
  void End(int) override {}
};

// Installs indicator (not owned; null: the default again) and answers the
// one installed before (null for the default).
IBusyIndicator* SetBusyIndicator(IBusyIndicator* indicator);
// The installed indicator, else the default: never null.
IBusyIndicator* GetBusyIndicator();

// Busy for the life of the object. Scopes nest: only the outermost one
// begins and ends the indicator (the one installed when it began).
class CBusyScope {
 public:
  CBusyScope();
  ~CBusyScope();
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;
};

// The wait pointer while a menu command works: shown when the guard is
// made, and the shape in use before comes back when it goes, however the
// command ends.
#pragma once

#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"

class WaitPointer {
 public:
  WaitPointer() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitPointer() { SetCursor(previous_); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;

 private:
  HCURSOR previous_;
};

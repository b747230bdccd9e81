// Warning box of the common services; the box itself comes with the window layer.
#pragma once

#include "platform/kernel/wintypes.h"

// A task-modal warning box without owner or beep: the string-table text of
// textId (0 for none) followed by path when given. Until the window layer
// exists nobody can answer it, so it is written to standard error as
// "Warning: <text>".
void MsgBoxWarningId(UINT textId, const char* path);

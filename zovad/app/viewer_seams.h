// What the trace commands call of viewer parts that come later: each is a
// fixed answer until its part replaces it here.
#pragma once

// Saves the current display as "LAST SESSION" of the viewer's settings
// file: 1 nothing to save, 0 saved, -2 a write failed. The displays come
// with the settings files; until then the answer is 1.
int LastSessionSave();

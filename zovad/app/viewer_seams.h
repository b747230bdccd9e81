// What the trace commands call of viewer parts that come later: each is a
// fixed answer until its part replaces it here.
#pragma once

// Switches auto-update off. The update timer and the status line come with
// the viewer's frame; until then the current window stops counting its data
// as limited (dataLimited 0).
void AutoUpdateStop();

// One copy of a program per desktop. A starting copy registers its window
// message and sends it to every top-level window; the running copy's main
// frame answers with the message's own number (and comes forward). Each
// window is given a bounded time to answer, so that a program of the
// desktop that has stopped taking messages delays the start by that bound
// and no more.
#pragma once

#include "platform/kernel/wintypes.h"

// The longest one window may take to answer the probe, in milliseconds.
constexpr UINT kRunningCopyProbeMs = 2000;

// 1 when a top-level window answered message with the message's own
// number (the search stops there); 0 when none did.
int FindRunningCopy(UINT message, UINT timeoutMs = kRunningCopyProbeMs);

// The events command of kstv-stimtool: a digital stimulus's changes.
#pragma once

class stimBase;

// Prints "time value" (value in binary, most significant bit first) for
// the value at time 0 and every change up to end, in time order: 0, or 1
// when the stimulus is not digital or output failed.
int PrintEvents(stimBase& stimulus, double end, const char* program);

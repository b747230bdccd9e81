// Metrics of the digital rows: the row height (the device's character
// height) and half a row, set from the current device, and the device y of
// a digital trace's row.
#pragma once

struct DigitalArea;

// The row height and half row ((row height + 1) / 2) in device units.
int DigitalRowHeight();
int DigitalHalfRow();
// Sets the row metrics from the current device; Init also clears the mode
// the waveform drawing keeps between calls.
void DigitalRowMetricsInit();
void DigitalRowMetricsUpdate();
// The drawing mode of the waveform drawing (cleared by Init).
int& DigitalDrawMode();

// Device y of the centre of trace traceIndex's first row: -1 when the trace
// lies above the visible rows, 1 when the index is past the last trace or
// the row lies below the lower row limit, else 0.
int DigitalTraceY(const DigitalArea& area, int traceIndex, int* y);

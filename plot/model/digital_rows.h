// Metrics of the digital rows: the row height (the device's character
// height) and half a row, set from the current device; where the rows of
// the digital traces lie in device y (and which row lies under a device
// y), the row numbers of the traces, and the device x of a time on a
// plot's x axis.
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
// Device y of the centre of row k of trace traceIndex: -1 when that row
// lies above the top row, 1 when it lies below the lower row limit or the
// index is past the last trace, else 0.
int DigitalRowY(const DigitalArea& area, int traceIndex, int k, int* y);
// The device y span of the shown rows of trace traceIndex: *upperY the
// centre of its first shown row, *lowerY the bottom edge of its last shown
// row (a row hangs from its centre y down by a row height less one). -1
// when the trace lies above the shown rows, 1 when below them or past the
// last trace, else 0.
int DigitalTraceSpan(const DigitalArea& area, int traceIndex, int* upperY, int* lowerY);
// The trace and its row under device y: 0 found, -1 above the rows, 1
// below them or no trace there.
int DigitalAreaRowAt(const DigitalArea& area, int y, int* traceIndex, int* rowInTrace);
// Trace i of plot plotIndex's digital part gets row i; totalRows becomes
// the number of traces.
void DigitalAreaRenumber(int plotIndex);
// Device x of time x on the x axis of plot plotIndex, rounded to the
// nearest unit (also into *deviceX): logarithmic axes map the logarithm of
// the magnitude (x <= 0 far to the left), an axis with equal ends maps
// every x to its start.
int DigitalXToDevice(int plotIndex, double x, int* deviceX);

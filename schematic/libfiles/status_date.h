// The date text of the status lines that the schematic's design records
// and the board's change-order status line write: both programs read the
// other's, so they share one form.
#pragma once

#include <ctime>

// The local time of t as "yy:mm:dd:hh:mm:ss" with the C library's
// broken-down year (since 1900) and month (from 0) as they stand; all six
// 0 when t has no local time. Cut to fit size (with its end) in out.
void FormatStatusDate(std::time_t t, char* out, int size);

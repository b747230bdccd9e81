// The viewer's command-line usage text, shown when its options cannot be
// read at start-up (it names the read-in buffer options /BN and /BS of the
// data-file layer).
#pragma once

// Appends the usage text to the plot engine's message buffer and shows the
// buffer in one information box; answers the box's result.
int UsageTextShow();

// The shared library's own translation unit: the library is the whole of
// kstv_ravemund, of which the version script (exports.map) lets the host
// see CheckPointDialog alone.
#include "orvath/ravemund/checkpoint_dialog.h"

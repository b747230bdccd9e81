// String-table ids of the device kinds' extraction messages
// (parts/kinds/kinds.kres).
#pragma once

// kTextSpecValueCount (12071), a curve's named values not the step's, is the
// spec curves' own (parts/model/spec.h, spec_curves.kres): their reader shows
// it too.
#include "parts/model/spec.h"

constexpr unsigned kTextNoSpecLabel = 12070;    // no curve of a step's label
constexpr unsigned kTextZzBelowRs = 12072;      // breakdown impedance not above RS
constexpr unsigned kTextIoMinNotPositive = 12066; // regulator minimum load current not above 0

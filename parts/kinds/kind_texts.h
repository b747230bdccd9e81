// String-table ids of the device kinds' extraction messages
// (parts/kinds/kinds.kres).
#pragma once

// kTextSpecValueCount (12071), a curve's named values not the step's, is the
// data-sheet curves' own (parts/model/spec.h, spec_curves.kres): their reader shows
// it too.
#include "parts/model/spec.h"

constexpr unsigned kTextNoSpecLabel = 12070;    // no curve of a step's label
constexpr unsigned kTextZzBelowRs = 12072;      // breakdown impedance not above RS
constexpr unsigned kTextIoMinNotPositive = 12066; // regulator minimum load current not above 0
constexpr unsigned kTextTauOutOfRange = 12239;     // IGBT lifetime solver started outside 0..10 s
constexpr unsigned kTextTauNoRoot = 12240;         // IGBT lifetime scan found no root
constexpr unsigned kTextIterationLimit = 12242;    // IGBT on-state iteration did not settle
constexpr unsigned kTextGateChargeVceReset = 12096;  // IGBT gate charge: on voltage above the supply
constexpr unsigned kTextGateChargeDefault = 12097;   // IGBT gate charge: no plateau found
constexpr unsigned kTextOpampBiasCurrent = 12093;    // amplifier input bias current not above |Ibos|/2
constexpr unsigned kTextOpampSupplyPower = 12094;    // amplifier Pd not above the input stage's share
constexpr unsigned kTextOpampOutputResistance = 12095; // amplifier Ro-dc not above Ro-ac

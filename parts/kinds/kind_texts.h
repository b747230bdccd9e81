// String-table ids of the device kinds' extraction messages
// (parts/kinds/kinds.kres).
#pragma once

constexpr unsigned kTextNoSpecLabel = 12070;    // no curve of a step's label
constexpr unsigned kTextSpecValueCount = 12071; // a curve's named values are not the step's
constexpr unsigned kTextZzBelowRs = 12072;      // breakdown impedance not above RS
constexpr unsigned kTextIoMinNotPositive = 12066; // regulator minimum load current not above 0
constexpr unsigned kTextTauOutOfRange = 12239;     // IGBT lifetime solver started outside 0..10 s
constexpr unsigned kTextTauNoRoot = 12240;         // IGBT lifetime scan found no root
constexpr unsigned kTextIterationLimit = 12242;    // IGBT on-state iteration did not settle
constexpr unsigned kTextGateChargeVceReset = 12104;  // IGBT gate charge: on voltage above the supply
constexpr unsigned kTextGateChargeDefault = 12105;   // IGBT gate charge: no plateau found

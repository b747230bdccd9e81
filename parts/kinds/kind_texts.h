// String-table ids of the device kinds' extraction messages
// (parts/kinds/kinds.kres).
#pragma once

constexpr unsigned kTextNoSpecLabel = 12070;    // no curve of a step's label
constexpr unsigned kTextSpecValueCount = 12071; // a curve's named values are not the step's
constexpr unsigned kTextZzBelowRs = 12072;      // breakdown impedance not above RS
constexpr unsigned kTextIoMinNotPositive = 12066; // regulator minimum load current not above 0
constexpr unsigned kTextOpampBiasCurrent = 12093;    // amplifier input bias current not above |Ibos|/2
constexpr unsigned kTextOpampSupplyPower = 12094;    // amplifier Pd not above the input stage's share
constexpr unsigned kTextOpampOutputResistance = 12095; // amplifier Ro-dc not above Ro-ac

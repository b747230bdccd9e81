// The coupling of inductors (letter K): its row operations in the device
// table, and the inductor phase of the load. A K of transmission lines is
// the coupled lines' own (devices/coupled_lines.h); a K that names a core
// model is loaded by the core (devices/magnetic_core.h).
#pragma once

struct DeviceRec;

// Second pass: the entries between the branches of every pair of its
// inductors (a K on a core: the core's own). 1, or 0 out of memory.
int CouplingReserve2(DeviceRec* device);
// The two cells of every inductor pair: 1, or 0 on failure.
int CouplingFetchCells(DeviceRec* device);
// A K on a core: the core's load (1 when not converged). A plain K: nothing
// here, its mutual terms are written by LoadInductorBranches.
int CouplingLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// -j omega k sqrt(La Lb) between every pair (a core couples with k = 1).
void CouplingAcLoad(DeviceRec* device, double omega);

// After every device's load: at transient points the mutual fluxes of the
// plain couplings, then every inductor's branch equation, then the mutual
// stamps of every coupling.
void LoadInductorBranches(int analysisType, int iterMode);

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 1 (reported)
// when the coupling lies outside -1..1.
int CouplingSubstCells(DeviceRec* device);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void CouplingSummary();

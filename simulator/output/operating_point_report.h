// Operating point information report.
//
// After a bias point (the bias point analysis, the transient's initial
// point, a transient time listing) the listing gets, for every kind of
// nonlinear device and controlled source present, tables of each device's
// currents, voltages, small-signal values and capacitances. The report only
// reads the solution and what each device kept at its last load.
#pragma once

// The whole "OPERATING POINT INFORMATION" section; its time is added to the
// run's OUTPUT time.
void PrintOpInfo();

// The device tables of a transient time listing (.SAVEBIAS TIME request) at
// an accepted time point, under the page title the listing has written.
void PrintOpInfoAtTimePoint();

// Block heads: the NAME row (and the MODEL row when modelNames is not
// null); sets the block's number of digits (2 with model names, 3 without).
void OpInfoHeads(int count, const int* widths, const char* const* names, const char* const* modelNames);

// One value row of the block, in the digits the last OpInfoHeads chose.
void OpInfoRow(const char* label, int count, const int* widths, const double* values);

// Column width of a device: 12 characters per started 12 beyond the first 10
// of the longer of device and model name (device name alone when model is
// null).
int OpInfoColumnWidth(const char* name, const char* model);

// The printers of the kinds, each writing nothing when its list is empty.
void OpInfoControlledE();
void OpInfoControlledF();
void OpInfoControlledG();
void OpInfoControlledH();
void OpInfoDiodes();
void OpInfoBipolars();
void OpInfoIgbts();
void OpInfoJfets();
void OpInfoMosfets();
void OpInfoGasfets();
void OpInfoVSwitches();
void OpInfoISwitches();

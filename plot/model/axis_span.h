// World values of a device interval on an axis, held inside the axis's
// full range (the extent of all its data) with the interval's width kept:
// what the scroll bars pan with. Pure computation on the axis fields.
#pragma once

class PlotAxis;

// World values low (at deviceStart) and high (at deviceEnd). An end within
// one device unit of a full-range end takes that end's exact value; an
// interval reaching before the first full end (in the axis direction) is
// shifted to start there, one reaching beyond the second end to stop there,
// at the interval's integer device width.
void AxisDeviceSpanToWorld(const PlotAxis& axis, double deviceStart, double deviceEnd, double* low, double* high);

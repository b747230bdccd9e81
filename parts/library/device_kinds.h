// The device kinds the model editor builds: each kind registers the builder
// of its part (a new device of that kind, name as given, N or P type), and
// the device manager builds parts by kind code through this one list.
#pragma once

#include <string>

class device;

using deviceBuilder = device* (*)(const char* name, int polarity);

// A later registration of the same kind replaces the earlier one.
void registerDeviceKind(int kind, deviceBuilder build);
// The builder of a kind, null when no kind of that code is registered.
deviceBuilder findDeviceKind(int kind);

// The kinds this program builds (all ten) registered.
void registerPartsKinds();

// The letter a part name of the kind begins with when its own does not
// begin with a letter (D diode, Q bipolar, J JFET, M MOSFET, K core, Z
// IGBT); 0 for the macromodels and unknown kinds.
char kindLetter(int kind);
// The name upper-cased, with the kind's letter put in front when it does
// not begin with a letter ("1n4148" as a diode: "D1N4148").
std::string nameForKind(const char* name, int kind);

// Analog/digital interfaces.
//
// A node that both analog devices and digital devices use is split after
// reading: each digital input or output pin on it moves to a digital node of
// its own, and an interface subcircuit instance (X$<node>_AtoD<n>,
// X$<node>_DtoA<n>) joins that digital node to the analog node. Transfer
// gates on such a node are replaced by an analog model instance
// (X$<gate>_BTG_MDL), and every digital power supply subcircuit named by the
// I/O models gets one instance. The instances are written into the
// subcircuit expansion file and read back as circuit text.
#pragma once

#include <cstdio>

struct STEntry;
struct DigDevice;
struct DigRing;
struct DigOutPin;

// Makes every interface of the circuit: transfer-gate passes until nothing
// is written, then interface passes until nothing is written; then forgets
// the power list. Called by the circuit checks after reading.
void DigIfaceRun();
// One pass over the mixed nodes (transfer-gate replacement when `btg` is
// set); the number of instances written and read back.
int DigIfacePass(int btg);
// The instances of one mixed node (analog entry, digital entry) written to
// `out`; the count written.
int DigBtgReplace(STEntry* analog, STEntry* digital, FILE* out);
int DigIfaceNode(STEntry* analog, STEntry* digital, FILE* out);
// Position of a pin in its device's node list (inputs, outputs, bidirectional
// pins); -1 when the pin is not one of its owner's.
int DigPinIndex(const DigRing* pin);
// Unlinks a digital device from the device list and frees it with its pin
// arrays (its pins must already have left their nodes).
void DigDevRemove(DigDevice* device);
// The interface level (1..4) an output pin got with its D/A interface; 0
// when it has none.
int DigOutPinIoLevel(const DigOutPin* pin);
// Forgets the per-circuit interface records (power list, pin levels).
void DigIfaceReset();

// Digital element node table.
//
// With the option NODE the listing shows, after the element summary, every
// digital node with the device pins on it ("DIGITAL ELEMENT NODE TABLE").
// Pins are named from their primitive's pin groups by DigPinName
// (digital/primitives.h), the one routine the messages use as well.
#pragma once

// Writes the table (nothing, not even the title, when the circuit has no
// digital nodes). 0; a pin its device does not list ends the table with the
// error "Net %s unexpectedly not found in device %s" (still 0: the run goes
// on).
int DigNodeTable();

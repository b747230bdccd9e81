// Kavro devices and test-vector pins (the KAVRO line itself
// continues here from the U-line reader).
//
// A KAVRO device stands for a programmable-logic design in a Kavro
// synthesis database. The reader writes a small netlist that instantiates a
// subcircuit named after the database, has the outside translator append
// the translated logic to it, and reads the file in as an include file.
// `.KAVRO_TV` statements name the pins whose values form test vectors; after
// reading they are tied to the pins of the translated devices and their
// nodes are requested in the waveform data file.
#pragma once

#include <string>
#include <vector>

struct DigDevice;
struct DigInPin;
struct DigOutPin;

// Attachment word 0 of a KAVRO device.
struct KavroDbRecord {
  char* database;        // database name as written (pooled)
  void* kept;            // kept for the engine
  double sampleWindow;   // TESTVECTOR value; -1 when not given
};

enum : unsigned char { kKavroPinInput = 1, kKavroPinOutput = 2, kKavroPinTristate = 3 };
constexpr int kKavroDevices = 20;

struct KavroTvPin {
  KavroTvPin* link;
  unsigned char type;    // kKavroPin*
  char* node;            // prefixed node name
  char* enableNode;      // prefixed enable node name (TRISTATE only)
  char* device;          // prefixed device name
  char* database;
  DigInPin* inPin;       // filled by KavroTvCheck
  DigOutPin* outPin;
  DigInPin* enablePin;
};

// Heads of the 20 pin lists (index 0 = device number 1), newest first.
struct KavroTvState {
  KavroTvPin* lists[kKavroDevices] = {};
};
extern KavroTvState gKavroTv;

// The rest of a KAVRO line after its nodes (called by DigDevRead).
void KavroDevRead(DigDevice* device);
// .KAVRO_TV statement (the dot command is the current token).
void KavroTvRead();
// The dot-command table's entry for KAVRO_TV.
void DotKavroTv(int variant);
// Pins in the list of a device number (1..20); 0 outside.
int KavroTvPinCount(int deviceNumber);
// Circuit checks after reading, in this order.
void KavroTvCheck();
void KavroTvZovad();
// Teardown: frees the 20 lists.
void KavroTvFree();


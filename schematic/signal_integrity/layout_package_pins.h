// The pin count of every part on a routed board, read from the layout
// tool's own file of the board: PADS ASCII (also the CADSTAR interface's),
// P-CAD and Tango. The signal-integrity pin choice asks it how many pins
// each placed package has; the signal choice asks the same files for the
// names of their routed signals.
#pragma once

#include <string>
#include <vector>

class CToolInterface;

// One part of the board: its reference designator (for P-CAD the instance
// word), a number these readers leave 0, and its package's pin count.
struct CLayoutPinCount {
  std::string name;
  int flag = 0;
  int pinCount = 0;
};

// Reads the board file at path (a file that cannot be opened reads as
// empty) in the format of the layout interface's name ("pads" and
// "cadstar", "pcad", "tango", any case; any other reads nothing) and
// appends an entry per part to out. 0, or 1 when the PADS or Tango reader
// met an error: it stops there, the entries made before stay.
int ReadLayoutPackages(const char* path, const CToolInterface* layoutInterface, std::vector<CLayoutPinCount>* out);

// The routed signals of the board file in the format of the layout
// interface's name ("pads", "cadstar", "pcad", "tango" or "trazelon", any
// case) into *names, in file order (a name may come twice), leaving out
// the names the board's ".snf" control file excludes. 0 (a file that cannot
// be opened reads as empty), or -1 for a format without a reader.
int ReadLayoutSignalNames(const char* boardFile, const CToolInterface* layoutInterface,
                          std::vector<std::string>* names);

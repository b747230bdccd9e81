// The native netlist the schematic editor hands to the board: its header,
// its messages and the layout of the components that come without a place.
#pragma once

#include <map>
#include <string>
#include <vector>

// The netlist loader's messages (netlist_loading.kres).
enum PCBNetlistMessage : unsigned {
  BOARD_MSG_NETLIST_HEADER = 10266,           // "Invalid netlist header: "
  BOARD_MSG_NETLIST_PIN_MATCH = 10269,        // "No pin match found in package def for "
  BOARD_MSG_NETLIST_PACKAGE_LIBRARY = 10192,  // "Error reading package library: "
  BOARD_MSG_FP_NOT_LISTED = 10193,            // "Footprint used is not listed for this package: "
  BOARD_MSG_NETLIST_UNKNOWN_PACKAGE = 10184,  // "Cannot identify package: "
  BOARD_MSG_NETLIST_SYNTHESIS = 10196,        // "Internal error synthesizing footprint: "
};

// What the first line of a netlist begins with (case aside).
inline constexpr const char kNetlistHeader[] = "*Trazelon Netlist";

// The column layout of the components a netlist leaves at (0, 0): stacked
// downward from the origin, a new column to the left of the last by its
// widest part once a column is two inches tall.
class PCBNetlistColumns {
 public:
  // The offset (dx, dy) to move a component of that extent by, and the
  // cursor advanced past it.
  void Place(double left, double top, double right, double bottom, double* dx, double* dy);

 private:
  double m_column = 0.0;  // A: how far left the current column stands
  double m_row = 0.0;     // B: how far down the next component goes
  double m_widest = 0.0;  // W: the widest component of the column
};

// The pin names the "+" lines of the netlist text give each reference
// designator (upper case), in the order they first appear.
using PCBNetlistPinNames = std::map<std::string, std::vector<std::string>>;
// Adds the pins a "+" line names ("REFDES.PIN" words) to names.
void CollectNetlistPinNames(const char* line, PCBNetlistPinNames* names);

// The file a netlist's "*localLib" line names. The schematic editor writes
// the design's library path as the design names it, relative to the
// design's folder, where the netlist lies: a path that names a file from
// the working folder is taken as written; a relative one that does not is
// looked for beside the netlist (netlistPath, the file read). Full path.
std::string NetlistLocalLibraryPath(const std::string& named, const char* netlistPath);

class CManagedFile;

// The one pin a scan gives when the components it looked at have no
// connection at all: a made-up footprint always has a pin.
inline constexpr const char kNetlistPlaceholderPin[] = "minimumPin";
// The pin numbers the connection lines ("+" and "REFDES.PIN" words) of the
// netlist file give the reference designators of refdes (compared with
// case), each once in the order first met; "minimumPin" alone when there
// is none. The file is read from its start and left where it stood; false
// when it cannot be positioned (pins then as they were). A line too long
// to be read whole is reported and passed over.
bool CollectNetlistPins(CManagedFile* file, const std::vector<std::string>& refdes, std::vector<std::string>* pins);

// The two ways other parts of the suite reach the footprint editor and the
// board's footprint problems: editing one footprint of a library (the
// footprint browser and the component placing tool ask for it) and the
// message viewer's request to resolve a footprint problem ("fixFP", which
// the suite link hands over).
#pragma once

class PCBFootprintRequests {
 public:
  // The footprint editor with the library at libraryPath (opened, or a new
  // library of that name when the file does not exist) comes forward and
  // fetches the footprint called name, after the question whether to save
  // the footprint under edit (Cancel: nothing fetched). 0 when handled;
  // -1 for an empty argument or a path that does not end in ".flb".
  static int EditFootprint(const char* libraryPath, const char* name);

  // The words after "fixFP": the board path, the problem kind 1 to 5 and
  // the name. The board's window comes forward and the problem's
  // resolution runs on it with the board's automatic checks held back and
  // its layer display kept; a board that is not open says "Design has been
  // closed.". A null text, fewer than three words or another kind do
  // nothing.
  static void FixFootprint(const char* text);
};

// "Design has been closed."
inline constexpr unsigned PCB_TEXT_DESIGN_CLOSED = 27027;

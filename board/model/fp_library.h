// Footprint libraries (".flb") of the board editor: a library file whose
// index is the footprint index, so that its entries hand out footprints
// read on first use; and the list of footprint libraries a design
// searches, in search order.
#pragma once

#include "schematic/libfiles/footprint_list.h"

class FPLibIndex;
class PCBDesign;
class PCBFootprint;

// "Bad Footprint definition." (footprints.kres): a footprint with two
// centroids or a repeated pin number.
inline constexpr int BOARD_MSG_FP_BAD_DEFINITION = 10356;

class FPLibrary : public CFootprintLibrary {
 public:
  // An empty library with an empty footprint index.
  FPLibrary();
  ~FPLibrary() override = default;

  FPLibIndex* GetFootprintIndex() const;
  // The footprint of name (an entry name or alias) in *out, made by its
  // entry and read on the first call: 0, 1043 ("Part not found") with a
  // null footprint when the index has no such name, else the footprint's
  // load code (kept with it, so later calls answer it too). The same code
  // goes to *error when given.
  int FindFootprint(PCBDesign* design, const char* name, PCBFootprint** out, int* error);
};

class FPLibraryList : public CFootprintLibraryList {
 public:
  // A footprint library read from path: 0, or the reader's code with no
  // library (the one made is deleted).
  int OpenLibrary(const char* path, CLibraryFile** out) override;
  // The footprint of name from the first library whose quick name set
  // holds the name and whose index has an entry of it; the search ends at
  // that library whatever its footprint's load gave. Null without a design
  // or a name, when no library has the name, or when no footprint was
  // made. A stood error (the load's code, or 10356 for a footprint that is
  // not valid, which is handed out all the same) goes to *error; without
  // error it is shown in a message box with the name.
  PCBFootprint* FindFootprint(PCBDesign* design, const char* name, int* error);
};

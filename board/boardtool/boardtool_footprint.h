// The footprint a kstv-boardtool command works on: read from its library
// file with a design of its own for the padstack names and layers.
#pragma once

#include <string>

#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"

class PCBFootprint;

class BoardToolFootprint {
 public:
  BoardToolFootprint();
  BoardToolFootprint(const BoardToolFootprint&) = delete;
  BoardToolFootprint& operator=(const BoardToolFootprint&) = delete;

  // Reads the library at path and loads the footprint of that name or
  // alias: 0, or (through BoardToolFail) 2 when the library does not read,
  // holds no such footprint ("Part not found") or the footprint was not
  // read whole (its faults told on standard error as well).
  int Load(const std::string& path, const std::string& name);

  PCBDesign design;
  // The design and its layer table, for the footprint's operations.
  PCBItemContext view;
  FPLibrary library;
  // The entry's footprint (the library owns it); null until loaded.
  PCBFootprint* footprint = nullptr;
};

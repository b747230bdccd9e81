// The common base of parts, ports, hierarchical blocks and markers: symbol
// instances with pins and connections.
//
// Only what the reference designator pass calls is declared here so far;
// the part classes define it.
#pragma once

#include "schematic/objects/symbol_instance.h"

class CPartBase : public CSymbolInstance {
 public:
  using CSymbolInstance::CSymbolInstance;

  // ---- added operations, in slot order ----
  // Replaces (or adds) the REFDES attribute with value text, marked as
  // assigned by annotation.
  virtual int SetRefDes(const char* text) = 0;  // 167
};

// What the commands that work on the pages of a design or on the selected
// area of the current page (printing, the DXF export) need of the view's
// page edit context.
#pragma once

#include "schematic/objects/geometry.h"

class CPageEditContext;
class CSchematic;
class CSchPage;

struct CPageCommandContext {
  CSchematic* design = nullptr;
  CSchPage* page = nullptr;  // the context's current page
  int pageNumber = 1;
  bool hasArea = false;      // the selection holds a selected area
  CSchRect area;
};

// The design, current page and selected area of the view's context.
CPageCommandContext PageCommandContextOf(const CPageEditContext* context);

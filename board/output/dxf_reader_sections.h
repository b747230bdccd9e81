// The sections of an imported DXF drawing, each read by its own reader in
// the fixed order HEADER, TABLES, BLOCKS, ENTITIES, then one more section
// passed over whole, and the EOF group. A reader whose section is missing
// meets the name of a later one first: it leaves that name with the group
// reader and reads nothing, so the next reader takes it as its own. The
// ENTITIES reader hands on any other name, and that section is the one
// passed over.
//
// The sections go by two sets of names: DxfHeader is DxfHeaderSection,
// DxfTables DxfTablesSection, DxfBlocks DxfBlocksSection, DxfImport
// DxfEntitiesSection, whose SetUnit is the section list's ScaleAll.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/output/dxf_block.h"
#include "board/output/dxf_entities.h"

class DxfReader;
class LayerNameMap;
class PCBCanvas;

// A section passed over: every group up to ENDSEC or EOF. The kind that
// stopped it.
class DxfSection {
 public:
  virtual ~DxfSection() = default;
  virtual int Read(DxfReader* reader);
};

// $ANGBASE and $ANGDIR. They are read and kept, yet the entities' angles
// do not follow them: a DXF file stores arc and text angles
// counter-clockwise from +x whatever the drawing program shows.
class DxfHeader : public DxfSection {
 public:
  int Read(DxfReader* reader) override;
  double angleBase = 0.0;
  int angleDirection = 0;
};
using DxfHeaderSection = DxfHeader;

// The names of the text styles that make vertical text (flags 4).
class DxfTables : public DxfSection {
 public:
  int Read(DxfReader* reader) override;
  // The stored name equal to name, case aside; null when none.
  const std::string* FindVerticalStyle(const std::string& name) const;
  std::vector<std::string> verticalStyles;
};
using DxfTablesSection = DxfTables;

class DxfBlocks : public DxfSection {
 public:
  int Read(DxfReader* reader) override;
  // The block of that exact name; null when none.
  DxfBlock* FindBlock(const std::string& name);
  std::vector<std::unique_ptr<DxfBlock>> blocks;
};
using DxfBlocksSection = DxfBlocks;

// The drawing's top-level entities.
class DxfImport : public DxfSection {
 public:
  int Read(DxfReader* reader) override;
  // inches per DXF unit: every top-level entity scaled by it (the blocks
  // follow through the insertions' scale). The layer assignment calls it.
  void SetUnit(double inchesPerUnit);
  // The effective layer of every top-level entity, and of the entities of
  // the blocks they insert, entered into map; each block walked once.
  void CollectLayers(LayerNameMap* map, DxfBlocks* blocks);
  std::vector<std::unique_ptr<DxfEntity>> entities;
};
using DxfEntitiesSection = DxfImport;

// One whole drawing as the import reads and builds it.
class DxfDrawing {
 public:
  // The five sections in their order, then the EOF group (10338 when
  // another group comes or the file ends without it).
  void Read(DxfReader* reader);
  // Every top-level entity built into the canvas's design on the layers
  // map assigns, with the identity placement, as one edit step (newer
  // steps discarded first); the step is withdrawn again when no item was
  // made. A drawing without entities changes nothing. The number of items
  // made.
  long Build(PCBCanvas* canvas, const LayerNameMap* map);

  DxfHeader header;
  DxfTables tables;
  DxfBlocks blocks;
  DxfImport import;
};

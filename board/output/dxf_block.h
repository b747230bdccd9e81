// A block of an imported DXF drawing: the entities between BLOCK and ENDBLK
// of the BLOCKS section, built wherever an INSERT names the block. An
// entity on layer "0" takes the block's effective layer while the block
// builds it (and a block on layer "0" the insertion's), so that a drawing's
// layer-neutral symbols land on the layer they are inserted on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/output/dxf_entities.h"

class DxfBlock : public DxfEntity {
 public:
  // The block flag of an external reference.
  static constexpr int kExternalReference = 4;

  // The block's header groups (name 2, layer 8, flags 70, base point 10
  // and 20) and its entities up to ENDBLK. Unsupported entities give 10339
  // and are passed over, as is a group 0 of another kind; EOF gives 10335,
  // ENDSEC 10348 (left with the reader).
  void Read(DxfReader* reader) override;
  // The insertion: the entities built with transform, each on layer "0"
  // lending the block's effective layer. An external reference warns once
  // (10352) and is built; a block already being built (it inserts itself,
  // directly or through others) warns once (10353) and builds nothing.
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  // The entities' layers, the first time only.
  void CollectLayers(LayerNameMap* map, DxfBlocks* blocks) override;
  void ClearVisit() override { m_visited = false; }
  // The base point and every entity.
  void Scale(double factor) override;

  // This block when its name is name (exact comparison), else null.
  DxfBlock* FindBlock(const std::string& name) { return name == this->name ? this : nullptr; }

  std::string name;
  int flags = 0;
  double baseX = 0.0, baseY = 0.0;
  std::vector<std::unique_ptr<DxfEntity>> entities;

 private:
  bool m_building = false;
  bool m_visited = false;
  bool m_recursionWarned = false;
  bool m_referenceWarned = false;
};

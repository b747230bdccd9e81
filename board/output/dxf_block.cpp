// A block of an imported DXF drawing.
#include "board/output/dxf_block.h"

#include "board/output/dxf_reader.h"

void DxfBlock::Read(DxfReader* reader) {
  for (;;) {
    const int kind = reader->NextGroup();
    if (kind == DXF_ENDBLK) return;
    if (kind == DXF_EOF) {
      DxfReportError(DXF_MSG_EOF_IN_SECTION, "BLOCKS");
      return;
    }
    if (kind == DXF_ENDSEC) {
      DxfReportError(DXF_MSG_ENDSEC_IN_SECTION, "BLOCKS");
      // The section's end belongs to whoever reads the BLOCKS section, so it is handed back to be
      // read again.
      reader->PushBack();
      return;
    }
    if (kind == DXF_SYNTAX_ERROR) continue;
    // A null result means the group is not an entity that can be built; it is then either another
    // group 0 or one of the block's own header groups.
    if (std::unique_ptr<DxfEntity> entity = ReadDxfEntity(kind, reader)) {
      entities.push_back(std::move(entity));
      continue;
    }
    if (reader->Code() == 0) {
      if (IsUnsupportedDxfKind(kind)) DxfReportWarning(DXF_MSG_UNSUPPORTED_ENTITY, reader->Text().c_str());
      // Passes over the groups that belong to the entity not taken, so that its name, layer or
      // coordinates are not read as the block's header below.
      SkipDxfGroups(reader);
      continue;
    }
    switch (reader->Code()) {
      case 2: name = reader->Text(); break;
      case 8: layer = reader->Text(); break;
      case 70: flags = reader->Integer(); break;
      case 10: baseX = reader->Real(); break;
      case 20: baseY = reader->Real(); break;
      default: break;
    }
  }
}

void DxfBlock::Build(DxfBuild* build, const PCBPlacement& transform) {
  if (build == nullptr) return;
  if ((flags & kExternalReference) != 0 && !m_referenceWarned) {
    m_referenceWarned = true;
    DxfReportWarning(DXF_MSG_EXTERNAL_REFERENCE, name.c_str());
  }
  // Stops endless recursion: when A inserts B and B inserts A, the inner build of A returns here
  // and the outer one goes on.
  if (m_building) {
    if (!m_recursionWarned) {
      m_recursionWarned = true;
      DxfReportWarning(DXF_MSG_RECURSIVE_INSERT, name.c_str());
    }
    return;
  }
  m_building = true;
  // Entities on layer "0" borrow the block's effective layer for the
  // build; what they held before comes back after.
  std::vector<std::string> kept;
  kept.reserve(entities.size());
  // An override is kept for each entity, also for those not on layer "0", so that kept and
  // entities share their indexes when restoring.
  for (auto& entity : entities) {
    kept.push_back(entity->override);
    if (entity->layer == "0") entity->override = EffectiveLayer();
  }
  for (auto& entity : entities) {
    // Leaves the loop rather than the method, because the overrides and m_building must still be
    // reset below.
    if (build->full) break;
    entity->Build(build, transform);
  }
  for (std::size_t i = 0; i < entities.size(); ++i) entities[i]->override = kept[i];
  m_building = false;
}

void DxfBlock::CollectLayers(LayerNameMap* map, DxfBlocks* blocks) {
  // Ends cycles between blocks and spares repeated work. A later collection finds nothing here
  // until ClearVisit has run.
  if (m_visited) return;
  m_visited = true;
  for (auto& entity : entities) entity->CollectLayers(map, blocks);
}

void DxfBlock::Scale(double factor) {
  baseX *= factor;
  baseY *= factor;
  for (auto& entity : entities) entity->Scale(factor);
}

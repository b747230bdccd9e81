// The section readers of the DXF import and the drawing they make up.
#include "board/output/dxf_reader_sections.h"

#include <strings.h>

#include "board/model/layer_name_map.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/output/dxf_reader.h"

namespace {

// The sections in the order the import reads them.
const char* const kSectionOrder[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};

// True when name is one of the sections after the reader of index own:
// the reader's own section is missing. The entities' reader, the last,
// takes only its own name: a drawing whose sections come in another order
// would otherwise have the geometry of its block definitions imported in
// place of its entities.
bool NamesLaterSection(const std::string& name, int own) {
  if (own == 3) return name != kSectionOrder[3];
  for (int i = own + 1; i < 4; ++i)
    if (name == kSectionOrder[i]) return true;
  return false;
}

// The section loop every reader shares: the first name group decides
// whether the section is there (a later section's name is left with the
// reader and the loop ends at once); then each group goes to take until
// ENDSEC, or EOF (10335 with the section's name). Answers the kind that
// ended it.
template <typename Take>
int ReadSection(DxfReader* reader, int own, Take take) {
  bool named = false;
  for (;;) {
    const int kind = reader->NextGroup();
    if (kind == DXF_ENDSEC) return kind;
    if (kind == DXF_EOF) {
      DxfReportError(DXF_MSG_EOF_IN_SECTION, kSectionOrder[own]);
      return kind;
    }
    if (kind == DXF_NAME && !named) {
      named = true;
      if (NamesLaterSection(reader->Text(), own)) {
        reader->PushBack();
        return kind;
      }
      continue;
    }
    if (kind == DXF_SYNTAX_ERROR) continue;
    take(kind);
  }
}

}  // namespace

int DxfSection::Read(DxfReader* reader) {
  for (;;) {
    const int kind = reader->NextGroup();
    if (kind == DXF_ENDSEC || kind == DXF_EOF) return kind;
  }
}

int DxfHeader::Read(DxfReader* reader) {
  return ReadSection(reader, 0, [&](int kind) {
    if (kind == DXF_ANGBASE) {
      if (reader->NextGroup() == DXF_ANGLE1) {
        angleBase = reader->Real();
      } else {
        DxfReportError(DXF_MSG_CODE_50_EXPECTED);
        reader->PushBack();
      }
    } else if (kind == DXF_ANGDIR) {
      if (reader->NextGroup() == DXF_INT70) {
        angleDirection = reader->Integer();
      } else {
        DxfReportError(DXF_MSG_CODE_70_EXPECTED);
        reader->PushBack();
      }
    }
  });
}

const std::string* DxfTables::FindVerticalStyle(const std::string& name) const {
  for (const std::string& style : verticalStyles)
    if (strcasecmp(style.c_str(), name.c_str()) == 0) return &style;
  return nullptr;
}

int DxfTables::Read(DxfReader* reader) {
  return ReadSection(reader, 1, [&](int kind) {
    if (kind != DXF_TABLE) return;
    // The table's name: only the styles are read, other tables pass by.
    int next = reader->NextGroup();
    while (next == DXF_SYNTAX_ERROR) next = reader->NextGroup();
    if (next != DXF_NAME) {
      reader->PushBack();
      return;
    }
    const bool styles = reader->Text() == "STYLE";
    std::string name;
    int flags = 0;
    bool inEntry = false;
    auto endEntry = [&]() {
      if (inEntry && (flags & 4) != 0 && !name.empty() && FindVerticalStyle(name) == nullptr)
        verticalStyles.push_back(name);
      inEntry = false;
      name.clear();
      flags = 0;
    };
    for (;;) {
      const int k = reader->NextGroup();
      if (k == DXF_ENDTAB) {
        endEntry();
        return;
      }
      if (k == DXF_ENDSEC || k == DXF_EOF || k == DXF_TABLE) {
        endEntry();
        if (k == DXF_ENDSEC) DxfReportError(DXF_MSG_ENDSEC_IN_SECTION, "TABLES");
        if (k == DXF_TABLE) DxfReportError(DXF_MSG_TABLE_IN_TABLE, "TABLES");
        // The section loop sees the group again (EOF reports itself there).
        reader->PushBack();
        return;
      }
      if (!styles) continue;
      if (k == DXF_STYLE) {
        endEntry();
        inEntry = true;
      } else if (inEntry && k == DXF_NAME) {
        name = reader->Text();
      } else if (inEntry && k == DXF_INT70) {
        flags = reader->Integer();
      }
    }
  });
}

DxfBlock* DxfBlocks::FindBlock(const std::string& name) {
  for (auto& block : blocks)
    if (DxfBlock* found = block->FindBlock(name)) return found;
  return nullptr;
}

int DxfBlocks::Read(DxfReader* reader) {
  return ReadSection(reader, 2, [&](int kind) {
    if (kind != DXF_BLOCK) return;
    auto block = std::make_unique<DxfBlock>();
    block->Read(reader);
    blocks.push_back(std::move(block));
  });
}

int DxfImport::Read(DxfReader* reader) {
  return ReadSection(reader, 3, [&](int kind) {
    // The section's own name follows its SECTION group: the section loop
    // looks at it, it is not an entity's group to pass over.
    if (kind == DXF_SECTION) return;
    if (std::unique_ptr<DxfEntity> entity = ReadDxfEntity(kind, reader)) {
      entities.push_back(std::move(entity));
      return;
    }
    if (reader->Code() != 0) return;
    if (IsUnsupportedDxfKind(kind)) DxfReportWarning(DXF_MSG_UNSUPPORTED_ENTITY, reader->Text().c_str());
    SkipDxfGroups(reader);
  });
}

void DxfImport::SetUnit(double inchesPerUnit) {
  for (auto& entity : entities) entity->Scale(inchesPerUnit);
}

void DxfImport::CollectLayers(LayerNameMap* map, DxfBlocks* blocks) {
  if (blocks != nullptr)
    for (auto& block : blocks->blocks) block->ClearVisit();
  for (auto& entity : entities) entity->CollectLayers(map, blocks);
}

void DxfDrawing::Read(DxfReader* reader) {
  header.Read(reader);
  tables.Read(reader);
  blocks.Read(reader);
  import.Read(reader);
  DxfSection rest;
  rest.Read(reader);
  // The reader answers EOF at the end of the bytes as well; only the EOF
  // group itself ends a file whole.
  if (reader->NextGroup() != DXF_EOF || reader->FileWasInvalid()) DxfReportError(DXF_MSG_EOF_EXPECTED);
}

long DxfDrawing::Build(PCBCanvas* canvas, const LayerNameMap* map) {
  // Without entities nothing happens: the steps to redo stay.
  if (canvas == nullptr || canvas->design == nullptr || import.entities.empty()) return 0;
  PCBDesign* design = canvas->design;
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  DxfBuild build;
  build.canvas = canvas;
  build.design = design;
  build.header = &header;
  build.tables = &tables;
  build.blocks = &blocks;
  build.layers = map;
  const PCBPlacement identity;
  for (auto& entity : import.entities) {
    if (build.full) break;
    entity->Build(&build, identity);
  }
  // A drawing that brought nothing leaves no empty step to undo.
  if (build.made == 0) design->StepBackEditLevel();
  return build.made;
}

// The netlist writer bases and the layout writers' settings.
#include "schematic/netlist/netlist_writer.h"

#include <strings.h>

#include <cctype>
#include <string>

#include "common/settings.h"
#include "schematic/objects/tool_output.h"

// Gathers what a netlist writer needs from its target before any output is written. The base
// constructor borrows the target's name, extension and map file names, so the target must outlive
// the writer. The layout constructor then records the design's path and loads the three maps at
// once, which is why the path has to be set first.
CBoolSetting g_useSciCardsP2("usescicardsP2", 1, nullptr, 1);
CStringSetting g_edifIndent("edifindent", "\" \"", nullptr, 1);

namespace {
CStringSetting g_pcbField1("PCBField1", "", nullptr, 1);
CStringSetting g_pcbField2("PCBField2", "", nullptr, 1);
CStringSetting g_pcbField3("PCBField3", "", nullptr, 1);
CStringSetting g_pcbField4("PCBField4", "", nullptr, 1);
CStringSetting g_pcbField5("PCBField5", "", nullptr, 1);
CStringSetting g_pcbField6("PCBField6", "", nullptr, 1);
CStringSetting g_pcbField7("PCBField7", "", nullptr, 1);
CStringSetting g_pcbField8("PCBField8", "", nullptr, 1);

constexpr char kUnsavedDesign[] = "<new>";

// The map file of a slot: the target's own, else its name in lower case
// with the map's extension.
std::string MapFileName(const char* configured, const char* targetName, const char* extension) {
  // With no configured file, a target named "PADS" and ".xmp" give "pads.xmp"; a null target name
  // gives the bare extension.
  if (configured && *configured) return configured;
  std::string name = targetName ? targetName : "";
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + extension;
}
}  // namespace

CStringSetting* const g_pcbFields[8] = {&g_pcbField1, &g_pcbField2, &g_pcbField3, &g_pcbField4,
                                        &g_pcbField5, &g_pcbField6, &g_pcbField7, &g_pcbField8};

CNetlistWriter::CNetlistWriter(const CToolOutput* t) : target(t) {
  if (!t) return;
  name = t->name;
  extension = t->EXT;
  mapFiles[0] = t->MAPFILE;
  mapFiles[1] = t->MAPFILE1;
  mapFiles[2] = t->MAPFILE2;
}

CNetlistWriter::~CNetlistWriter() = default;

CLayoutNetlistWriter::CLayoutNetlistWriter(const CToolOutput* t, const char* design)
    : CNetlistWriter(t) {
  // For an empty, null or "<new>" design the path stays empty, and LoadMaps then passes "" as the
  // directory.
  if (design && *design && strcasecmp(design, kUnsavedDesign) != 0) designPath = CPathName(design);
  LoadMaps();
}

CLayoutNetlistWriter::~CLayoutNetlistWriter() = default;

void CLayoutNetlistWriter::LoadMaps() {
  // The drive and directory of the design come first.
  const CPathName directory = designPath.IsEmpty() ? CPathName() : PathGetDirPath(designPath.GetFullPath());
  const char* dir = directory.IsEmpty() ? "" : static_cast<const char*>(directory.GetFullPath());
  partMap.Load(MapFileName(mapFiles[0], name, ".xmp").c_str(), dir);
  // The slots are not in load order: packages use index 2 and nets index 1, matching MAPFILE2 and
  // MAPFILE1.
  packageMap.Load(MapFileName(mapFiles[2], name, ".xpk").c_str(), dir);
  netMap.Load(MapFileName(mapFiles[1], name, ".xnt").c_str(), dir);
}

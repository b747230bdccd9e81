// The context of one translation of a netlist that begins with "*PADS" into
// a native netlist: the netlist read and the netlist written (both the
// caller's, who goes on to read the written one) and the two name maps the
// translation renames part types and packages by. Each map is read the
// first time a name of its kind is mapped, from "pads.ymp" (part types) or
// "pads.ypk" (packages), looked for beside the netlist and then along
// LIBPATH; without a file a map holds only its empty default entry, so
// every name stays as the netlist gives it.
#pragma once

#include <memory>
#include <string>

class CManagedFile;
class CNameMap;
class PCBDocumentLink;

// The mapping files' name (string table) and their extensions.
enum PadsTranslationText : unsigned {
  BOARD_TEXT_PADS_MAP_NAME = 31289,  // "pads"
  BOARD_TEXT_PADS_ASK_PACKAGE_MAP = 27040,    // "Do you want to update pads.ypk file?"
  BOARD_TEXT_PADS_ASK_PART_TYPE_MAP = 27041,  // "Do you want to update pads.ymp file?"
};
inline constexpr char kPadsPartTypeMapExtension[] = ".ymp";
inline constexpr char kPadsPackageMapExtension[] = ".ypk";

class PadsTranslation {
 public:
  // directory: where the netlist lies (may be empty or null: the maps are
  // then looked for along LIBPATH only). No map is read yet.
  PadsTranslation(CManagedFile* source, CManagedFile* target, const char* directory);
  // Suspends the source, then the target (each stays usable and reopens
  // where it was), then frees the maps that were read.
  ~PadsTranslation();
  PadsTranslation(const PadsTranslation&) = delete;
  PadsTranslation& operator=(const PadsTranslation&) = delete;

  // The name the translation writes for a part type (package): the map's
  // replacement when it is not empty, else name ("" for null).
  std::string MapPartType(const char* name);
  std::string MapPackage(const char* name);

  // The maps (null until first needed).
  CNameMap* GetPartTypeMap() const { return m_partTypeMap.get(); }
  CNameMap* GetPackageMap() const { return m_packageMap.get(); }

 private:
  std::string Map(std::unique_ptr<CNameMap>* map, const char* extension, const char* name);

  CManagedFile* m_source;
  CManagedFile* m_target;
  std::unique_ptr<CNameMap> m_partTypeMap;
  std::unique_ptr<CNameMap> m_packageMap;
  std::string m_directory;
};

// A footprint chosen for a part type (package) of a translated netlist,
// kept for the next translation: the first "pads.ymp" ("pads.ypk") along
// LIBPATH gets the line "name name footprint" ("name   footprint")
// appended, once the user agreed (an OK/Cancel question through asker;
// the suite's box when null). Nothing is asked when no LIBPATH directory
// holds the file or the file already maps name. 0 when nothing was
// written or the line was; else the write's code, shown with the file's
// path in a warning box.
int UpdatePadsPartMap(const char* name, const char* footprint, PCBDocumentLink* asker);
int UpdatePadsFootprintMap(const char* name, const char* footprint, PCBDocumentLink* asker);

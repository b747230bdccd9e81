// The translation of a netlist that begins with "*PADS" into a native
// layout netlist, line by line: its parts become "*component" records with
// their attributes, its nets "*net" records with their pins. The context
// holds the netlist read and the netlist written (both the caller's, who
// goes on to read the written one) and the two name maps the translation
// renames part types and packages by. Each map is read the first time a
// name of its kind is mapped, from "pads.ymp" (part types) or "pads.ypk"
// (packages), looked for beside the netlist and then along LIBPATH;
// without a file a map holds only its empty default entry, so every name
// stays as the netlist gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CManagedFile;
class CNameMap;
class PCBDocumentLink;

// The mapping files' name, the questions before a map is updated, and the
// translation's errors (string table).
enum PadsTranslationText : unsigned {
  BOARD_TEXT_PADS_MAP_NAME = 31289,  // "pads"
  BOARD_TEXT_PADS_ASK_PACKAGE_MAP = 27040,    // "Do you want to update pads.ypk file?"
  BOARD_TEXT_PADS_ASK_PART_TYPE_MAP = 27041,  // "Do you want to update pads.ymp file?"
  BOARD_MSG_PADS_END_OF_LINE = 1070,     // "Unexpected end of line during file readin"
  BOARD_MSG_PADS_NO_COMPNAME = 1071,     // "Syntax error in PADS netlist:  No Compname"
  BOARD_MSG_PADS_REFDES_FORMAT = 1072,   // "Syntax error in PADS netlist:  Incorrect Refdes format"
};
inline constexpr char kPadsPartTypeMapExtension[] = ".ymp";
inline constexpr char kPadsPackageMapExtension[] = ".ypk";

// How the pin lines of a net are read: every field a pin (the "*NET*"
// section), or the first two fields of each line (the "*CONNECTION*"
// section, one connection per line).
enum class PadsSignalMode { kList, kPairs };

class PadsNetlistTranslator;

// One line of the part section: "reference type x y rotation glue layer
// labelX labelY labelRotation", of which only the first two are needed.
class PadsPart {
 public:
  // Which of the optional fields the line gave.
  enum Present : std::uint32_t {
    kX = 1u << 0,
    kY = 1u << 1,
    kRotation = 1u << 2,
    kLabelX = 1u << 3,
    kLabelY = 1u << 4,
    kLabelRotation = 1u << 5,
    kLabel = kLabelX | kLabelY | kLabelRotation,
  };
  // The room of each text field, as the netlist format has it: a longer
  // field is a syntax error, not a truncated name.
  static constexpr std::size_t kFieldRoom = 100;

  // Reads a part line, mapping its type and package through the context's
  // maps (read on first need). 0, or 1071 (fewer than two fields, or a
  // text field over 99 characters) or 1072 (a reference range without
  // "-"); the error goes to the board's diagnostics with the line (1071)
  // or the reference field (1072), and the part then writes nothing.
  int Parse(const char* line, PadsNetlistTranslator& context);
  // Writes one "*component" record with its attribute lines for each
  // reference the part stands for. 0, or the first write error.
  int Write(CManagedFile* out) const;

  std::string type;
  std::string footprint;  // empty: none ("NONE" is written)
  std::string value;
  std::string tolerance;
  std::string refdesField;             // as read
  std::vector<std::string> references; // what refdesField stands for
  std::int32_t x = 0;
  std::int32_t y = 0;
  float rotation = 0.0f;
  bool fixed = false;
  std::string layer = "Component";
  std::int32_t labelX = 0;
  std::int32_t labelY = 0;
  float labelRotation = 0.0f;
  std::uint32_t present = 0;  // Present bits
};

class PadsNetlistTranslator {
 public:
  // source: the "*PADS" netlist, open for reading; target: the native
  // netlist to write, open for writing. directory: where the netlist lies
  // (may be empty or null: the maps are then looked for along LIBPATH
  // only). No map is read yet.
  PadsNetlistTranslator(CManagedFile* source, CManagedFile* target, const char* directory);
  // Suspends the source, then the target (each stays usable and reopens
  // where it was), then frees the maps that were read.
  ~PadsNetlistTranslator();
  PadsNetlistTranslator(const PadsNetlistTranslator&) = delete;
  PadsNetlistTranslator& operator=(const PadsNetlistTranslator&) = delete;

  // Writes the whole translation of the source (read from its start) to
  // the target: the two header lines, the parts and nets, "*END". 0 when
  // the whole netlist was translated and written. Otherwise the code of
  // what ended it: 1070 (a net without its name), 1071 or 1072 (a part
  // line), a read error of the source (802, 809), or a write error of the
  // target. A translation error is shown in the board's diagnostics with
  // the line; the target still ends with "*END" but holds only what came
  // before the error, so the caller must not use it.
  int Translate();
  // Translates one net: line holds its "*SIGNAL*" line (size bytes of
  // room, the line reader's buffer); its pin lines are read into line
  // after it. Answers line holding the line that ended the net (the next
  // "*SIGNAL*" line or a line that opens or ends a section, to be examined
  // again), or null at the end of the source or on an error;
  // *code is 0, 1070, a read error or a write error.
  char* TranslateSignal(char* line, int size, int* code, PadsSignalMode mode);

  // The name the translation writes for a part type (package): the map's
  // replacement when it is not empty, else name ("" for null).
  std::string MapPartType(const char* name);
  std::string MapPackage(const char* name);

  // The maps (null until first needed).
  CNameMap* GetPartTypeMap() const { return m_partTypeMap.get(); }
  CNameMap* GetPackageMap() const { return m_packageMap.get(); }

  // Shows an error of the translation in the board's diagnostics: the
  // string-table text of code, a blank and text. Answers code.
  int ReportError(int code, const char* text);

 private:
  std::string Map(std::unique_ptr<CNameMap>* map, const char* extension, const char* name);
  int WriteHeader();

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

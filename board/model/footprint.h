// A footprint: the land pattern of a component (its pins with padstacks,
// outline and marker graphics, holes, where the reference designator and
// the type name are printed, free attributes) and its "*footprint" record
// in a footprint library. A footprint is a library object (it knows its
// index entry and library and is read from its record on first use) and a
// board item (read and written through the item operations).
//
// The record, in this order: "*footprint name pins THRU|SMT", "@refdes n"
// and its display lines, "@comptype n" and its display lines, the
// "@attribute" lines, "@graphics" and one line per graphic item, "@pins"
// and one "pin" line per pin. It ends at the next line beginning with '*'.
// A damaged section is reported once and reading goes on at the next
// line beginning with '@' or '*'.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/pcb_item.h"
#include "common/ptrlist.h"
#include "schematic/libfiles/library_object.h"

class CManagedFile;
class PCBAttribute;
class PCBDesign;
class PCBPin;

// Message numbers of the footprint record (footprints.kres; 1021 and 1055
// are the library files', 10257 the board reader's, 10308 the displays').
enum PCBFootprintMessage : int {
  BOARD_MSG_FP_BAD_FORMAT = 1021,      // "Invalid format: "
  BOARD_MSG_FP_END_OF_FILE = 1055,     // "Unexpected end of file, reading "
  BOARD_MSG_FP_READIN = 10152,         // "Error during footprint readin."
  BOARD_MSG_FP_OPEN = 10254,           // "File initialization error reading footprint"
  BOARD_MSG_FP_GRAPHICS_KEYWORD = 10255,
  BOARD_MSG_FP_PIN_KEYWORD = 10278,
  BOARD_MSG_FP_NO_TYPE_TEMPLATE = 10279,
  BOARD_MSG_FP_NO_REFDES_TEMPLATE = 10280,
  BOARD_MSG_FP_DISPLAY_SYNTAX = 10308,
  BOARD_MSG_FP_READING_NAME = 27004,     // "reading footprint %s"
  BOARD_MSG_FP_READING_SECTION = 27005,  // "reading footprint %s (%s); line: %s"
};

class PCBFootprint : public CLibraryObject, public PCBItem {
 public:
  // The longest template a footprint prints, in characters.
  static constexpr int kMaxTemplateLength = 80;
  // The line buffer a footprint record is read with.
  static constexpr int kLineSize = 1024;

  // An empty footprint of the entry (without one, a new owned footprint
  // entry of name): empty lists, template lengths 1, not synthesized.
  explicit PCBFootprint(const char* name = "", CLibEntry* entry = nullptr);
  ~PCBFootprint() override;
  PCBFootprint(const PCBFootprint&) = delete;
  PCBFootprint& operator=(const PCBFootprint&) = delete;

  // Reads the record the first time (0 when it was already read): 10254
  // when the entry cannot be opened at its record, 10152 when no header is
  // there (1055 reported), else the code of the last damaged section. A
  // failed or damaged read keeps its code, which every later call answers.
  int Load(PCBDesign* design);
  // The record after its header (the name comes from the entry): the line
  // that ended it (null at the end of the file) and the code of the last
  // damaged section in *status. Null without a design, file, buffer or
  // status.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  // The whole record: 0, or 1 when the file is missing or a line could not
  // be written. The index entry gets the pin count and mounting type first,
  // unless the footprint was not read whole.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // Writes the footprint as its library entry: into target (mode "w+")
  // when given, else into file, else into the library's own file; a
  // separate entry file gets the extension ".fpd". The entry protocol's
  // codes (1032, 1033, 1050) or the writer's. A saved footprint counts as
  // loaded: what it holds is its record from now on.
  int SaveToLibrary(const char* target, CManagedFile* file, int replacing, PCBDesign* design);
  // The library object's write: the record with the design the footprint
  // was loaded with (for the padstack names). A footprint whose load failed
  // writes nothing and answers its load code, so that its record is never
  // replaced by an empty one.
  int WriteToFile(CManagedFile* file);
  int WriteText(CManagedFile* file, const char* nameLine) override;
  // The pin count and "THRU" (some pin is through) or "SMT".
  void GetMountSummary(std::int32_t* pins, const char** mountType) const;
  // 1 when there is at most one centroid and no two pins share a number
  // (exact comparison).
  int IsValid() const;

  // The footprint report in the display unit of ctx's units, with the
  // padstack names of ctx's design: its texts appended to out, some lines
  // in two pieces. Nothing without out or pins.
  void Report(PCBItemContext* ctx, std::vector<std::string>* out);
  // The footprint's "image" record of the autorouter's design file: its
  // pins, then what its graphics write there (hole keep-outs). 1 without a
  // design in ctx or without a file, else the first failing write's code.
  int WriteDsnImage(PCBItemContext* ctx, CManagedFile* file) override;

  // 1 after the record was read (with or without damage).
  int IsLoaded() const { return m_loaded; }
  // 1 unless a read of the record failed or met a damaged section.
  int IsReadWhole() const { return m_loadError == 0 ? 1 : 0; }
  // The code of the failed or damaged read (0 when none).
  int GetLoadError() const { return m_loadError; }
  const char* GetFootprintName() const { return m_name.c_str(); }
  void SetFootprintName(const char* name) { m_name = name != nullptr ? name : ""; }

  // The lists (owned): graphics (PCBArc, PCBLine, PCBCentroid, holes),
  // pins (PCBPin) in file order, attributes in file order.
  std::vector<std::unique_ptr<PCBItem>>& Graphics() { return m_graphics; }
  CPtrDList* Pins() { return &m_pins; }
  std::vector<std::unique_ptr<PCBAttribute>>& Attributes() { return m_attributes; }
  PCBAttributeDisplayList* RefdesTemplate() { return &m_refdesTemplate; }
  PCBAttributeDisplayList* TypeNameTemplate() { return &m_typeNameTemplate; }

  std::int32_t refdesLength = 1;
  std::int32_t typeNameLength = 1;
  std::int32_t synthesized = 0;

 private:
  char* ReadPins(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  char* ReadGraphics(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  char* ReadLabels(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  char* ReadTemplate(PCBItemContext* ctx, CManagedFile* file, char* line, int size, const char* keyword,
                     std::int32_t* length, PCBAttributeDisplayList* list, int* status);

  std::vector<std::unique_ptr<PCBItem>> m_graphics;
  PCBAttributeDisplayList m_refdesTemplate;
  PCBAttributeDisplayList m_typeNameTemplate;
  CPtrDList m_pins;
  std::vector<std::unique_ptr<PCBAttribute>> m_attributes;
  std::string m_name;
  // The design of the last load or save: where the pins' padstack names
  // come from when the library writes the footprint.
  PCBDesign* m_design = nullptr;
  int m_loadError = 0;
  // Kept apart from the library object's state, which a save replaces.
  int m_loaded = 0;
};

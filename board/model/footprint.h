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

class CGateType;
class CManagedFile;
class CPackageDef;
class CPkgType;
class PCBAttribute;
class PCBClearanceBox;
class PCBDesign;
class PCBDrcRules;
class PCBPin;
class PolyItemIter;
struct TextStyle;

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
  // A copy of source under its name, with an owned entry of its own that
  // belongs to no library: the attributes, both templates with every
  // display, every pin rebuilt from its values and both template lengths.
  // No graphics, not synthesized.
  PCBFootprint(const PCBFootprint& source);
  PCBFootprint& operator=(const PCBFootprint&) = delete;

  // The footprint made up for a component whose footprint no library
  // holds: one through pin of padstack per number, 0.1 inch apart along
  // y = 0 from x = 0; a boundary box of width 0.005 from (-0.1, -0.1) to
  // (D, 0.1), D = 0.1 inch per pin, on the design's BoundaryTop layer; the
  // centroid at (D / 2, 0); the reference designator at (-0.105, 0) turned
  // 90 degrees on SilkTop/SilkBottom and the type name at (D / 2, -0.2) on
  // AssyDrwTop/SMTAssyDrwBottom, both sized by the text defaults (the
  // built-in text style when null). Marked synthesized, with an entry of
  // its own. The caller owns it.
  static PCBFootprint* Synthesize(PCBDesign* design, std::int32_t padstack, const char* name,
                                  const std::vector<std::string>& pinNumbers, const TextStyle* textDefaults = nullptr);

  // Reads the record the first time (0 when it was already read): 10254
  // when the entry cannot be opened at its record, 10152 when no header is
  // there (1055 reported), 10152 without a design (nothing is read), else
  // the code of the last damaged section. A failed or damaged read keeps its
  // code, which every later call answers.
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

  // --- the board item: a footprint answers for its graphics (pins and
  // labels take no part); the component's placement comes in ctx.
  // Nothing when a filter is given that no graphic passes (0); else every
  // graphic draws and 1 when any did.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // 1 when any graphic passes the filter.
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  void AddExtent(PCBItemContext* ctx) override;
  // 1 only when every graphic is inside rect; 0 without graphics.
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  // The same through the placement of ctx.
  int PickInRectAt(PCBItemContext* ctx, const PCBRect* rect);
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // Every graphic lowers ctx's best distance: that best.
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // The proposal of the graphics nearest to point (the first on a tie; a
  // graphic whose snap point lies inside it counts at distance 0); point
  // stays when none proposed one.
  void NearestPoint(int flag, PCBPoint* point) override;
  // The same through the placement of ctx.
  void NearestPointAt(PCBItemContext* ctx, PCBPoint* point);
  // The graphics' answers, summed.
  int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) override;
  // Every hole widens box by its circle, its clearance (against rules'
  // copper minimum) and its span: how many holes did.
  int AddCheckExtents(const PCBDrcRules* rules, PCBClearanceBox* box);
  // The holes' check circles appended to list (of PCBCheckShape pointers)
  // through owner's placement: how many holes added one.
  int AddCheckShapes(CPtrDList* list, PCBDesign* design, PCBItemContext* owner);
  // Every graphic adds its drills (only holes have any); nothing for null.
  void CollectDrills(PCBDrillToolTable* drills) override;

  // --- queries
  // How many graphics are centroids; *at gets the last one's centre.
  int FindCentroid(PCBPoint* at) const;
  // The 1-based position of the pin of that number (without regard to
  // case); -1 when none or for null.
  int PinIndex(const char* number) const;
  int CountHoles() const;
  // The first nonzero answer of the graphics to the description; 0.
  int MatchGraphics(const char* description, int flag);
  // Selects every graphic whose values of all the given attributes (name
  // and value) equal them: how many.
  int MarkGraphicsWithAttributes(PCBAttributeList* attributes, PCBDesign* design);
  // A fresh owned entry of the old one's name in no library; the old entry
  // no longer points at the footprint.
  void DetachFromLibrary();
  // Each footprint pin of the same number as a component pin takes that
  // pin's padstack.
  void ApplyPadstacks(PolyItemIter* componentPins);

  // --- the hand-over to a placed component
  // Appends to target a copy of every display of the template.
  void CopyRefdesTemplate(PCBAttributeDisplayList* target);
  void CopyTypeNameTemplate(PCBAttributeDisplayList* target);
  // One new terminal per pin, in order, appended to componentPins: the
  // pin's position, number, padstack and angle, a new item id of design,
  // and the layers of its type (through: top to bottom routing layer;
  // smtTop: top; smtBot: bottom). How many were made.
  int MakeComponentPins(PolyItemIter* componentPins, PCBDesign* design);

  // --- the footprint editor
  // The footprint as editable items of design, each stamped with its edit
  // level: the graphics' editor forms (arcs and lines as the board's
  // graphic arcs and lines, the centroid as an FPCentroid, holes as board
  // holes), an FPPin per pin, the templates as
  // REFDES_TEMPLATE ("R" per character, at most 100) and CTN_TEMPLATE ("C")
  // texts holding the displays, and a text per free attribute. A graphic
  // with no editor form of its own is left out. How many items were added.
  int PutIntoDesign(PCBDesign* design);
  // A text of the editor back into the footprint: a REFDES_TEMPLATE or
  // CTN_TEMPLATE replaces that template by its displays and sets its
  // length from the value (1..80); any other attribute is appended as a
  // copy. 0; -1 for an item without an attribute.
  int TakeAttributeItem(PCBItem* item);
  // The template of key (REFDES_TEMPLATE or CTN_TEMPLATE) becomes copies
  // of attr's displays, its length the length of attr's value (1..80). 0;
  // -1 for another key or a null attribute (nothing changes).
  int TakeTemplate(std::int32_t key, PCBAttribute* attr);

  // --- packages
  // A new package definition (the caller's) named after the footprint:
  // gate type "1" and the footprint's package type (MakePackageType).
  std::unique_ptr<CPackageDef> MakePackage();
  // The package type named after the footprint in package (without one,
  // in the package definition all such types share, made on first use and
  // named after the footprint that needed it): pins "1", "2", ... of gate
  // type "1", pin i numbered as the i-th footprint pin. Null when package
  // already has a type of that name.
  CPkgType* MakePackageType(CPackageDef* package = nullptr);

  // 1 after the record was read (with or without damage).
  int IsLoaded() const { return m_loaded; }
  // 1 unless a read of the record failed or met a damaged section.
  int IsReadWhole() const { return m_loadError == 0 ? 1 : 0; }
  // The code of the failed or damaged read (0 when none).
  int GetLoadError() const { return m_loadError; }
  // 1 when the last ReadRecord answered an error only for graphic lines it
  // left out (each reported with its line): the footprint holds the rest of
  // its record, so a board may keep it.
  int LostOnlyGraphicLines() const { return m_lostOnlyGraphicLines; }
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
  // Graphic lines left out by the current read, and whether they were its
  // only damage.
  int m_graphicLinesLeftOut = 0;
  int m_lostOnlyGraphicLines = 0;
  // Kept apart from the library object's state, which a save replaces.
  int m_loaded = 0;
};

// A design's list of footprints (PCBFootprint pointers), walked and
// maintained through this cursor; the list's holder owns the footprints.
class FootprintList {
 public:
  explicit FootprintList(CPtrDList* list) : m_list(list) {}

  // The 1-based position of footprint; -1 when absent or null.
  int IndexOf(const PCBFootprint* footprint) const;
  // 1 when a footprint of that name (without regard to case) is listed.
  int HasName(const char* name) const;
  // Deletes every footprint and empties the list.
  void DeleteAll();
  // Every footprint's record in list order, stopping at the first failure:
  // its code, or 0.
  int WriteAll(PCBItemContext* ctx, CManagedFile* file);

 private:
  CPtrDList* m_list;
};

// The netlist record of one placed part: a self-contained copy of what the
// netlisters need (attributes, pins with their nets, position, hierarchy),
// so that no writer goes back to the drawing. Every netlist run makes one
// per placed part of every page, for its run kind:
//   0 packaging: primitives keep the seven packaging fields (COMPONENT,
//     PKGREF, GATE, PKGTYPE, GATETYPE, SYMREF, REFDES) and their "ipin(...)"
//     attributes, blocks their REFDES and IPIN attributes;
//   every other kind: all attributes of the instance, in order.
// The packaging run's records are the part records the packager
// (design/packaging.*) numbers and fits into packages.
//
// The template language (netlist_template.cpp) turns a part into netlist
// text: ExpandTemplate replaces attribute escapes, ResolvePins names the
// nets on the part's pins and builds its alias entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/hierarchy_path.h"

class CNameMap;
class CNetlistConnection;
struct CNetTrace;
struct CTraceTerm;
class CNetlistNetList;
class CPackageDef;
class CPartBase;
class CSchematic;
class CNetlistPart;

using CNetlistPartList = std::vector<std::unique_ptr<CNetlistPart>>;

// One signal of a symbol pin.
class CNetlistPin {
 public:
  std::string name;       // the signal, normalised and without brackets
  std::string pinNumber;  // the package pin of this instance; empty when none
  CNetlistConnection* connection = nullptr;  // owned by its net
  bool visited = false;   // used by the builder's walk
};

// One symbol pin of a part with the signals its name stands for.
class CNetlistPinGroup {
 public:
  int x = 0, y = 0;        // the pin's position on the page
  char floatLetter = 'e';  // FLOAT: 'n', 'r', 'u', else 'e'
  char ercLetter = 'x';    // ERC: 'b', 'c', 'e', 'h', 'i', 'o', 'p', else 'x'
  std::string busName;     // the pin name, kept when the group has two or more members
  int memberCount = 0;
  std::vector<std::unique_ptr<CNetlistPin>> members;
  std::unique_ptr<CNameValueList> attributes;  // the symbol pin's, or none
};

// What the builder hands to a new part: the block instance whose page holds
// it (none at the top level) and the name of the design being netlisted.
struct CNetlistPartContext {
  CNetlistPart* parent = nullptr;
  std::string designName;
};

// The pins of a part over all its groups: (pin name, pin number).
struct CNetlistPinArray {
  std::vector<std::pair<std::string, std::string>> pins;
  const CNetlistPart* part = nullptr;
};

class CNetlistPart {
 public:
  enum Flag : std::uint8_t {
    kRefDesChecked = 0x1,   // takes part in the reference designator checks
    kPrimitive = 0x2,       // no schematic below the part
    kLogicPart = 0x4,       // programmable logic
    kSpecialSymbol = 0x8,   // symbol kind 'd', 'i' or 'n'
    kFpgaPart = 0x10,       // IMPL names an FPGA family
    kFoundByImpl = 0x20,    // the schematic below came through IMPL (simulation runs)
    kUnversionedImpl = 0x40,  // a kFoundByImpl block without LIBVER outside an FPGA design
  };
  enum RunKind { kPackagingRun = 0, kSimulationRun = 1, kSignalIntegrityRun = 2 };
  // The seven entries of a packaging-run primitive, in their order.
  enum PackagingField { COMPONENT, PKGREF, GATE, PKGTYPE, GATETYPE, SYMREF, REFDES, kPackagingFieldCount };
  static const char* PackagingFieldName(int field);

  // The record of object placed on page, for the view the target netlists
  // (empty: the default view). Each member pin gets a new net of nets. In
  // the packaging run *result receives 0 or the first packaging error.
  // object is a part instance, or one of the page's viewpoints and current
  // symbols: those have no package, pin numbers or schematic below them.
  CNetlistPart(CPartBase* object, int page, const char* viewName, const CHierPath* path,
               const char* identifier, CNetlistNetList* nets, const CNetlistPartContext& context, int runKind,
               int mode, int* result);
  // An empty record (for CopyFrom).
  CNetlistPart() = default;
  CNetlistPart(const CNetlistPart&) = delete;
  CNetlistPart& operator=(const CNetlistPart&) = delete;

  // ---- attributes ----
  // The first attribute of that name (any case) when its value has a
  // non-blank character; null otherwise.
  const char* FindAttribute(const char* name) const;
  bool HasAttribute(const char* name) const;
  bool HasNonBlankAttribute(const char* name) const { return FindAttribute(name) != nullptr; }
  bool HasLibVer() const { return HasAttribute("LIBVER"); }
  // Replaces the value of an existing attribute: 0; 1 when there is none.
  int SetAttribute(const char* name, const char* value);
  // Position, page, id, path, identifier, schematic name, flags, package,
  // attributes and added attributes of other; no pin groups.
  void CopyFrom(const CNetlistPart& other);
  // One (name, float letter) entry per pin group.
  CNameValueList PinGroupNames() const;
  // The position of the group holding a member whose pin number is
  // pinNumber (any case): 0, or 2499 when none.
  int FindPinPosition(const char* pinNumber, int* x, int* y) const;
  CNetlistPinArray PinArray() const;
  // A trace of the page reached the member pin of term (pin_checks.cpp):
  // the pin is marked visited (an unmodeled one noted, 2489 in simulation
  // runs), its net joins traced's and the trace goes on from it. 0, 2453
  // after an unmodeled pin, or 2402 when the part has no such pin.
  int ConnectReachedPin(CNetTrace* trace, int depth, const CTraceTerm& term, CNetlistConnection* traced, int* count);
  // The path text: each enclosing block's name and separator ("HB1.").
  std::string PathText() const;

  // ---- packaging ----
  // The fixed entry of a packaging-run primitive; an empty text when the
  // record holds no such entry at its place.
  const std::string& PackagingValue(int field) const;
  // Sets the fixed entry; a record without the seven entries gets them
  // first, empty, ahead of its other attributes.
  void SetPackagingValue(int field, const char* value);
  // The value of the first added attribute of that name (any case); null
  // when there is none.
  const std::string* FindAddedAttribute(const char* name) const;
  // The first added attribute of that name takes value; appended when
  // there is none.
  void SetAddedAttribute(const char* name, const char* value);
  // The identifier's second word followed by "page;id:": the key of the
  // occurrence's cross-reference line and of its occurrence records.
  std::string CrossReferenceKey() const;
  // "shared(<pin>)" added attributes for the shared pins of the part's
  // package type: 0 or 2425 (reported) for a shared bus pin.
  int AddSharedPins();

  // ---- templates (netlist_template.cpp) ----
  // The attribute stage: escapes replaced pass after pass into out
  // (outSize bytes); 0 or the last error code. valueMap may be null.
  int ExpandTemplate(const char* text, char* out, int outSize, CNameMap* valueMap, bool* inQuotes);
  // The expanded value of the named attribute (inherited from the enclosing
  // blocks when the part has none) in out, or null; *error 0, 2409 or 2462.
  char* ExpandAttribute(const char* name, char* out, int outSize, CNameMap* valueMap, int* error, bool* inQuotes);
  // The pin stage: device lines into *device and alias entries into *alias;
  // 0 or an error code.
  int ResolvePins(const char* text, std::string* device, std::string* alias, const CNetlistPartList* parts,
                  const CNetlistNetList* nets);
  // The call line of a hierarchical block: "X" device, the nets of its pins
  // in pin-name order, the subcircuit name (when given).
  int MakeSubcircuitCall(std::string* out, const CNetlistPartList* parts, const CNetlistNetList* nets,
                         const char* subcircuitName);
  // The alias entry of a part listed without a device line: 0 or 2528.
  int MakeAliasEntry(std::string* alias, bool flatNames);

  std::uint8_t flags = 0;
  CPartBase* object = nullptr;       // the placed part
  CNetlistPart* parent = nullptr;    // the enclosing block instance, not owned
  int x = 0, y = 0;                  // position on its page
  int page = 0;
  unsigned long objectId = 0;
  CNameValueList attributes;
  std::vector<std::unique_ptr<CNetlistPinGroup>> pinGroups;
  CPackageDef* package = nullptr;    // the part's package definition, not owned
  CNameValueList addedAttributes;    // added during the run
  std::string schematicName;         // below a block its file, else the design's name
  CHierPath path;                    // the enclosing blocks
  std::string identifier;            // the schematic's identifier text: where messages point

 private:
  void BuildPinGroups(CNetlistNetList* nets, int runKind);
  void FindSchematic(const char* viewName, int runKind, const std::string& designName);
  void CopyAttributes(int runKind, int mode);
  int CheckPackaging(int mode);
  bool HasPackagingValues() const;
  // Reports through the netlist messages at the part's location.
  void ReportError(int id, const char* text, bool withStringText);
  void ReportWarning(int id, const char* text);
  // The name the part goes by in messages: COMPONENT, PART or PKGREF.
  std::string MessageName() const;
  // The netlist name of the net on a pin (tied names, '.' as '_', no
  // brackets, the programmable-logic prefix for a net inside a device).
  std::string PinNetName(const CNetlistPin& pin) const;
  int TranslateExpression(const std::string& text, std::string* out, const CNetlistPartList* parts,
                          const CNetlistNetList* nets);
  std::string TranslateZovadName(char letter, const std::string& name, const CNetlistPartList* parts,
                                 const CNetlistNetList* nets);
  int ExpandPass(const std::string& text, std::string* out, CNameMap* valueMap, bool* inQuotes, int* replaced,
                 bool* stop);
};

// The first part whose path equals path and whose non-blank REFDES equals
// refdes (any case); null.
const CNetlistPart* FindPartByRefDes(const CNetlistPartList& parts, const CHierPath* path, const char* refdes);

// The packaging run's cross-reference file of the design (".xrf", which
// must exist): one line per primitive that is not programmable logic. 0,
// 2883 when there is no such file, or the write error.
int WriteCrossReference(const CNetlistPartList& parts, CSchematic* design);

// The layout netlist format a packaging run is made for.
struct CLayoutFormatEntry {
  std::string name;
};

// The layout netlist pass in packaging mode: appends the packaging-run
// record of every part occurrence of design to parts, in the order of the
// pass; answers 0, 2453 (the pass ended with "ERC Warning:") or an error.
// The layout netlister's own pass (LayoutPackagingPass) is installed from
// the start; the packaging tool and the tests install passes that hand
// over records made beforehand. Answers the previous pass.
using PackagingPass = int (*)(CSchematic* design, const CLayoutFormatEntry& format, CNetlistPartList* parts,
                              int mode);
PackagingPass SetPackagingPass(PackagingPass pass);
// The layout netlister's packaging pass: a netlist run of kind 0 (no file
// written) for the format's name, with mode as the part collection's mode
// (netlist_run.cpp).
int LayoutPackagingPass(CSchematic* design, const CLayoutFormatEntry& format, CNetlistPartList* parts, int mode);
PackagingPass GetPackagingPass();

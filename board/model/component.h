// A placed part on the board: one footprint put down at a position, an
// angle and a side, with the part's reference designator and type name, its
// user attributes and its own pins. The footprint's graphics stay the
// footprint's: the component points to a binding (package and footprint,
// shared by every component of the pair) and draws and measures them
// through its placement. The pins (one terminal per footprint pin) are the
// component's own; nets refer to them.
//
// Versions: Clone shares the pin list, the attribute list and the REFDES and
// TYPE_NAME attributes with the component it copies; Unshare gives a
// version private copies, MergeIntoLink hands the shared members over to the
// newer version, and the destructor frees a member only when the linked
// version does not hold the same one, so each pin is freed once.
//
// The record (component_record.cpp): "*component package footprint refdes
// x y angle layer flags", the attribute lines, the COMP_FIXED line of a
// fixed component, the "@pinAttributes" block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"

class CPackageDef;
class CPackageLibrary;
class PCBAttributeList;
class PCBFootprint;
class PCBFootprintBinding;
class ItemIter;
class CPtrDList;
class PCBItemList;
class PCBNetTerminal;
struct PCBTestPointRecord;
class PolyItemIter;

// The component record's messages (components.kres; 10257 and 10258 are
// the board reader's).
enum PCBComponentMessage : unsigned {
  BOARD_MSG_COMPONENT_READIN = 10257,         // "Error during file readin"
  BOARD_MSG_COMPONENT_END_OF_LINE = 10258,    // "Unexpected end of line during file readin"
  BOARD_MSG_COMPONENT_LAYER_NOT_FOUND = 10259,  // "Warning: Layer "%s" not found, using "%s""
  BOARD_MSG_COMPONENT_NO_FOOTPRINT = 10260,   // "Footprint definition not found"
  BOARD_MSG_COMPONENT_NO_PACKAGE = 10286,     // "Cannot find and unable to auto-generate package: "
  BOARD_MSG_COMPONENT_FP_LIBRARY = 10191,     // "Error reading footprint library: "
  BOARD_MSG_COMPONENT_BCO_FAILED = 26601,     // "Failed to issue a BCO regarding the footprint change."
  BOARD_TEXT_FP_NOT_ASSIGNED_MATCH = 27028,   // kind 1
  BOARD_TEXT_FP_NOT_FOUND = 27029,            // kind 2
  BOARD_TEXT_FP_NOT_ASSIGNED = 27030,         // kind 3
  BOARD_TEXT_FP_DEFAULT_USED = 27031,         // kind 4
  BOARD_TEXT_FP_PINS_DIFFER = 27046,          // kind 5
  BOARD_MSG_FP_NO_DEFINITION = 10153,         // "No footprint definition found: "
  BOARD_MSG_FP_CHANGE_INVALID = 10195,        // "Cannot change footprints if the existing footprint ..."
  BOARD_MSG_FP_PACKAGE_MISMATCH = 10302,      // "Mismatch between footprint and package: "
  BOARD_TEXT_COMPONENT_FOOTPRINT = 27045,     // "component %s, footprint %s"
};

// Bits of the component's flag word beyond the shared ones of PCBItemFlag.
enum PCBComponentFlag : std::uint32_t {
  PCB_COMP_NOT_ASSIGNED = 0x100,  // "c": the record named footprint "NONE"
  PCB_COMP_SYNTHESIZED = 0x200,   // "s": the footprint was synthesized
  PCB_COMP_DEFAULT_USED = 0x400,  // "d": the package's default footprint stands in
};

// The mode of a component record read: a board file, or a netlist (which
// also synthesizes what it cannot find).
enum PCBComponentReadMode : int { PCB_COMPONENT_READ_NETLIST = 0, PCB_COMPONENT_READ_BOARD = 2 };

class PCBComponent : public PCBItem {
 public:
  // Every field zero, cosine 1, an empty attribute list, no pins.
  PCBComponent();
  // At (x, y), angle 0, on layer, with binding and a new id from ctx's
  // design. With binding, refdes, layer and ctx all given: the REFDES
  // attribute (refdes) and the TYPE_NAME attribute (the package's name),
  // each with the footprint's labels, and the pins.
  PCBComponent(double x, double y, PCBFootprintBinding* binding, const char* refdes, PCBLayer* layer,
               PCBItemContext* ctx);
  ~PCBComponent() override;
  PCBComponent(const PCBComponent&) = delete;
  PCBComponent& operator=(const PCBComponent&) = delete;

  // A new empty pin list in place of the old (which the version that holds
  // it frees); with bindToDesign the binding's footprint adds one terminal
  // per footprint pin and the pins resolve their padstacks. 0.
  int CreatePins(int bindToDesign);

  // The placement.
  double GetX() const { return m_place.originX; }
  double GetY() const { return m_place.originY; }
  double GetAngle() const { return m_angle; }
  // The angle normalised into 0..360, sine and cosine with it.
  void SetAngle(double degrees);
  void SetPosition(double x, double y);
  int IsMirrored() const { return (m_sideFlags & 1) != 0 ? 1 : 0; }
  // A footprint-local point placed on the board: rotated, the rotated x
  // negated when mirrored, moved to the origin.
  PCBPoint PlacePoint(double px, double py) const;
  // The placement as the pins and labels read it (the component's origin,
  // angle and side, with ctx's design, layers, canvas and units).
  PCBItemContext PlacementFor(const PCBItemContext* ctx) const;

  PCBFootprintBinding* GetBinding() const { return m_binding; }
  void SetBinding(PCBFootprintBinding* binding) { m_binding = binding; }
  PCBFootprint* GetFootprint() const;
  CPackageDef* GetPackage() const;
  PolyItemIter* Pins() const { return m_pins; }
  PCBAttributeList* Attributes() const { return m_attributes; }
  PCBAttribute* RefdesAttr() const { return m_refdesAttr; }
  PCBAttribute* TypeNameAttr() const { return m_typeNameAttr; }
  std::uint32_t GetFlags() const { return m_flags; }
  void SetLayer(PCBLayer* layer) { m_layer = layer; }

  // The REFDES value into buffer: 1; 0 for no buffer, a capacity not
  // positive or a value that does not fit (buffer untouched). Without a
  // REFDES attribute: "" and 1.
  int GetRefdes(char* buffer, int capacity) const;
  // The REFDES value, null without a REFDES attribute.
  const char* GetRefdesText() const;
  // 1 when the bound package has a package type of that name.
  int PackageHasFootprint(const char* name) const;
  // The first item of list whose REFDES is non-empty and equals refdes
  // ignoring case; null when none.
  static PCBItem* FindByRefdes(PCBItemList* list, const char* refdes);
  // The pin whose PINNUMBER equals text ignoring case; null without pins.
  PCBNetTerminal* FindPinByNumber(const char* text) const;
  // Appends the component to top when its layer is the top copper kind,
  // else to bottom.
  void AddToSideList(PCBItemList* top, PCBItemList* bottom);
  // Each pin adds its padstack definition to list (PCBPadItem::AddPadstackTo);
  // the bitwise or of the pins' answers.
  int AddPinPadstacks(CPtrDList* list);
  // Adopts a version of the pin list whose surface pads moved to the other
  // outer layer (the old list goes with the version that holds it).
  void RebindPinsToSide(PCBItemContext* ctx);

  // The footprint diagnosis: "c" without "s" puts the package name into
  // notAssigned, "c" with "s" into notAssignedSynthesized, "s" without "c"
  // the footprint name into notFound, else "d" the package name into
  // defaultUsed (each sorted ignoring case, no duplicates). 1 when a letter
  // applied.
  int CollectFootprintProblems(std::vector<std::string>* notAssigned, std::vector<std::string>* notFound,
                               std::vector<std::string>* notAssignedSynthesized,
                               std::vector<std::string>* defaultUsed) const;
  // Whether the component has the problem of kind (1 .. 5) with name; on a
  // match its REFDES goes into refdes (sorted, no duplicates): 1.
  int MatchesFootprintProblem(int kind, const char* name, std::vector<std::string>* refdes) const;
  void ClearFootprintFlags() { m_flags &= ~(PCB_COMP_NOT_ASSIGNED | PCB_COMP_SYNTHESIZED | PCB_COMP_DEFAULT_USED); }
  // Sends the message viewer the diagnosis text id (27028 .. 27031, 27046)
  // filled with name, as a warning whose help id is the text's.
  static void ReportFootprintProblem(unsigned id, const char* name);

  // The record's reader (component_record.cpp): reads the record whose head
  // line is in line and answers the next unread line; *error non-zero on
  // failure (the component is then incomplete). A failed package lookup or
  // footprint library read leaves *error 0 and no binding.
  char* ReadComponentRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error, int mode,
                            CPackageLibrary* packages);
  // The package name and reference designator of the record last read.
  const std::string& GetReadPackage() const { return m_readPackage; }
  const std::string& GetReadRefdes() const { return m_readRefdes; }

  // Edits (component_edits.cpp).
  // 10277 when a pin's number is not a pin name of footprint, else 0 (the
  // document asks before such a change).
  int CheckPinsInFootprint(PCBFootprint* footprint) const;
  // A clone with private copies of the attribute list and the pins whose
  // REFDES loses its trailing digits ("U" for an empty or all-digit one):
  // the copy a paste starts from. Null on failure.
  PCBComponent* CopyAsNew() const;
  // A pasted copy's identity: a new id, every pin reset and given a new
  // id, the design's next reference designator of its series (its own
  // designator the template), recorded as added in the design's
  // backward-annotation log.
  int AssignNewIdentity(PCBItemContext* ctx);

  // The component's entry of the autorouter design file's placement
  // section (component_outputs.cpp): "(component image" and its "(place"
  // line. The image is the bound footprint, or, when a pin's padstack is not
  // the footprint pin's of the same number, a copy named "footprint_$$_refdes"
  // whose pins carry the component's padstacks, appended to images. 0, the
  // file's error, or -1 without a file or footprint.
  int WriteDsnPlacement(PCBItemContext* ctx, CManagedFile* file, std::vector<std::unique_ptr<PCBFootprint>>* images);
  // The "(place" rotation: the truncated 360.5 - angle when mirrored, else
  // angle + 0.5.
  int DsnRotation() const;
  // Takes the autorouter's test-point assignments of this component (by
  // its id): each pin whose side differs gets a new side in a new version
  // (made once, linked to this component, which is then flagged), a pin
  // that is a test point without a record loses it there; *out gets the
  // version, untouched when nothing changed. 0.
  int ApplyTestpointList(const std::vector<PCBTestPointRecord>& records, PCBComponent** out);
  // After the footprint's definition changed: new pins from the footprint
  // (turned to the bottom side when the component is mirrored); each new
  // pin whose number an old pin had takes that pin's owner, net id and
  // item id, and the old pins without a partner go. The nets of nets that
  // connect to the component rebuild their connections for the pins that
  // went and move their connection ends to the pins kept.
  void RefreshPinsFromFootprint(PCBItemContext* ctx, ItemIter* nets);
  // The footprint change: the component takes the footprint name of its
  // package (looked up in the design, then in its footprint libraries,
  // these looked through once more), through the pair's binding (made and
  // kept by the design when new), and new pins from it. Each old pin whose
  // package pin the new footprint also numbers hands its net id and item
  // id to that new pin; the others go, and nets (when given) rebuild their
  // connections for them and move the ends to the pins kept. A footprint in
  // use that is no type of the package (10195), a name that is none
  // (10302) or a footprint found nowhere (10153) changes nothing and is
  // shown in a warning box. 1, -1 on failure.
  int ChangeFootprint(PCBItemContext* ctx, const char* name, ItemIter* nets);
  // The copies a change order makes when pins leave their nets. A clone
  // (linked to this component, whose other members it shares) whose pins
  // are a copy in which every pin on net1 or net2 takes newNet and loses
  // its connection data (PolyItemIter::ReassignNet; notify is told of a pin
  // on net2 first unless silent): 0 with *out the clone; 0 with *out
  // untouched when no pin is on either net; -1 on failure.
  int CopyWithPinsDisconnected(std::int32_t newNet, std::int32_t net1, std::int32_t net2, PCBComponent** out,
                               const std::function<void(PCBNetTerminal*)>& notify, int silent);
  // The same with the pins whose ids pins lists taken off their nets
  // (PolyItemIter::DisconnectPins: each takes its entry's place in pins).
  int CopyWithPinsMoved(PCBComponent** out, const std::function<void(PCBNetTerminal*)>& notify, PCBItemList* pins);
  // The find list's line: the REFDES value (at most 1023 characters) and,
  // for a part (a pin or a footprint hole), a blank and the part's own line;
  // allocated into *text. 1, or 0 without text or when memory runs out.
  int DescribePart(PCBItem* part, char** text);

  // Item slots.
  std::uint32_t* GetFlagWord() override { return &m_flags; }
  void SetReportContext() override;
  PCBItem* Clone() override;
  // The clipboard's copy: the component with copies of its attributes and
  // pins, sharing nothing with it (its binding is the design's).
  int DuplicateDetached(PCBItem** out) override;
  // A paste's copy, bound to the canvas's design's package and footprint
  // of the names (copies of the pasted definitions taken into the design
  // when it has none); -1 when neither can be had.
  int DuplicateForPaste(PCBItem** out, PCBCanvas* canvas) override;
  void Transform(const PCBPlacement* transform) override;
  void Translate(double dx, double dy) override;
  void SetEditLevel(std::int32_t level) override { m_editLevel = level; }
  std::int32_t GetEditLevel() override { return m_editLevel; }
  void SetLink(PCBItem* previous) override { m_link = previous; }
  PCBItem* GetLink() override { return m_link; }
  int Unshare() override;
  int MergeIntoLink(int flag) override;
  // The version a delete or a cut leaves: when the component or one of its
  // pins is selected an empty stand-in (the component goes), otherwise a
  // copy linked to this one with its own attribute list and, where a pin's
  // attributes are shared, its own pins.
  int MakeGroup(PCBItem** out, int flag) override;
  int MakeGroupIn(PCBItemContext*, PCBItem** out) override { return MakeGroup(out, 0); }
  void SetSelected(int on) override;
  void ClearPicked() override;
  void ClearFlag4000() override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int AttributeChanged(PCBAttribute* attr) override;
  int GetProperty(PCBAttribute* attr) override { return GetPropertyIn(nullptr, attr); }
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override { return SetPropertyIn(nullptr, attr); }
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetOrigin(PCBPoint* out) override;
  const double* GetPlacement() override { return &m_place.originX; }
  // The component is its own main item, at its origin; the group names
  // the part its last pick hit (a pin, a label or the component).
  PCBSelectionGroup* GetSelectionGroup() override;
  // "component " and the REFDES (nothing without one).
  void AppendCrossZovadName(PCBCanvas* canvas, int step) override;
  int GetFootprintRef(const char** package, const char** footprint) override;
  PCBLayer* GetLayer() override { return m_layer; }
  void BindToDesign(PCBItemContext* ctx) override;
  std::int32_t GetComponentId() override { return m_id; }
  void SetPinList(PCBItemList* list) override;
  PCBItemList* GetPinList() override;
  int FindPinById(std::int32_t id, PCBItem** item, PCBItem** pin) override;
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  void AddToLists(PCBItemList* lists) override;
  // Every pin's drill, then the footprint's holes.
  void CollectDrills(PCBDrillToolTable* drills) override;
  int CollectPadstacks(PCBItemList* list) override { return AddPinPadstacks(list); }
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  void AddPlacementRecord(PCBReportList* list) override;
  void AddCounts(PCBReportCounts* counts) override;
  void CollectUserAttributes(PCBReportList* list) override;
  void ClearDiagnosisFlags() override { ClearFootprintFlags(); }
  int IsLit() override { return (m_flags & PCB_LIT) != 0 ? 1 : 0; }
  // The footprint graphics through the binding with the placement, then
  // every pin, then the attribute labels; nothing when clip is given and
  // refuses the component. The lit bit tells whether anything drew.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  // Selected: every part; otherwise only the selected pins and labels.
  int DrawPlain(PCBCanvas* canvas) override;
  // Pickable: the footprint graphics inside rect mark the component
  // picked; that (1) plus the pins and labels rect picks.
  int CountInRect(const PCBRect* rect) override;
  // *point becomes the nearest reference point of the footprint graphics
  // (while the component is selected), the selected pins and the selected
  // labels; unchanged when none offers one.
  void PickNearest(PCBPoint* point, PCBItemContext* ctx) override;
  // The pins' and the labels' drag shapes; the selected ones only for
  // CollectSelectedShapes.
  int CollectShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  int CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  // The pickable bit from filter: with parts only asked for (0x4000) and
  // the component not lit, only the pins and labels are asked; otherwise
  // the component passes unless an active filter finds no footprint
  // graphic it takes. The component's bit plus the pins and labels that
  // pass.
  int PassesFilter(const PCBPickFilter* filter) override;
  // The cached extent (built when absent): the pins' largest pads and
  // their layer span, then the footprint graphics, the REFDES and the
  // TYPE_NAME labels and the user attributes. Null without a context.
  PCBItemExtent* GetExtent(PCBItemContext* ctx) override;
  // A fresh extent in place of the cached one: 1.
  int ComputeExtent() override;
  void FreeExtent() override { m_extent.reset(); }
  // The extent is brought up to date as the component leaves: 0.
  int RemoveFromDesign(PCBItemContext* ctx) override;
  // The names of the pins' padstacks whose ids lie beyond the design's
  // padstack definitions (sorted ignoring case, no duplicates) into names;
  // 1 when any pin had one.
  int CollectNewPadstacks(std::vector<std::string>* names) const;
  void GrowExtent(PCBItemContext* ctx) override;
  int BuildPadShapes(PCBItemContext* ctx) override;
  void FreePadShapes() override;
  int CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) override;
  // The component's own checks: every pin's, then each label against every
  // pin, then each pin against every later pin of another net or none.
  int DrawRuleMarks(PCBItemContext* ctx) override;
  // The obstacles of the component for an area fill on layer, through its
  // placement: the pins' octagons (every net's; the walk stops while
  // Shift is held down), then the footprint graphics', the REFDES and the
  // TYPE_NAME label's. The sum of the vertex groups' counts.
  int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  // Whether a pin's pad, through the component's placement, meets the
  // closed ring of vertices on layer: 1 at the first pin that does.
  int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) override;
  // The same questions put to every pin through the placement: the segment
  // or the point, 1 at the first pin that answers 1; the clearance
  // question, once the component's extent meets other's clearance box, to
  // every pin, answering how many pins found a conflict.
  int SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx) override;
  int ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx) override;
  int ClosestApproach(PCBItemContext* ctx, PCBItem* other, std::vector<PCBOverlapRecord>* conflicts,
                      PCBItem* rule) override;
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  int DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) override;
  int SelectPickedAll() override;
  int CountSelected() override;
  void GetDisplayName(PCBItemContext* ctx, PCBItem* owner) override;
  int SplitOff(PCBItem** out, PCBItemContext* ctx) override;
  // Selected: the component's own attributes; else those of its selected
  // pins.
  int CollectAttributes(PCBAttributeList* list, int merge) override;
  // A version with the list applied: to the component when it is
  // selected, else to its selected pins; *out this component when nothing
  // took. 0, -1 on failure.
  int ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) override;
  // Selects the pins whose attributes match list; how many.
  int MarkMatching(PCBAttributeList* list) override;
  int Describe(int, char** text) override { return DescribePart(nullptr, text); }
  // A find-list line of this component: its REFDES (case counts) and a
  // blank, then a "HOLE " line of a footprint hole or a "PIN " line of a
  // pin; *out the pin for a pin line (an error bound again by name keeps
  // the pin it measured), else this component. 1 when the part matched.
  int MatchDescription(const char* text, int unused, PCBItem** out) override;
  int TakeNewIdentity(PCBItemContext* ctx) override;

 private:
  // ReadComponentRecord's work, without the entry in the read's error list;
  // stopped gets the line a failure stopped on when the record read past it.
  char* ReadComponentLines(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error, int mode,
                           CPackageLibrary* packages, std::string* stopped);
  // The attribute list, REFDES, TYPE_NAME and pins that the linked version
  // holds too (and so frees).
  PCBComponent* LinkedComponent() const;
  void RecomputeTrig();
  // The new pins (in place) take over from old: each old pin whose number
  // partnerOf maps to a new pin's number hands it its owner, net id and
  // item id; nets (when given) rebuild for the pins that went and move the
  // connection ends to the pins kept; old goes unless the linked version
  // holds it. With revision set, a version made for an edit step (sharing
  // old with the version it came from) on a canvas with a design records
  // both instead (PCBCanvas::RecordPinChange), for the step to apply.
  void HandOverPins(PCBItemContext* ctx, ItemIter* nets, PolyItemIter* old,
                    const std::function<std::string(const char*)>& partnerOf, int revision);
  // Builds the REFDES (TYPE_NAME) attribute of value with the footprint's
  // labels and takes it into the list.
  void AddLabelledAttribute(int key, const char* value);
  // The extent record built from the parts through ctx's placement.
  std::unique_ptr<PCBItemExtent> BuildExtent(PCBItemContext* ctx);

  // The placement group: what the pins, labels and graphics read.
  PCBItemContext m_place;
  // What a click on the component or one of its parts selects.
  PCBSelectionGroup m_group;
  std::int32_t m_id = 0;
  double m_angle = 0.0;
  PolyItemIter* m_pins = nullptr;
  std::uint32_t m_sideFlags = 0;

  PCBLayer* m_layer = nullptr;
  PCBFootprintBinding* m_binding = nullptr;
  PCBAttribute* m_refdesAttr = nullptr;
  PCBAttributeList* m_attributes = nullptr;
  PCBAttribute* m_typeNameAttr = nullptr;
  std::uint32_t m_flags = 0;
  PCBItem* m_link = nullptr;
  std::int32_t m_editLevel = 0;
  // The rule check's cache: the shapes (pins first, then the labels) and
  // their extent.
  std::unique_ptr<std::vector<std::unique_ptr<PCBCheckShape>>> m_ruleShapes;
  std::unique_ptr<PCBItemExtent> m_extent;
  // The package name and reference designator of the record last read
  // (for its report).
  std::string m_readPackage;
  std::string m_readRefdes;
};

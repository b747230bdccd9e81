// A padstack: the named, reusable description of the copper and hole of a
// pin or via (drill, the pad on each layer, clearances, thermal spokes,
// mask adjustments), with its "@padStack" record, its padstacks of the
// autorouter's design file, and the questions pads, vias, the rule check
// and copper pours ask of it. Pins and vias name their padstack by id; the
// design keeps the definitions and the name registry in PCBPadstackTable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/pad_shape.h"

class CManagedFile;
class PCBAreaFill;
class CPtrDList;
class PCBDesign;
class PCBItem;
class PCBItemContext;
class PCBLayer;
class PCBLayerTable;
class PCBNetRules;
class PCBPadItem;
class PCBShapeList;

// What a padstack reads of a pad item (a via or a component's pin) to give
// its copper or to check it: the pad item fills it from its own fields.
struct PCBPadPlace {
  PCBItem* item = nullptr;  // the pad item the answer is about
  double x = 0.0;           // centre (board coordinates, inches)
  double y = 0.0;
  double angle = 0.0;  // the pad's angle (degrees)
  int mirrored = 0;    // 1 when the owner's placement is mirrored
  PCBLayer* startLayer = nullptr;
  PCBLayer* endLayer = nullptr;
  // The two per-layer connection sets: bit n stands for the layer of order n.
  std::uint64_t connected[2] = {0, 0};

  // 1 when the layer's bit is set in the first (second 0) or second set;
  // 0 for a null layer or an order outside 0..63.
  int IsConnectedOn(const PCBLayer* layer, int second) const;
};

// The question of a copper pour or clearance test: the copper of a pad item
// on one layer, with its clearance.
struct PCBPadShapeRequest {
  PCBDesign* design = nullptr;
  PCBLayer* layer = nullptr;
  // The pad item with its placement: either item and placement (the pad
  // item reads itself, FillPadPlace) or pad, filled by the caller.
  PCBPadItem* item = nullptr;
  const PCBItemContext* placement = nullptr;
  const PCBPadPlace* pad = nullptr;

  enum Kind : int { NONE = 0, CIRCLE = 1, TRACK = 2 };
  // Answers.
  double clearance = 0.0;
  int kind = NONE;
  PCBCircleShape circle;  // for CIRCLE
  PCBSegShape track;      // for TRACK: round ends (oval) or flat ends (square, rectangular)
  PCBRect box;
};

// A definition's fields without its pad lists, as the padstack dialogs
// and the board database carry a definition to and from it.
struct PCBPadstackRecord {
  std::string name;
  std::string description;
  std::int32_t id = 0;
  double drillDiameter = 0.005;
  double drillSecond = 0.0;
  double drillThird = 0.0;
  double drillClearance = 0.005;
  int alwaysThrough = 1;
  double solderSwell = 0.0;
  double pasteShrink = 0.0;
  int removeUnusedInnerPads = 1;
  // The template's shape and sizes.
  std::int32_t templateShape = 1;
  double templateWidth = 0.04;
  double templateHeight = 0.04;
  double templateClearance = 0.015;
  double templateOrientation = 45.0;
  double templateSpokeWidth = 0.01;
};

class PCBPadstack {
 public:
  // 199 characters and the terminator.
  static constexpr int kNameSize = 200;

  // A new definition: drill 0.005 with clearance 0.005, always through,
  // inner pads removed where unused, no swell or shrink, and the template
  // round 0.04 by 0.04 with clearance 0.015, spokes 0.01 wide at 45 degrees.
  PCBPadstack();
  // The definition named name (cut to 199 characters) with those defaults.
  explicit PCBPadstack(const std::string& name);
  // The record's values (its name and description cut to 199 characters);
  // the defaults when record is null.
  explicit PCBPadstack(const PCBPadstackRecord* record);
  PCBPadstack(const PCBPadstack&) = delete;
  PCBPadstack& operator=(const PCBPadstack&) = delete;

  // A new definition with every field, the template and copies of both pad
  // lists.
  std::unique_ptr<PCBPadstack> Clone() const;

  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name);
  const std::string& GetDescription() const { return m_description; }
  void SetDescription(const std::string& description);

  // The definition's fields into out (nothing for a null out).
  void GetRecord(PCBPadstackRecord* out) const;
  // The record's fields into the definition (the pad lists stay): 0; 1 and
  // nothing copied when the record's name is empty.
  int SetFromRecord(const PCBPadstackRecord& record);
  // The template's shape and sizes into pad (its layer stays).
  void CopyTemplateTo(PCBPadShape* pad) const;

  // The pad list, null until the first pad is added.
  PCBPadShapeList* GetPads() const { return m_pads.get(); }
  // Takes pad into the pad list (made when first needed).
  void AddPad(std::unique_ptr<PCBPadShape> pad);
  // The user-layer pads that have no layer of that name on the board; null
  // when there are none.
  PCBPadShapeList* GetSparePads() const { return m_sparePads.get(); }

  // Gives the definition one pad per layer of the view's board, in the
  // board's layer order: the [Top] and [Bottom] layers their own pad or
  // the template's, every other signal layer the pad of its name or the
  // template's. User-layer pads whose layer the board lacks are kept aside
  // (GetSparePads) and come back when the board has that layer again. 1,
  // or -1 without a view or layer table.
  int ResolveLayers(PCBItemContext* view);
  // 1 when a via cannot use the definition: no drill, or a pad on some
  // layer of the view's board that is not round or not as high as wide;
  // else 0.
  int IsUnfitForVia(PCBItemContext* view) const;

  // Reads the "@padStack" record whose header line is in line (a buffer of
  // size bytes) and the "description:", "template:" and "onLayer:" lines
  // after it, into this definition (a new one). Only pads of [Top],
  // [Bottom] and [UserLayer] layers are kept. Answers the line that ended
  // the record (null at the end of the file). *status is 0, or the message
  // number (syntax error) or read code that ended the record early; a record
  // without a Top pad, a Bottom pad or a template is only warned about.
  char* Read(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);

  // The "@padStack" record: the header and description lines, the template
  // line, an "onLayer:" line per pad. 0, or the error of the first write
  // that failed (the rest is not written).
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) const;
  // Names the definition in the board reporter's context ("@padStack, "
  // and the name), so that later messages of a reader name it.
  void SetReportContext() const;

  // The largest pad clearance (0 without pads).
  double MaxPadClearance() const;
  // The larger of MaxPadClearance and the design's minimum pad and hole
  // clearances; without a design, MaxPadClearance.
  double MaxClearance(PCBDesign* design) const;
  // 1 when every pad has the same clearance (within 1e-5), 0 when they
  // differ, -1 without a pad list.
  int HasUniformClearance() const;
  // The box of the largest pad about centre; turned by angle when a pad is
  // not round.
  void ExtentAt(PCBRect* out, const PCBPoint& centre, double angle) const;
  // The copper of the pad item on the request's layer with its clearance: 1
  // when a shape was made, 0 otherwise.
  int PadShapeOnLayer(PCBPadShapeRequest* request) const;
  // The manufacturing checks of a pad or via against design's minimums,
  // each failure appended to errors (a rule-check error list) with owner as
  // the item that names the pad. The number of errors added.
  int CheckPadItem(const PCBPadPlace& pad, PCBDesign* design, CPtrDList* errors, PCBItem* owner) const;
  // The same for a pad item read through placement (FillPadPlace); 0
  // without the item or the placement.
  int CheckPadItem(PCBPadItem* pad, const PCBItemContext* placement, PCBDesign* design, CPtrDList* errors,
                   PCBItem* owner) const;
  // The footprint pin checks over the table's layers: flags |= 2 when the
  // first or last layer has no pad or a pad without size, flags |= 1 when
  // startOrder and endOrder differ and there is no drill. 1 when neither
  // flag is set.
  int CheckLayers(const PCBLayerTable* table, int startOrder, int endOrder, int* flags) const;

  // The padstack of the autorouter design file: variant 0 from the top to
  // the bottom layer under the name, 1 on the top layer only as
  // "<name>-smttop", -1 on the bottom layer only as "<name>-smtbot". 0, or
  // the first write error; -1 without a layer table.
  int WriteRoutePadstack(PCBDesign* design, CManagedFile* file, int variant) const;
  // A padstack "<name>_$$_<upper>_$$_<lower>" for every signal layer and
  // every signal layer below it. 0, or the first write error; -1 without a
  // layer table.
  int WriteViaPairs(PCBDesign* design, CManagedFile* file) const;
  // One "(padstack" block under name over the signal layers from start to
  // end.
  int WriteRouteBlock(PCBDesign* design, CManagedFile* file, const char* name, PCBLayer* start,
                      PCBLayer* end) const;

  // The pad item shows for the output ctx draws: ctx's canvas, and as the
  // output's layer set the displayed layers of ctx's layers (else of the
  // design's table). The first case that fits, in this order: the top
  // paste layer for a surface pad on top (shrunk by the paste shrink); the
  // top solder mask layer for an item starting on the top layer, when it
  // has an opening there (grown by the solder swell); the first routing
  // layer, or the first of the item's span when that lies before the span,
  // with the drill hole of a through item; the bottom solder mask; the
  // bottom paste. An unconnected inner layer of a definition that removes
  // such pads shows only the drill circle, on outputs that draw holes. The
  // pad's clearance is never below the design's. angle and mirrored go to
  // the drawn pad as they are. The pad drawing's answer; 0 when nothing is
  // drawn.
  int DrawPad(PCBItemContext* ctx, PCBPadItem* item, const PCBPoint& position, double angle, int mirrored) const;

  // The outline a copper pour leaves around item (a pin or via at (x, y),
  // turned by rotation degrees) on layer, grown by the pour's margin:
  // an octagon (corners from rotation + 22.5 degrees in steps of 45) around
  // the drill of an unconnected inner pad the definition removes, or
  // around a round pad, or an even oval; the turned rectangle of any other
  // pad. The clearance is never below padClearance (holeClearance for the
  // drill). The points appended to out: 8, 4, or 0 when layer is outside
  // the item's span or has no pad.
  int ClearanceOutline(const PCBLayerTable* table, PCBPadItem* item, double x, double y, double rotation,
                       const PCBLayer* layer, std::vector<PCBPoint>* out, double margin, double padClearance,
                       double holeClearance) const;
  // Which thermal spokes of item's pad on layer reach into the pour
  // outline: round pads with spokes at 45 degrees are tried on the
  // diagonals, other pads on the axes, at the pad's reach plus the margin,
  // the clearance (not below padClearance) and 0.002. The bit of each
  // direction that reaches in (0 at rotation, then every 45 degrees) is
  // set in spokeMask[the layer's order] (orders below 64). 8 when tested,
  // 0 when the item is not connected on layer or the layer has no pad.
  int ThermalSpokes(PCBPadItem* item, double x, double y, double rotation, const PCBLayer* layer, double margin,
                    double padClearance, const std::vector<PCBPoint>& outline, std::uint8_t* spokeMask) const;

  // The obstacle an area fill keeps clear of: one group of 8 vertices
  // appended to out->vertices, an octagon around the pad item's copper on
  // layer (item at (x, y), turned by angle degrees; mirrored: the angle
  // taken as 180 - angle) grown by extra and by the larger of the pad's
  // clearance and the design's pad pour clearance (GetPadPourClearance).
  // A round pad (or an oval as high as wide) gives an octagon about the
  // centre, an oval one about its two end centres, a square or rectangular
  // pad the octagon whose sides touch the grown corners. An inner layer
  // whose unused pad the definition removes keeps clear of the drill only
  // (the larger of the drill clearance and GetHolePourClearance).
  // 8; 0 when layer is outside the item's span or has no pad, or a removed
  // pad has no drill.
  int AddObstacles(const PCBItemContext* ctx, PCBPadItem* item, double x, double y, double angle, int mirrored,
                   const PCBLayer* layer, double extra, PCBShapeList* out) const;
  // The shapes that join the pad item's copper on layer to the copper of
  // a fill around it, across the clearance the fill leaves: the four
  // thermal spokes of the pad (at angle + 45 k; the diagonals, odd k, for
  // a round pad whose spokes stand at 45 degrees, else the axes), each a
  // flat-ended bar of the spoke width from half the pad's size less the
  // width to half the size plus the gap (the pad's clearance, not below
  // the design's pad pour clearance) plus 0.002; without spoke width, the
  // pad's outline grown by the gap plus 0.002 as one shape. Appended to
  // out with the direction bit of each (0xff for the outline) in bits; 0
  // and nothing when layer is outside the span or has no pad.
  int ConnectionShapes(const PCBItemContext* ctx, PCBPadItem* item, double x, double y, double angle, int mirrored,
                       const PCBLayer* layer, std::vector<PCBSegShape>* out, std::vector<int>* bits) const;
  // Each connection shape tested against fill's islands (its
  // CountIslandsTouching with the item's node as the tag); the bit of
  // every shape that found copper is set in the item's fill entry of the
  // layer. The number of shapes that found copper.
  int AddConnectionShapes(const PCBItemContext* ctx, PCBPadItem* item, const PCBLayer* layer, PCBAreaFill* fill,
                          double x, double y, double angle, int mirrored) const;
  // 1 when the copper of the pad (as PadShapeOnLayer gives it, pad placed
  // through its own fields) meets the closed ring on layer: crosses or
  // touches its edges, lies inside it or holds it; 0 otherwise, for a
  // layer outside the pad's span or without a pad, or for fewer than three
  // vertices.
  int PadMeetsPolygon(PCBDesign* design, const PCBPadPlace& pad, PCBLayer* layer,
                      const std::vector<PCBPoint>& ring) const;

  std::int32_t id = 0;
  double drillDiameter = 0.005;  // inches; 0: no drill
  double drillSecond = 0.0;      // the two values kept, read and written as they are
  double drillThird = 0.0;
  double drillClearance = 0.005;  // around the hole where a layer has no pad
  int alwaysThrough = 1;
  double solderSwell = 0.0;  // a solder-mask pad grows by twice this each way
  double pasteShrink = 0.0;  // a paste-mask pad shrinks by twice this each way
  int removeUnusedInnerPads = 1;
  PCBPadShape padTemplate;

 private:
  std::string m_name;
  std::string m_description;
  std::unique_ptr<PCBPadShapeList> m_pads;
  std::unique_ptr<PCBPadShapeList> m_sparePads;
};

// An ordered list of owned definitions with a cursor and an id counter
// (the design's definitions, and its name registry of names and ids).
class PCBPadstackTable {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  PCBPadstack* First();
  PCBPadstack* Next();
  PCBPadstack* Last();
  PCBPadstack* Current() const;
  // Null for a negative index or one past the end.
  PCBPadstack* At(int index) const;
  // Takes definition after the last one.
  PCBPadstack* Append(std::unique_ptr<PCBPadstack> definition);
  // Takes the definition at index out of the table (null outside it); the
  // cursor is left off the table.
  std::unique_ptr<PCBPadstack> Remove(int index);
  void Clear();
  // The index of the first definition named name without regard to case
  // (the cursor is left on it); -1 when none or for a null name.
  int IndexOfName(const char* name);
  // The name of the first definition with the id; empty when none has it.
  std::string NameOfId(std::int32_t id) const;
  PCBPadstack* FindById(std::int32_t id) const;
  // Appends a clone of every definition to other.
  void CopyAllTo(PCBPadstackTable* other) const;
  // Takes a clone of every definition of other, in its order, resolved
  // against the view's board; a definition of the same name (case aside)
  // is replaced. 0, or -1 without other or view or when resolving fails.
  int Merge(PCBPadstackTable* other, PCBItemContext* view);
  // Resolves every definition (ResolveLayers): the number that answered
  // non-zero.
  int ResolveAll(PCBItemContext* view);
  // Orders the definitions by name, case aside.
  void SortByName();

  // Reads the "*padStacks" section whose line is in line (a buffer of size
  // bytes): every "@padStack" record after it is read (PCBPadstack::Read)
  // and appended. A record that fails is reported, left out with the rest
  // of its lines, and the section goes on with the next record; so a
  // broken definition never turns the ones after it into defaults. Answers
  // the line that ended the section (null at the end of the file); *status
  // is 0, or the code of the first record left out or of the fault that
  // ended the section.
  char* ReadSection(PCBItemContext* view, CManagedFile* file, char* line, int size, int* status);
  // The "*padStacks" line and every definition's record in table order. 0,
  // or the first write error (nothing more is written); -1 without a view
  // or file.
  int WriteSection(PCBItemContext* view, CManagedFile* file) const;
  // Every definition's padstacks of the autorouter's design file: the
  // through one, the top-side and the bottom-side one. 0, or the first
  // write error.
  int WriteDsnAll(PCBItemContext* view, CManagedFile* file) const;
  // Every definition's padstack of the autorouter's design file: the via
  // pairs of one that rules names as a blind and buried via, the through
  // padstack of the others (also of all when rules is null). 0, or the
  // first write error; -1 without a view or file.
  int WriteDsn(PCBItemContext* view, CManagedFile* file, const PCBNetRules* rules) const;

  std::int32_t GetCounter() const { return m_counter; }
  void SetCounter(std::int32_t counter) { m_counter = counter; }

 private:
  std::vector<std::unique_ptr<PCBPadstack>> m_items;
  int m_at = -1;
  std::int32_t m_counter = 0;
};

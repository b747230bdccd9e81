// A free text of the board (or, in a footprint, the reference-designator
// or type-name template text). The item holds no characters or geometry of
// its own: its text is one attribute whose value is the string and whose
// displays carry position, size, angle, justification and layer. The item
// draws that attribute through a fixed identity placement, so the displays
// land in board coordinates; it adds a clearance and the "*text" record.
//
// Versions share the text attribute (Clone) until one of them takes a new
// one (a changed text, a move, a copy); the attribute lives as long as a
// version uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"
#include "common/ptrlist.h"

class PCBDesign;
class PCBUnits;
struct TextStyle;

// The "*text" reader's message (text in texts.kres).
enum PCBTextMessage : int {
  BOARD_MSG_TEXT_SYNTAX = 10327,  // "*text : syntax error: " and the line
};

class PCBTextItem : public PCBItem {
 public:
  // Everything empty: text key TEXT, clearance 0, no attribute.
  PCBTextItem();
  // A TEXT attribute with text as its value and one display at (x, y)
  // with the style's height, line width, angle and justification, on layer
  // and its mirror; the clearance starts as the design's default.
  PCBTextItem(double x, double y, const char* text, const TextStyle* style, PCBLayer* layer, PCBDesign* design);
  ~PCBTextItem() override;
  PCBTextItem(const PCBTextItem&) = delete;
  PCBTextItem& operator=(const PCBTextItem&) = delete;

  // The attribute key the text answers: TEXT, CTN_TEMPLATE or
  // REFDES_TEMPLATE.
  std::int32_t GetTextKey() const { return m_textKey; }
  void SetTextKey(std::int32_t key) { m_textKey = key; }
  double GetClearance() const { return m_clearance; }
  void SetClearance(double clearance) { m_clearance = clearance; }
  // The text attribute (null when none) and its value ("" when none).
  PCBAttribute* GetTextAttribute() const { return m_text.get(); }
  const char* GetText() const;

  std::uint32_t* GetFlagWord() override { return &m_state; }
  PCBLayer* GetLayer() override { return m_layer; }
  int IsLit() override { return (m_state & PCB_LIT) ? 1 : 0; }
  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  void SetLink(PCBItem* previous) override { m_link = previous; }
  PCBItem* GetLink() override { return m_link; }
  // Drops the link; 0.
  int Unshare() override;
  // The embedded placement (origin x first).
  const double* GetPlacement() override { return &m_placement.originX; }
  void AddToLists(PCBItemList* lists) override;
  // "Text " and the text, within room characters of out (terminator
  // included), after what out holds.
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // The position of the first display; 0 when there is none.
  int GetOrigin(PCBPoint* out) override;

  // Forwarded to the text attribute through the placement.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  int DrawPlain(PCBCanvas* canvas) override;
  void GrowExtent(PCBItemContext* ctx) override;
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  int CountInRect(const PCBRect* rect) override;
  void PickNearest(PCBPoint* point, PCBItemContext* ctx) override;
  int CollectShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  int CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  // A pure offset of every display.
  void Translate(double dx, double dy) override;
  // Every display moved, turned and mirrored by transform into a text
  // attribute of the item's own (a version it shared with keeps its text);
  // the layer follows the first display.
  void Transform(const PCBPlacement* transform) override;
  int PassesFilter(const PCBPickFilter* filter) override;
  int IsSelected() override;
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPickedAll() override;
  int CountSelected() override;
  // The autorouter keep-outs of the displays on signal layers.
  int WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) override;
  // For plane clearing: the displays' outlines on layer (the attribute's
  // obstacles), grown by the caller's clearance plus the clearance in
  // force, the larger of the text's own and the design's default. The
  // number of vertices appended to out.
  int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;

  // The rule check.
  // The text's extent on copper, built once and kept: the grown boxes of
  // the displays on signal layers, their layer range, and the clearance in
  // force (ClearanceForRules). Null when no display lies on a signal layer.
  PCBItemExtent* GetExtent(PCBItemContext* ctx) override;
  // The rule shapes of the displays, built once and kept: one per display
  // on a signal layer of the design's layer table, each with at least the
  // clearance in force. Answers how many the list holds.
  int BuildPadShapes(PCBItemContext* ctx) override;
  // Frees the rule shapes and the extent record.
  void FreePadShapes() override;
  int CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) override;
  // The kept rule shapes (null until built).
  CPtrDList* GetRuleShapes() const { return m_ruleShapes.get(); }
  // The clearance the rule check keeps around the text: its
  // TEXT_CLEARANCE when it answers a non-empty one (in the units' own
  // terms), else the whole inches of the current snap grid; never below
  // the design's default clearance.
  double ClearanceForRules(PCBItemContext* ctx);

  // Copies.
  PCBItem* Clone() override;
  int DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) override;
  // The clipboard's copy: a clone with its own copy of the text attribute.
  int DuplicateDetached(PCBItem** out) override;
  // A clone whose attribute is the current one when it has a display;
  // else an empty placeholder. 0, -1 without out or when memory runs out.
  int MakeGroup(PCBItem** out, int flag) override;
  // A board text (TEXT) splits off as an unmoved duplicate; a template
  // text splits nothing off (0, out untouched).
  int SplitOff(PCBItem** out, PCBItemContext* ctx) override;
  // A duplicate offered the list's TEXT, TEXT_CLEARANCE, CTN_TEMPLATE and
  // REFDES_TEMPLATE attributes: handed out when one was taken, else the
  // text itself. 0, -1 when the duplicate fails.
  int ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) override;

  // Attributes.
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int GetProperty(PCBAttribute* attr) override;
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int AttributeChanged(PCBAttribute* attr) override;

  // The "*text" record.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;

 protected:
  // Gives copy every field a clone shares: layer, state without the
  // flagged bit, text attribute, clearance, text key, design and tables.
  void CopyInto(PCBTextItem* copy) const;
  // A private copy of a shared text attribute before it is changed (0;
  // -1 when the copy fails and the attribute stays shared).
  int OwnText();

 private:
  // The caller's canvas, design, tables and pick state in the placement,
  // whose own position stays the identity; and the answers back.
  void Enter(const PCBItemContext* ctx);
  void Leave(PCBItemContext* ctx) const;
  // The text's layer from its first display.
  void TakeLayerFromDisplay();
  // The text attribute replaced by one whose displays transform moved,
  // turned and mirrored, the layer following: 0, -1 when the copy fails
  // (the text is then unchanged).
  int TakeTransformedText(const PCBPlacement* transform);
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr);
  int SetPropertyWith(PCBUnits* units, PCBAttribute* attr);

  PCBLayer* m_layer = nullptr;
  std::uint32_t m_state = 0;
  std::shared_ptr<PCBAttribute> m_text;
  double m_clearance = 0.0;
  std::int32_t m_textKey = 0;
  PCBItem* m_link = nullptr;
  std::int32_t m_level = 0;
  // Holds an attribute offered to the text for the attribute walks.
  PCBAttributeList m_list;
  PCBItemContext m_placement;
  std::unique_ptr<PCBItemExtent> m_extent;
  std::unique_ptr<CPtrDList> m_ruleShapes;
};

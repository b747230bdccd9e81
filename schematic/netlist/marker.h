// The simulation marker: a small placed symbol with one pin that asks for a
// signal of the page (node voltage, pin current, voltage difference,
// viewpoint, device). It turns itself into an output expression in
// schematic names for its place in the hierarchy ("HB1.OUT", "-I(R1)",
// "V(A,B)"), which the netlister writes as ".zovad" lines and the editing
// tools send to the waveform viewer as traces.
#pragma once

#include <string>

#include "schematic/objects/part_base.h"

class CHierPath;
class CSchematic;

enum MarkerKindNumber : int {
  MARKER_NODE = 0,
  MARKER_CURRENT = 1,
  MARKER_VOLTAGEDIFF = 2,
  MARKER_VIEWPOINT = 3,
  MARKER_DEVICE = 4,
};

class CMarker : public CPartBase {
 public:
  static constexpr int kNoColour = 0xFFFFFF;

  // A placed marker of that kind: white, MARKERTYPE added with the kind's
  // name when the symbol does not supply one, an empty PROBEVAR when
  // missing.
  CMarker(const char* symbolName, CSymbol* symbol, int kind);
  // From a name and symbol only: the same defaults without MARKERTYPE.
  CMarker(const char* symbolName, CSymbol* symbol);
  // The page reader's constructor: the same defaults without MARKERTYPE
  // (the record supplies it).
  CMarker(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);
  ~CMarker() override;

  // The kind by MARKERTYPE; 0 when absent or not a kind name.
  int GetKind();
  int GetColour() const { return m_colour; }
  // colour = rgb; COLOR set to name unless it is empty or "None".
  void SetColour(int rgb, const char* name);
  // White again, COLOR removed.
  void ClearColour();

  // The kind's MARKERTYPE name; null outside 0..4.
  static const char* KindName(int kind);

  // Result codes of the expressions.
  static constexpr int kUnconnected = 2845;    // "Marker will be ignored.  It must be connected to a wire or a pin"
  static constexpr int kNotOnDevicePin = 2846; // "Current marker will be ignored (not on a 2,3 or 4 terminal ..."
  static constexpr int kUnlabelledWire = 2847; // "Markers will be ignored unless wire or bus is labeled ..."
  static constexpr int kPairSideMissing = 2848;  // "The other side of the marker pair is missing"
  // The longest expression built (a longer one is cut there).
  static constexpr std::size_t kExpressionRoom = 1023;

  // The LABEL: name, or (null) a new unique name of the design from the
  // current LABEL value or the pattern "MARKER?". Answers the new value;
  // null when the LABEL is locked by the user.
  const char* SetName(CSchPage* page, const char* name);
  // A VOLTAGEDIFF marker's side: NODE becomes sign ("+" or "-"); answers
  // sign, null for other kinds.
  const char* SetSide(const char* sign);
  // The other marker of a VOLTAGEDIFF pair on page: same LABEL, the
  // opposite NODE ("-" for a "+" marker, "+" for any other); null for other
  // kinds or without LABEL or NODE.
  CMarker* FindPartner(CSchPage* page);
  // The label of the first labelled net the marker's pin meets; "" when
  // it meets none.
  std::string LabelledNetName();
  // Both this marker's TOOL and tool absent, or both present and equal
  // ignoring case.
  bool MatchesTool(const char* tool);

  // The signal the marker touches for the kind, in simulation or tool
  // form, prefixed by the path's text: 0 with the text in *out, or 2845,
  // 2846, 2847 with *out empty.
  int BaseExpression(int kind, const CHierPath* path, std::string* out, bool simulationForm);
  // The marker's output expression: a bus wrapped in braces, the FUNCTION
  // around it, a pair as V(plus,minus). 0, or the code with *out empty.
  int Expression(CSchPage* page, const CHierPath* path, std::string* out, bool simulationForm);
  // PROBEVAR becomes the simulation expression, with ";;" and the COLOR
  // value behind it when the marker has one. The expression's code.
  int UpdateZovadVar(CSchPage* page, const CHierPath* path);

  // What the waveform viewer is told of a marker: nothing (0, empty label)
  // for a marker meant for another tool or a design without a file name;
  // else its object number, kind, LABEL and, with a LABEL, its simulation
  // expression (code the expression's result).
  struct ViewerInfo {
    unsigned long id = 0;
    int kind = 0;
    std::string label;
    std::string expression;
  };
  int GetViewerInfo(CSchematic* design, CSchPage* page, const CHierPath* path, ViewerInfo* out);

  // ---- overrides ----
  // Joined to what lies under its pin and listed in the page's markers:
  // 2845, 2846 or 2895 as the page answers, else 0.
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  // Joined again to what lies under its pin, without being listed twice:
  // the page's answer as for attaching.
  int ReattachToPage(CSchPage* page, int mode) override;
  // Same symbol, attributes and colour.
  CSchObject* Clone() override;
  // The edit copy: this marker as it is on the page, colour included.
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
  // A marker moves as its body alone: its pin is no connection a drag may
  // stretch, bend or join to another net.
  void AddToSelection(CPtrDList* selection, int mode) override;
  // A marker snapshot with this marker's id; null when make is 0.
  CSchObject* NewSnapshot(int make) override;
  // The record's attribute lines; a PROBEVAR of the record replaces the
  // empty default the constructor gave.
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  // With the marker display element shown and a COLOR of its own, the
  // lines of the symbol's body take the marker's colour (pins stay pins);
  // otherwise as any placed part.
  int Draw(const CSchRect* clip) override;
  // The pair's other side (FindPartner).
  CSchObject* GetMarkerTarget(CSchPage* page) override;
  // SetSide.
  const char* SetMarkerNode(const char* text) override;
  // UpdateZovadVar for the page's place in the hierarchy.
  int UpdateZovadVariable(CSchPage* page, void* viewer) override;
  // UpdateZovadVar for path.
  int SetMarkerPath(CSchPage* page, const CHierPath* path) override;

 protected:
  // The defaults every constructor sets; addType: add a missing MARKERTYPE.
  void InitMarker(int kind, bool addType);

  int m_colour = kNoColour;
  int m_state1 = 1;
  int m_state2 = 0;
};

// The editing state of one schematic page as one edit window shows it: the
// design and page edited, the mode of the tool state machine, the part
// chosen for placing, the selection, the objects a tool holds, the view
// centre and zoom. The schematic controller makes one for its window; the
// edit window reads the snap and pan switches through it, which answer the
// program-wide settings, so every schematic window shares them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/sheets/selection.h"
#include "schematic/view/edit_context.h"

class CEditWindow;
class CSchematic;
class CSchPage;
class CSymbol;

// Search criteria: clear the selection first, select every match or only
// the next one, the name/value criteria in order (each must be met), every
// page of the design or the current one.
struct CAttributeSet {
  int clearSelection = 1;
  int selectAll = 0;
  std::vector<std::pair<std::string, std::string>> criteria;
  int allPages = 0;

  void Add(std::string name, std::string value) { criteria.emplace_back(std::move(name), std::move(value)); }
  void Clear() { criteria.clear(); }
};

// Editing modes the drawing tools start in.
constexpr int kEditModeSelect = 1;

// The program's count of untitled designs: raised each time a new design is
// given its default name (the raised count is answered); a context takes
// the count of the moment it is made as its number.
int RaiseUntitledDesignCount();
int UntitledDesignCount();

class CPageEditContext : public CEditContext {
 public:
  // A context for window (may be null) with nothing loaded: mode 1
  // (select), graphics kind 1, the zoom of the zoomfactor setting.
  explicit CPageEditContext(CEditWindow* window = nullptr);
  // Deletes the objects the tool holds; the design is not released here.
  ~CPageEditContext() override;

  // ---- virtual operations, in slot order ----
  // The page's size in drawing units; when the page boundary is shown and
  // the border of the page's size is on, with twice the border margins
  // added and the margins given back. Nothing is set without a page.
  void GetExtent(int* width, int* height, int* marginX, int* marginY) override;
  // hiddenSnapToGrid, stayOnGrid, textStayOnGrid, autoPan, CoarsePanDelta,
  // FinePanDelta: the settings' current values.
  int IsSnapToGrid() override;
  int IsStayOnGrid() override;
  int IsTextStayOnGrid() override;
  int IsAutoPan() override;
  int GetCoarsePanStep() override;
  int GetFinePanStep() override;
  // A page holds an undo step for each level above its first.
  int GetUndoDepth() override;
  int GetPageNumber() override;
  // The design file's directory when it names an existing directory,
  // otherwise the context's working folder.
  void GetWorkingDirectory(CPathName* out) override;

  // Takes another context's editing state (nothing for null): its path (or
  // its design's file name when its path is empty), head item, cursor,
  // mode, texts, view centre, zoom and graphics kind; then its three snap
  // switches into the settings (a value that changes inverts the
  // setting's changed mark), and viewfitpercent is brought into 50..100.
  void CopyFrom(CPageEditContext* other);
  // CopyFrom, and the designs, page number, page and found symbol of other
  // as well: the whole state a window opened from another starts with.
  void CopyState(CPageEditContext& other);
  // Lets go of the page: with a design, the tool's objects are deleted,
  // the other objects and the selection marks dropped and the design
  // released through the open-design list (a top design, its own
  // hierarchy's top, is let go of as that too). 0.
  int Clear();
  // After the designs were rebuilt for new symbols: the symbol chosen for
  // placing is looked up again in the design; without a design the tool's
  // objects and the program clipboard are emptied, otherwise their
  // objects rebuilt from new definitions (and the selection records of
  // such owners) are deleted. 0.
  int PurgeDesignObjects();
  // The mode of a graphics drawing kind (1 arc, 2 box, 3 circle, 4
  // polyline; any other kind: select); answers the mode before.
  int SetDrawMode(int graphicsKind);
  // What the view's command table reads: the tools' mode, the selection,
  // whether there is a view to go back to.
  int GetToolMode() const { return mode; }
  CSelection* GetSelection() { return &selection; }
  bool HasViewHistory() const { return !m_viewHistory.empty(); }

  CSchematic* shownSchematic = nullptr;   // the design edited (a use of the open-design list)
  CSchematic* secondSchematic = nullptr;  // the top of its hierarchy; a window shows either
  void* head = nullptr;                   // copied with the context, not used here
  int graphicsKind = 1;
  int graphicsFlag = 0;                   // copied with the context
  CSchPage* currentPage = nullptr;        // null before loading and after Clear
  int mode = kEditModeSelect;             // the tool state machine's mode
  // The texts the tools fill: two short ones, one long one and the name
  // of the part chosen for placing.
  std::string shortText1, shortText2, longText, partName;
  CSymbol* foundSymbol = nullptr;  // the symbol of partName
  void* scratch = nullptr;         // a tool's pointer, cleared by Clear
  int pageNumber = 0;              // 0: none chosen
  int untitledNumber;              // the untitled-design count when the context was made
  int lastCommand = 0;             // the last repeatable command
  std::string labelTemplate;       // the Auto-Naming label template
  CSelection selection;
  CSelection toolObjects;   // objects a tool made and has not placed: owned
  CSelection otherObjects;  // emptied by Clear
  CPtrDList pointers;
  int zoom;                 // percent
  CSchPoint viewCentre;     // set when the scroll bars are brought up to date
  CEditWindow* window;      // not owned

  // ---- what drag-move and placing keep ----
  CPtrDList placedLast;           // CSchObject*: what the last placing click put on the page
  CSchRect placedLastArea;        // the area rectangle placed with them
  int placedLastAreaValid = 0;
  CSchPoint lastPlacement;        // where the last placing click put them
  // The object a tool placed, made or reshaped last (the graphics tools
  // use it too); null.
  CSchObject* currentObject = nullptr;
  int markerSide = -1;            // 0 or 1 while a marker pair is placed, else -1
  std::string lastMarkerName;     // the marker Mark Advanced chose last

  // ---- what the wire, bus and rewire tools keep ----
  // Segments a tool holds off the page: deleted with the context.
  struct SegmentDeleter {
    void operator()(class CConnPoint* segment) const;
  };
  using OwnedSegment = std::unique_ptr<class CConnPoint, SegmentDeleter>;
  OwnedSegment currentSegment;  // its start fixed, its end following the pointer
  OwnedSegment secondSegment;   // orthogonal: from the corner to the pointer
  OwnedSegment rewiredSegment;  // rewire: the picked segment's fixed end to its moving end
  class CConnPoint* lastFixedSegment = nullptr;  // the page's: fixed last
  class CNetObject* segmentOwner = nullptr;      // the wire or bus of the fixed pieces
  std::string rewireNetLabel;                    // the picked segment's net label
  std::vector<OwnedSegment> newSegments;         // copies of the pieces the last wire drew

  // ---- what the graphics tools and text entry keep ----
  // The graphic items the tools own, deleted with the context. Each is
  // shown by exclusive-or while it exists.
  struct ToolShapes {
    ToolShapes() = default;
    ToolShapes(const ToolShapes&) = delete;
    ToolShapes& operator=(const ToolShapes&) = delete;
    ~ToolShapes();
    class CGraphicItem* newShape = nullptr;  // the graphic a tool is drawing; null: none
    // The copy of the resized object's item that follows the pointer, its
    // handle picked (PickHandle at the handle point); null: no resize.
    class CGraphicItem* resizedShape = nullptr;
  };
  ToolShapes toolShapes;
  CSchObject* resizedObject = nullptr;  // the graphic object whose handle is dragged
  // The object whose text is edited in place, and its item, whose edit
  // operations (BeginEdit, EndEdit) run the in-place editor; null when no
  // text entry is pending.
  CSchObject* editedObject = nullptr;
  class CGraphicItem* textEditor = nullptr;

  // ---- what Find keeps for its next run ----
  // The last request (the dialog starts from it, a repeated Find searches
  // with it again).
  using FindRequest = CAttributeSet;
  FindRequest findRequest;
  // The match Select Next found last (only compared, never followed);
  // null after the criteria were edited.
  CSchObject* lastFound = nullptr;
  // What Replace Part was last confirmed with (it opens with it again):
  // keep the attribute values, the scope (0 selected parts, 1 this page, 2
  // every page), the part name to replace and its replacement.
  struct ReplaceRequest {
    int keepAttributeValues = 1;
    int scope = 1;
    std::string target;
    std::string replacement;
  };
  ReplaceRequest replaceRequest;
};

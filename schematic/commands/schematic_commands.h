// The one schematic command object, shared by every schematic view: the
// bracket every menu command runs in (BeginCommand ... EndCommand) and the
// operations of the menu commands, each given the view's page edit context
// (null without one) and the view's repeat flag.
//
// The operations answer 0 or the string-table id of a failure they have
// shown. File > Save and Save As work through the application's design
// saving, the zoom commands here; the other operations are defined with
// their menu's commands in the other files of commands/.
#pragma once

#include <string>

#include "schematic/commands/command_bracket.h"
#include "platform/window/wintypes_ui.h"

class CEditWindow;
class CPageEditContext;
class CSchematic;
class CSchObject;
class CToolInterface;

class CSchematicCommands {
 public:
  // menu: the schematic document type's shared menu (not owned).
  explicit CSchematicCommands(HMENU menu);
  CSchematicCommands(const CSchematicCommands&) = delete;
  CSchematicCommands& operator=(const CSchematicCommands&) = delete;

  // Before a command: the window made current, its drawing begun, the
  // design's and page's state noted; with cancel a tool in progress ends.
  void BeginCommand(CEditWindow* window, CPageEditContext* context, int cancel);
  // After it: captions refreshed when the noted state changed; a repeatable
  // command becomes the context's last command; the drawing ends.
  void EndCommand(CEditWindow* window, CPageEditContext* context, int repeatable, int commandId);

  HMENU GetMenu() const { return m_menu; }

  // ---- File ----
  // Save: Save As for a design without a file name, else the design saved.
  // Neither needs the command object's state: the save questions call them
  // also when the program has none.
  static int OnSave(CPageEditContext* context);
  // Save As: a name asked for, the design saved under it and its document
  // and the recent-file list told.
  static int OnSaveAs(CPageEditContext* context);
  int OnPrint(CPageEditContext* context);
  int OnQuickPrint(CPageEditContext* context);
  int OnImport(CPageEditContext* context);
  int OnExport(CPageEditContext* context);
  int OnEditLibrary(CPageEditContext* context);
  int OnSymbolize(CPageEditContext* context);

  // ---- Edit ----
  int OnUndo(CPageEditContext* context, int repeat);
  int OnRedo(CPageEditContext* context, int repeat);
  int CopySelection(CPageEditContext* context);
  int DeleteSelection(CPageEditContext* context);
  int OnPaste(CPageEditContext* context, int repeat);
  int OnCopyToClipboard(CPageEditContext* context);
  int OnSelectAll(CPageEditContext* context);
  int OnAttributes(CPageEditContext* context);
  int OnLabel(CPageEditContext* context);
  int OnEditModel(CPageEditContext* context);
  int OnEditStimulus(CPageEditContext* context);
  int OnEditSymbol(CPageEditContext* context);
  int OnGraphicsProperties(CPageEditContext* context);
  int OnEditViews(CPageEditContext* context);
  int OnConvertBlock(CPageEditContext* context);
  int OnRotate(CPageEditContext* context);
  int OnFlip(CPageEditContext* context);
  int OnAlignHorizontal(CPageEditContext* context);
  int OnAlignVertical(CPageEditContext* context);
  int OnReplace(CPageEditContext* context);
  int OnFind(CPageEditContext* context, int repeat);
  // Edit > Attributes answered yes with several objects selected: one value
  // set for an attribute on every selected object that has it, in one undo
  // step.
  int GlobalEditAttributes(CPageEditContext* context);

  // ---- Draw ----
  int PlacePart(CPageEditContext* context, int repeat);
  int OnWire(CPageEditContext* context, int repeat);
  int OnBus(CPageEditContext* context, int repeat);
  int OnBlock(CPageEditContext* context, int repeat);
  int OnArc(CPageEditContext* context, int repeat);
  int OnCircle(CPageEditContext* context, int repeat);
  int OnBox(CPageEditContext* context, int repeat);
  int OnPolyline(CPageEditContext* context, int repeat);
  int OnText(CPageEditContext* context, int repeat);
  int OnTextBox(CPageEditContext* context, int repeat);
  int InsertPicture(CPageEditContext* context, const char* path, int repeat);
  int OnGetNewPart(CPageEditContext* context);
  int OnRewire(CPageEditContext* context, int repeat);

  // ---- Navigate ----
  // Page pageNumber; a number outside the design's pages (0 always) asks
  // for a page in a dialog.
  int GoToPage(CPageEditContext* context, int pageNumber);
  // Asks for the title and number of a new page (1 when cancelled); with
  // noDialog an empty page 1 is made without asking.
  int CreatePage(CPageEditContext* context, int noDialog = 0);
  // What every change of page ends with: a page 1 made when the context has
  // none, the load result reported, the caption updated, the device set up
  // for the page, the page fitted into the window (unless keepView) and
  // repainted (unless keepWindow). The load result.
  int ShowPageAfterChange(CPageEditContext* context, int loadResult, int keepWindow, int keepView);
  int OnDeletePage(CPageEditContext* context);
  int OnCopyPage(CPageEditContext* context);
  int OnEditPageInfo(CPageEditContext* context);
  int OnEditSchematicDefinition(CPageEditContext* context);
  int OnPush(CPageEditContext* context);
  int OnPop(CPageEditContext* context);
  int OnTop(CPageEditContext* context);
  int OnWhere(CPageEditContext* context);

  // ---- View ----
  // mode: 0 at a point the user picks, 1 about the window's centre.
  int OnZoomFit(CPageEditContext* context);
  int OnZoomIn(CPageEditContext* context, int mode, int repeat);
  int OnZoomOut(CPageEditContext* context, int mode, int repeat);
  int OnZoomArea(CPageEditContext* context, int repeat);
  int OnZoomPrevious(CPageEditContext* context, int repeat);
  int OnZoomEntirePage(CPageEditContext* context, int repeat);
  int OnRedraw(CPageEditContext* context);
  int OnPan(CPageEditContext* context);

  // ---- Options ----
  int OnDisplayOptions(CPageEditContext* context);
  int OnPageSize(CPageEditContext* context);
  int OnAutoRepeat(CPageEditContext* context);
  int OnAutoNaming(CPageEditContext* context);
  int OnEditorConfiguration(CPageEditContext* context);
  int OnDisplayPreferences(CPageEditContext* context);
  int OnPanAndZoom(CPageEditContext* context);
  int OnTranslators(CPageEditContext* context);

  // ---- Analysis ----
  int OnElectricalRuleCheck(CPageEditContext* context);
  int OnCreateNetlist(CPageEditContext* context);
  int OnEditStimuli(CPageEditContext* context);
  int OnSimulate(CPageEditContext* context);
  int OnRunProbe(CPageEditContext* context);
  int OnExamineNetlist(CPageEditContext* context);
  int OnExamineOutput(CPageEditContext* context);
  int OnShowHideVoltages(CPageEditContext* context);
  int OnShowHideCurrents(CPageEditContext* context);
  int OnVoltageDisplay(CPageEditContext* context);
  int OnCurrentDisplay(CPageEditContext* context);
  int OnBiasDisplayOptions(CPageEditContext* context);
  // Simulate for a tool interface row (null: the built-in simulator's):
  // the checks, questions and saves around the application's simulate
  // road (commands/analysis_commands.cpp). 0, or 1 when a save or a
  // required set-up was refused.
  int Simulate(CPageEditContext* context, const CToolInterface* row);
  // Opens the data file (null: the design's results, asking which when
  // there are two) in the waveform viewer: the launch's result.
  int RunZovad(CPageEditContext* context, const char* dataFile);
  // The stimulus editor on the design's stimulus library, made when
  // missing: 0, or 1 when it could not be started or the save was refused.
  int RunStimulusEditor(CPageEditContext* context);

  // ---- Tools ----
  int OnPackage(CPageEditContext* context);
  int OnCreateLayoutNetlist(CPageEditContext* context);
  int OnRunLayoutEditor(CPageEditContext* context);
  int OnBackAnnotate(CPageEditContext* context);
  // Right after a design was opened: for a root design, while the layout
  // format is the board editor's, the change orders beside it (its path
  // with the format's change-order extension) go through the application's
  // back annotation. A board editor row without its two extensions is
  // warned of (2623) and 0 is answered; with no such row configured there
  // is nothing to look for (0). Otherwise the back annotation's result.
  int CheckLayoutBackAnnotation(CPageEditContext* context);
  // Opens the schematic file path into target's window (the edit window
  // given when no window shows the file yet; null: window), with context
  // (null: the window's own) as the state it starts from. No path: -1; a
  // folder of the path that does not exist (821) or a file that does not
  // (2647) is shown with the path and answered. After a load that went
  // well, the layout back annotation is looked for. 0 or the error shown.
  int OpenSchematicFile(CEditWindow* window, CPageEditContext* context, const char* path, CEditWindow* target);
  // Closing the design of the context's window with its last view: a root
  // design with sub-designs open asks first whether the whole hierarchy
  // goes (No: 0, nothing closed); then the design's document closes.
  int CloseHierarchy(CPageEditContext* context);
  // With a context the program's count of untitled designs goes up; the
  // new design of the current edit window is then given its default name
  // (while the message viewer can be reached: the name is its client's).
  int RefreshDesignTitle(CPageEditContext* context);
  int OnBrowseBackAnnotationLog(CPageEditContext* context);
  int OnConfigureLayoutEditor(CPageEditContext* context);
  int OnBrowseNetlist(CPageEditContext* context);
  int OnViewPackageDefinition(CPageEditContext* context);
  int OnCrossZovad(CPageEditContext* context);
  int OnCreateSubcircuit(CPageEditContext* context);
  int OnRunKavro(CPageEditContext* context);
  int OnRunDevuzerev(CPageEditContext* context);
  int OnUseOptimizedParams(CPageEditContext* context);
  int OnRunXactStep(CPageEditContext* context);
  int OnCreateAllXnf(CPageEditContext* context);
  int OnFindXilinxNet(CPageEditContext* context);

  // ---- Markers ----
  // symbolName: the marker symbol the setting of the row names; repeat:
  // the view's repeat flag. 0.
  int PlaceMarker(CPageEditContext* context, const char* symbolName, int repeat = 0);
  int OnMarkAdvanced(CPageEditContext* context, int repeat);
  int OnClearAllMarkers(CPageEditContext* context);
  int OnShowAllMarkers(CPageEditContext* context);
  int OnShowSelectedMarkers(CPageEditContext* context);
  // The selected markers take the colour (rgb, red in the low byte) and its
  // name in one undo step; the name "None" removes their colour. Nothing
  // while objects are being placed. 0.
  int SetMarkerColor(CPageEditContext* context, const char* colourName, int colour);

  // ---- Window and toolbar ----
  int OnToolbarEditSymbol(CPageEditContext* context);

  // ---- Edit > Stimulus ----
  // Stimulus on one object (double click), or on the selection with none.
  int OnEditStimulus(CPageEditContext* context, CSchObject* object);
  // The stimulus of one object to the running stimulus editor: the library
  // that defines it, else the design's ".stl" library (entered in the
  // design's stimulus libraries, the stimulus new), registered with the
  // editor unless it holds it already. width is the signal count of a
  // bus stimulus (0 otherwise), kind the stimulus kind text. 0.
  int RunStimulusEditor(CPageEditContext* context, CSchObject* object, const char* name, int width,
                        const char* kind, CSchematic* design);

 private:
  HMENU m_menu;
  CCommandBracket m_bracket;
};

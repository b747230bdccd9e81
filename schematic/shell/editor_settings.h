// The schematic editor's settings: its editing preferences and print
// defaults in the program's own section [Tornvik], and the commands that
// start the other suite programs in the suite section [KESTRAVA]. Each is a
// static ini-backed setting the registry reads at start-up and writes back
// when changed; the rest of the program reads and assigns the values
// directly. Also the program clipboard that Copy and Cut fill.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/settings.h"
#include "schematic/objects/geometry.h"

class CSchObject;

// Editing preferences, section [Tornvik].
extern CBoolSetting g_rubberband;  // rubberband: drag and move tools: wires follow moved objects
extern CBoolSetting g_orthogonal;  // orthogonal: wire, bus and graphics tools draw only horizontal and vertical
extern CBoolSetting g_autoRpt;  // autoRpt: place and copy commands repeat
extern CIntSetting g_autoRptX;  // autoRptX: horizontal offset of a repeat
extern CIntSetting g_autoRptY;  // autoRptY: vertical offset of a repeat
extern CBoolSetting g_autoRefDes;  // autorefdes: reference designators named when parts are placed
extern CBoolSetting g_autoLabel;  // autolabel: wire and port labels counted up
extern CBoolSetting g_stayOnGrid;  // stayOnGrid: grid snapping
extern CBoolSetting g_textStayOnGrid;  // textStayOnGrid: text-grid snapping
extern CBoolSetting g_autoPan;  // autoPan: mouse movement near the edge pans the window
extern CBoolSetting g_hiddenSnapToGrid;  // hiddenSnapToGrid: hidden-pin grid switch
extern CPositiveIntSetting g_schGridSize;  // schgridsize: grid size of schematic windows
extern CPositiveIntSetting g_symGridSize;  // symgridsize: grid size of symbol editor windows
extern CIntSetting g_zoomFactor;  // zoomfactor: initial zoom of a new page edit context
extern CIntSetting g_zoomDelta;  // zoomdelta: zoom step of zoom in and out
extern CIntSetting g_viewFitPercent;  // viewfitpercent: fit percentage (50..100 once an edit context is copied)
extern CBoolSetting g_statusOn;  // statusOn: status display
extern CBoolSetting g_cursorXYOn;  // cursorxyOn: cursor x and y shown
extern CIntSetting g_snapToPinGravity;  // SnapToPinGravity: snap-to-pin gravity of the wire tools
extern CIntSetting g_gravity;  // gravity: pick distance of resize handles and selected objects, snap distance of an arc's third point
extern CBoolSetting g_snapToPin;  // SnapToPin: wire tools snap to pins
extern CBoolSetting g_endJoinedWire;  // EndJoinedWire: a wire ends where it joins another
extern CIntSetting g_coarsePanDelta;  // CoarsePanDelta: page scroll step, percent of the view
extern CIntSetting g_finePanDelta;  // FinePanDelta: line scroll step, percent of the view
extern CIntSetting g_autoPanSize;  // AutoPanSize: width of the edge auto-pan band (0..5)
extern CIntSetting g_autoPanSensitivity;  // AutoPanSensitivity: delay of edge auto-pan, ms (0..5000)
extern CBoolSetting g_displayToolbar;  // DisplayToolbar: kept with the ini file; nothing reads it
extern CStringSetting g_nodeMarkerName;  // nodeMarkerName: symbol of the voltage marker
extern CStringSetting g_vDiffMarkerName;  // vDiffMarkerName: symbol of the voltage-difference marker
extern CStringSetting g_iMarkerName;  // iMarkerName: symbol of the current marker
extern CStringSetting g_markerLib;  // markerlib: symbol library of the marker symbols
extern CStringSetting g_layoutCmd;  // LAYOUTCMD: command of the layout tool
extern CStringSetting g_layoutFormat;  // LAYOUTFORMAT: layout netlist format
extern CStringSetting g_prtMargLeft;  // prtmargleft: left print margin
extern CStringSetting g_prtMargTop;  // prtmargtop: top print margin
extern CStringSetting g_prtMargRight;  // prtmargright: right print margin
extern CStringSetting g_prtMargBottom;  // prtmargbottom: bottom print margin
extern CIntSetting g_prtOrient;  // prtorient: print orientation
extern CIntSetting g_prtScaleType;  // prtscaletype: print scaling: auto-fit or user zoom factor
extern CIntSetting g_prtScaleFactor;  // prtscalefactor: user print zoom factor, percent
extern CStringSetting g_simulator;  // simulator: which simulation program runs (SimulatorCommand)
extern CStringSetting g_iniFile;  // inifile: ini file handed to the programs the launcher starts
extern CBoolSetting g_conversion;  // conversion: a design converted while opened is offered for saving
extern CIntSetting g_annoAssign;  // ANNOASSIGN: annotation assignment choice
extern CIntSetting g_annoFunction;  // ANNOFUNCTION: annotation function choice
extern CBoolSetting g_askSaveBeforeNetlist;  // asksavebeforenetlist: ask before the design is saved for netlisting
extern CBoolSetting g_prompt;  // PROMPT: status-bar prompts of the edit windows
extern CIntSetting g_schHiddenPinDisplay;  // SchHiddenPinDisplay: hidden pins shown in schematic windows
extern CIntSetting g_schHiddenPinPrint;  // SchHiddenPinPrint: hidden pins printed from schematic windows
extern CIntSetting g_symedHiddenPinDisplay;  // SymedHiddenPinDisplay: hidden pins shown in symbol editor windows
extern CIntSetting g_symedHiddenPinPrint;  // SymedHiddenPinPrint: hidden pins printed from symbol editor windows
extern CBoolSetting g_warnUndoRedo;  // WarnUndoRedo: ask before an operation that cannot be undone
extern CBoolSetting g_warnUndoRedoLoseUndo;  // WarnUndoRedoLoseUndo: ask before an operation that discards the undo information
extern CBoolSetting g_warnUndoRedoSymlib;  // WarnUndoRedoSymlib: ask before a library change that discards undo information
extern CIntSetting g_mruListLength;  // MRUListLength: length of the recently used file list

// Commands that start the other suite programs, section [KESTRAVA].
extern CStringSetting g_viewerCmd;  // REZUDARU: the waveform viewer
extern CStringSetting g_sorvanCmd;  // SORVANCMD: the analog simulator edition
extern CStringSetting g_sorvanAdCmd;  // SORVANADCMD: the analog/digital simulator
extern CBoolSetting g_windowsSorvan;  // WINDOWSSORVAN: simulator switch of the run and simulation commands
extern CStringSetting g_kavroCmd;  // KAVROCMD: the programmable-logic synthesis tool
extern CStringSetting g_tivakCmd;  // TIVAKCMD: the stimulus editor
extern CStringSetting g_mirtelCmd;  // MIRTELCMD: the programmable-logic simulator
extern CStringSetting g_sendrikCmd;  // SENDRIKCMD: the signal-integrity tool
extern CStringSetting g_sendtranCmd;  // SENDTRANCMD: the signal-integrity translator
extern CStringSetting g_optimizerCmd;  // OPTIMIZERCMD: the circuit optimizer
extern CStringSetting g_modelEditorCmd;  // VUVEDEZO: the model editor
extern CStringSetting g_trazelonCmd;  // TRAZELONCMD: the board editor
extern CStringSetting g_xnf2svCmd;  // XNF2SVCMD: the XNF netlist translator
extern CStringSetting g_noxlumeCmd;  // NOXLUMECMD: the message viewer

// The command line of the simulator the `simulator` setting selects:
// "MIRTEL" (any case) the programmable-logic simulator, "SORVAN" the analog
// edition, anything else the analog/digital simulator.
const char* SimulatorCommand();

// The program clipboard: copies of objects made by Copy and Cut, owned here
// (never the system clipboard).
class CProgramClipboard {
 public:
  // Takes ownership of an object copy.
  void Add(std::unique_ptr<CSchObject> object);
  const std::vector<std::unique_ptr<CSchObject>>& Objects() const { return m_objects; }
  bool IsEmpty() const { return m_objects.empty(); }
  // Deletes every object and empties the list.
  void Clear();
  // Deletes the objects whose state word carries mark and, when which is
  // given, that it accepts.
  void DeleteMarked(std::uint32_t mark, const std::function<bool(CSchObject*)>& which = nullptr);

  // The copied selection's reference point, offset and box (boxShown: the
  // box is valid).
  CSchPoint reference;
  CSchPoint offset;
  CSchRect box;
  int boxShown = 0;

 private:
  std::vector<std::unique_ptr<CSchObject>> m_objects;
};

CProgramClipboard& GetProgramClipboard();
// Deletes every object of the program clipboard (at program end).
void ClearClipboard();

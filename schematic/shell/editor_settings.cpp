// The editor's settings objects, their keys and defaults, and the program
// clipboard.
#include "schematic/shell/editor_settings.h"

#include <cstdlib>
#include <strings.h>

#include "schematic/objects/sch_object.h"

// Defines the ini-backed settings as global objects, each giving its key, its default and its
// section, then the choice of simulator command and the clipboard that holds copied objects. Code
// elsewhere reads the values straight from these objects, as SimulatorCommand does here. The
// clipboard is a single shared instance reached through GetProgramClipboard; it owns its objects,
// and ClearClipboard empties it. A key is the name a value is stored under, so a renamed key no
// longer finds what users have saved.
CBoolSetting g_rubberband("rubberband", 1, nullptr, 1);
CBoolSetting g_orthogonal("orthogonal", 1, nullptr, 1);
CBoolSetting g_autoRpt("autoRpt", 0, nullptr, 1);
// With the defaults a repeat is offset by 0 and 10, one step of the default schematic grid of 10,
// so repeated objects keep their grid alignment. Change these steps and the grid default together.
CIntSetting g_autoRptX("autoRptX", 0, nullptr, 1);
CIntSetting g_autoRptY("autoRptY", 10, nullptr, 1);
CBoolSetting g_autoRefDes("autorefdes", 1, nullptr, 1);
CBoolSetting g_autoLabel("autolabel", 0, nullptr, 1);
CBoolSetting g_stayOnGrid("stayOnGrid", 1, nullptr, 1);
CBoolSetting g_textStayOnGrid("textStayOnGrid", 1, nullptr, 1);
CBoolSetting g_autoPan("autoPan", 1, nullptr, 1);
CBoolSetting g_hiddenSnapToGrid("hiddenSnapToGrid", 1, nullptr, 1);
CPositiveIntSetting g_schGridSize("schgridsize", 10, nullptr, 1);
CPositiveIntSetting g_symGridSize("symgridsize", 10, nullptr, 1);
CIntSetting g_zoomFactor("zoomfactor", 120, nullptr, 1);
CIntSetting g_zoomDelta("zoomdelta", 20, nullptr, 1);
CIntSetting g_viewFitPercent("viewfitpercent", 95, nullptr, 1);
CBoolSetting g_statusOn("statusOn", 1, nullptr, 1);
CBoolSetting g_cursorXYOn("cursorxyOn", 1, nullptr, 1);
CIntSetting g_snapToPinGravity("SnapToPinGravity", 1, nullptr, 1);
CIntSetting g_gravity("gravity", 3, nullptr, 1);
CBoolSetting g_snapToPin("SnapToPin", 1, nullptr, 1);
CBoolSetting g_endJoinedWire("EndJoinedWire", 1, nullptr, 1);
CIntSetting g_coarsePanDelta("CoarsePanDelta", 75, nullptr, 1);
CIntSetting g_finePanDelta("FinePanDelta", 10, nullptr, 1);
CIntSetting g_autoPanSize("AutoPanSize", 1, nullptr, 1);
CIntSetting g_autoPanSensitivity("AutoPanSensitivity", 1000, nullptr, 1);
CBoolSetting g_displayToolbar("DisplayToolbar", 1, nullptr, 1);
CStringSetting g_nodeMarkerName("nodeMarkerName", "nodeMarker", nullptr, 1);
CStringSetting g_vDiffMarkerName("vDiffMarkerName", "vdiffMarker", nullptr, 1);
CStringSetting g_iMarkerName("iMarkerName", "iMarker", nullptr, 1);
CStringSetting g_markerLib("markerlib", "marker.slb", nullptr, 1);
CStringSetting g_layoutCmd("LAYOUTCMD", "", nullptr, 1);
CStringSetting g_layoutFormat("LAYOUTFORMAT", "TRAZELON", nullptr, 1);
CStringSetting g_prtMargLeft("prtmargleft", "", nullptr, 1);
CStringSetting g_prtMargTop("prtmargtop", "", nullptr, 1);
CStringSetting g_prtMargRight("prtmargright", "", nullptr, 1);
CStringSetting g_prtMargBottom("prtmargbottom", "", nullptr, 1);
CIntSetting g_prtOrient("prtorient", 1, nullptr, 1);
CIntSetting g_prtScaleType("prtscaletype", 1, nullptr, 1);
CIntSetting g_prtScaleFactor("prtscalefactor", 100, nullptr, 1);
CStringSetting g_simulator("simulator", "SorvanAD", nullptr, 1);
CStringSetting g_iniFile("inifile", "", nullptr, 1);
CBoolSetting g_conversion("conversion", 1, nullptr, 1);
CIntSetting g_annoAssign("ANNOASSIGN", 1, nullptr, 1);
CIntSetting g_annoFunction("ANNOFUNCTION", 0, nullptr, 1);
CBoolSetting g_askSaveBeforeNetlist("asksavebeforenetlist", 0, nullptr, 1);
CBoolSetting g_prompt("PROMPT", 1, nullptr, 1);
CIntSetting g_schHiddenPinDisplay("SchHiddenPinDisplay", 0, nullptr, 1);
CIntSetting g_schHiddenPinPrint("SchHiddenPinPrint", 0, nullptr, 1);
CIntSetting g_symedHiddenPinDisplay("SymedHiddenPinDisplay", 1, nullptr, 1);
CIntSetting g_symedHiddenPinPrint("SymedHiddenPinPrint", 1, nullptr, 1);
CBoolSetting g_warnUndoRedo("WarnUndoRedo", 1, nullptr, 1);
CBoolSetting g_warnUndoRedoLoseUndo("WarnUndoRedoLoseUndo", 1, nullptr, 1);
CBoolSetting g_warnUndoRedoSymlib("WarnUndoRedoSymlib", 1, nullptr, 1);
CIntSetting g_mruListLength("MRUListLength", 4, nullptr, 1);

// From here on the section is named explicitly; the null section above stands for the program's
// own. The last argument changes with it, from 1 to 0, so a new entry should copy a neighbour of
// the same group.
CStringSetting g_viewerCmd("REZUDARU", kDefaultViewerCommand, "KESTRAVA", 0);
CStringSetting g_sorvanCmd("SORVANCMD", "sorvan.exe", "KESTRAVA", 0);
CStringSetting g_sorvanAdCmd("SORVANADCMD", "sorvanad.exe", "KESTRAVA", 0);
CBoolSetting g_windowsSorvan("WINDOWSSORVAN", 1, "KESTRAVA", 0);
CStringSetting g_kavroCmd("KAVROCMD", "kavro.exe", "KESTRAVA", 0);
CStringSetting g_tivakCmd("TIVAKCMD", "tivak.exe", "KESTRAVA", 0);
CStringSetting g_mirtelCmd("MIRTELCMD", "mirtel.exe", "KESTRAVA", 0);
// The default carries switches after the program name, so this value is a command line and can't
// be treated as a bare file name.
CStringSetting g_sendrikCmd("SENDRIKCMD", "sendrik.exe /FT/RC", "KESTRAVA", 0);
CStringSetting g_sendtranCmd("SENDTRANCMD", "sendtran.exe", "KESTRAVA", 0);
CStringSetting g_optimizerCmd("OPTIMIZERCMD", "grenvale.exe", "KESTRAVA", 0);
// The model editor of this build is the program "parts", started from the
// editor's own directory as the other tools are.
CStringSetting g_modelEditorCmd("VUVEDEZO", "parts.exe", "KESTRAVA", 0);
CStringSetting g_trazelonCmd("TRAZELONCMD", "trazelon.exe", "KESTRAVA", 0);
CStringSetting g_xnf2svCmd("XNF2SVCMD", "xnf2sv.exe", "KESTRAVA", 0);
CStringSetting g_noxlumeCmd("NOXLUMECMD", "noxlume.exe", "KESTRAVA", 0);

// Compares the whole name without regard to case, and reads the settings afresh on each call. The
// default "SorvanAD" is not equal to "SORVAN", so it passes both tests and takes the final return,
// as does an empty or misspelt name.
const char* SimulatorCommand() {
  if (strcasecmp(g_simulator.m_value, "MIRTEL") == 0) return g_mirtelCmd.m_value;
  if (strcasecmp(g_simulator.m_value, "SORVAN") == 0) return g_sorvanCmd.m_value;
  return g_sorvanAdCmd.m_value;
}

// A null pointer is dropped, so the list never holds one; DeleteMarked relies on this when it
// dereferences every entry.
void CProgramClipboard::Add(std::unique_ptr<CSchObject> object) {
  if (object) m_objects.push_back(std::move(object));
}

// One shared bit is enough to match: with mark 6, an object whose flags are 2 qualifies, and mark
// 0 deletes nothing. The survivors keep their order. The reference, offset and box stay as they
// were, even if the list ends up empty.
void CProgramClipboard::DeleteMarked(std::uint32_t mark, const std::function<bool(CSchObject*)>& which) {
  std::erase_if(m_objects, [&](const std::unique_ptr<CSchObject>& object) {
    // The mark is tested first, so the callback sees only marked objects; without a callback, all
    // of them go. It must not add to or clear the clipboard, because the list is being compacted
    // while it runs.
    return (object->GetFlags() & mark) != 0 && (!which || which(object.get()));
  });
}

// Destroys the objects and also resets the selection geometry, so no box from an earlier copy
// remains marked as valid.
void CProgramClipboard::Clear() {
  m_objects.clear();
  reference = CSchPoint();
  offset = CSchPoint();
  box = CSchRect();
  boxShown = 0;
}

CProgramClipboard& GetProgramClipboard() {
  // Built on the first call, so it is ready whenever it is asked for, regardless of the order in
  // which files initialise their globals.
  static CProgramClipboard clipboard;
  return clipboard;
}

// Destroys the objects at a moment the caller picks, rather than leaving them to the destruction
// of statics at exit.
void ClearClipboard() { GetProgramClipboard().Clear(); }

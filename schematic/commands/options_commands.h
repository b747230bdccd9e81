// The Options menu's dialogs and their records. Each command fills its
// record from the settings or from the current page and design, runs the
// dialog through the options dialog seam and, after OK, stores only the
// values that changed (a stored value is marked changed so that it is
// written to the ini file) and applies their side effects. Cancel changes
// nothing.
#pragma once

#include <functional>
#include <string>

#include "common/command_dialogs.h"

// Display Options ("DLGDSPLY"): the unit letter of the page ('i' without a
// page) and eleven values in this order: GRIDON, a field that stays 0,
// orthogonal, stayOnGrid, rubberband, cursorxyOn, textStayOnGrid, GRIDSIZE,
// TEXTGRIDSIZE, SnapToPin, SnapToPinGravity.
struct CDisplayOptionsRecord : CDialogRecord {
  enum {
    kGridOn, kUnused, kOrthogonal, kStayOnGrid, kRubberband, kCursorXY, kTextStayOnGrid,
    kGridSize, kTextGridSize, kSnapToPin, kSnapToPinGravity, kCount
  };
  int unitLetter = 'i';
  int values[kCount] = {};
};

// Page Size ("DLGSIZE"): the size letter, unit letter, width and height of
// the page ('A' and 'i' without a page).
struct CPageSizeRecord : CDialogRecord {
  int sizeLetter = 'A';
  int unitLetter = 'i';
  int width = 0;
  int height = 0;
};

// Auto-Repeat ("DLGREP"): the unit letter and autoRpt, autoRptX, autoRptY.
struct CAutoRepeatRecord : CDialogRecord {
  int unitLetter = 'i';
  int enabled = 0;
  int offsetX = 0;
  int offsetY = 0;
};

// Auto-Naming ("DLGLABEL"): autorefdes, autolabel, the context's label
// template (at most kLabelTemplateSize - 1 characters) and the design's
// next reference designator number.
struct CAutoNamingRecord : CDialogRecord {
  static constexpr int kLabelTemplateSize = 100;
  int autoRefDes = 0;
  int autoLabel = 0;
  std::string labelTemplate;
  int nextDesignator = 1;
};

class CSchematic;
class CSchPage;

// Editor Configuration ("DLGCONFG"): the dialog edits the settings itself
// (the design's libraries and the current page's size among them, either
// may be null) and answers whether the library list and the page settings
// changed.
struct CEditorConfigRecord : CDialogRecord {
  CSchematic* design = nullptr;
  CSchPage* page = nullptr;
  int librariesChanged = 0;
  int pageSettingsChanged = 0;
};

// Pan & Zoom ("DLGPANZOOM"): autoPan, AutoPanSize (hot zone, %),
// AutoPanSensitivity (ms), the zoom scale factor 1 + zoomdelta / 100,
// viewfitpercent, CoarsePanDelta and FinePanDelta.
struct CPanZoomRecord : CDialogRecord {
  int autoPan = 0;
  int hotZone = 0;
  int sensitivity = 0;
  double zoomFactor = 1.0;
  int fitPercent = 0;
  int coarseDelta = 0;
  int fineDelta = 0;
};

// Display Preferences (template 106): the dialog edits the display map
// itself; redrawView repaints the active schematic view after each Apply
// (empty: none is active).
struct CDisplayPrefsRecord : CDialogRecord {
  std::function<void()> redrawView;
};
constexpr const char* kDisplayPrefsDialog = "106";

// The dialogs the Options commands run; null (the default) runs none and
// every command then changes nothing.
void SetOptionsDialogs(CCommandDialogs* dialogs);
CCommandDialogs* GetOptionsDialogs();

// Stores value into the setting when it differs, marking it for the ini
// file: true when it changed.
template <typename Setting, typename Value>
bool StoreChangedSetting(Setting& setting, Value value) {
  if (setting.m_value == value) return false;
  setting.m_value = value;
  setting.m_changed = 1;
  return true;
}

// The zoomdelta setting a zoom scale factor stands for:
// (factor - 1) * 100 rounded half up.
int ZoomDeltaFromFactor(double factor);

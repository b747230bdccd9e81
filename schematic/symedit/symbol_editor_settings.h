// The symbol editor's preferences in the program's own ini section: grid,
// snapping, auto-repeat, auto-pan, zoom, status display and printing. Every
// symbol window reads the same values; the option dialogs and the print
// command change them. The pick distance ("gravity"), the symbol grid size
// ("symgridsize") and the zoom-fit share ("viewfitpercent") are the
// editor's settings of the same keys (shell/editor_settings.h).
#pragma once

#include "common/settings.h"

extern CBoolSetting g_symAutoRpt;          // symAutoRpt: repeated placements are offset
extern CIntSetting g_symAutoRptX;          // symAutoRptX: auto-repeat offset in x
extern CIntSetting g_symAutoRptY;          // symAutoRptY: auto-repeat offset in y
extern CBoolSetting g_symStayOnGrid;       // symStayOnGrid: moved and placed items stay on the grid
extern CBoolSetting g_symTextStayOnGrid;   // symTextStayOnGrid: texts stay on the text grid
extern CBoolSetting g_symAutoPan;          // symAutoPan: the window pans during a drag off its edge
extern CBoolSetting g_symSnapToGrid;       // symSnapToGrid: the cursor snaps to the grid
extern CIntSetting g_symZoomFactor;        // symZoomfactor: zoom of a new symbol window
extern CIntSetting g_symZoomDelta;         // symZoomdelta: zoom in and out step, percent
extern CBoolSetting g_symStatusOn;         // symStatusOn: status bar of symbol windows
extern CBoolSetting g_symCursorXYOn;       // symCursorXYOn: cursor coordinates in the status bar
extern CStringSetting g_symPrtMargLeft;    // symPrtmargleft: left print margin as typed
extern CStringSetting g_symPrtMargTop;     // symPrtmargtop: top print margin
extern CStringSetting g_symPrtMargRight;   // symPrtmargright: right print margin
extern CStringSetting g_symPrtMargBottom;  // symPrtmargbottom: bottom print margin
extern CIntSetting g_symPrtOrient;         // symPrtorient: print orientation
extern CIntSetting g_symPrtScaleType;      // symPrtscaletype: print scale type
extern CIntSetting g_symPrtScaleFactor;    // symPrtscalefactor: print scale factor
extern CIntSetting g_symCoarsePanDelta;    // symCoarsePanDelta: coarse pan step, percent
extern CIntSetting g_symFinePanDelta;      // symFinePanDelta: fine pan step, percent

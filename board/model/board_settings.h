// The board editor's ini keys of its own section ("Trazelon") and of the
// suite's section "KESTRAVA" that no other board module defines: the
// preferences a new board's environment is seeded from, the repaint keys
// of the view, and the keys of the outputs, printing, footprint browsing
// and autorouter. Each is a static setting of the
// program's registry, so the start-up load reads them all and the exit
// save writes those that changed.
#pragma once

#include "common/settings.h"

class PCBOptions;

// The board editor's own section of the ini file: the prefix of every key
// above that names no section.
inline constexpr char kBoardEditorSection[] = "Trazelon";

// The start-up read of the settings from iniFile: every registered setting,
// the board editor's keys under its own section and the suite's (LIBPATH,
// the library lists' neighbours) under theirs. Trazelon and kstv-boardtool
// both start with it, so that a library named by its plain name is looked
// for along the same LIBPATH. False, with nothing read, when the path does
// not fit the registry.
bool LoadBoardEditorSettings(const char* iniFile);

// --- the environment preferences (the Options dialog's values)
extern CStringSetting g_unitsSetting;               // Units: "mm" (any case) seeds millimetres, else mils
extern CRealSetting g_rotationSetting;              // Rotation: rotation increment, degrees (90)
extern CRealSetting g_pinSnapSetting;               // PinSnapThreshold: inches (0.015)
extern CRealSetting g_zoomFactorSetting;            // ZoomFactor (2)
extern CRealSetting g_viewFitSetting;               // ViewFitPercent: percent (90)
extern CRealSetting g_autoPanSensitivitySetting;    // AutoPanSensitivity: milliseconds (1000)
extern CRealSetting g_autoPanSizeSetting;           // AutoPanSize: hot zone percent (1)
extern CRealSetting g_coarsePanSetting;             // CoarsePanDelta: percent (25)
extern CRealSetting g_finePanSetting;               // FinePanDeltaA: percent (1)
extern CRealSetting g_autoSaveIntervalSetting;      // AutoSaveInterval: minutes (5)
extern CBoolSetting g_autoSaveSetting;              // AutoSave: option bit 0 (on)
extern CBoolSetting g_autoPanSetting;               // AutoPan: bit 1 (off)
extern CBoolSetting g_rubberbandingSetting;         // Rubberbanding: bit 2 (on)
extern CBoolSetting g_onLineDrcSetting;             // OnLineDRC: bit 4 (on)
extern CBoolSetting g_drcWarningSetting;            // DRCWarning: bit 5 (off)
extern CBoolSetting g_autoCompleteSetting;          // AutoCompleteQDT: bit 6 (on)
extern CBoolSetting g_autoEcoCheckSetting;          // AutoECOCheck: bit 7 (on)
extern CBoolSetting g_crosshairSetting;             // PlacementCrosshair: bit 8 (on)
extern CBoolSetting g_bestRepresentationSetting;    // UnitBestRepresentation: bit 9 (off)
extern CBoolSetting g_optimizeRatsSetting;          // OptimizeRats: bit 10 (off)
extern CBoolSetting g_loopRemovalSetting;           // AutomaticLoopRemoval: bit 11 (on)
extern CStringSetting g_usrFPLib;                   // UsrFPLib: the user footprint library ("usr.flb")

// --- the view's repaint keys (a window canvas reads them when it is made)
extern CStringSetting g_paintPassesSetting;   // PaintPasses: "onePass" or "Formal"
extern CStringSetting g_paintStyleSetting;    // PaintStyle: "fill" or "outline"
// "PaintCurrentLast " (the key ends in a blank): on paints the current
// layer over the others.
extern CBoolSetting g_paintCurrentLastSetting;

// --- outputs: drill and photoplot files, printing
extern CIntSetting g_ncdIntegerDigits;     // NCDintegerDigits (2)
extern CIntSetting g_ncdDecimalDigits;     // NCDdecimalDigits (4)
extern CIntSetting g_ppIntegerDigits;      // PPintegerDigits (2)
extern CIntSetting g_ppDecimalDigits;      // PPdecimalDigits (4)
extern CBoolSetting g_ncdMetricUnits;      // NCDmetricUnits (off)
extern CBoolSetting g_ncdSortX;            // NCDsortX (off)
extern CBoolSetting g_ncdRegenerateJobs;   // NCDregenerateJobs (on)
extern CBoolSetting g_ppUseG54;            // PPuseG54 (on)
extern CBoolSetting g_ppUseG04;            // PPuseG04 (on)
extern CBoolSetting g_ppUseG75;            // PPuseG75 (on)
extern CBoolSetting g_ppMetricUnits;       // PPmetricUnits (off)
extern CBoolSetting g_prnPrintBW;          // PRNprintBW (off)
extern CBoolSetting g_prnViewFit;          // PRNviewFit (on)

// The zero suppression of drill and photoplot numbers.
enum PCBZeroSuppression : int {
  PCB_ZEROS_NONE = 1,
  PCB_ZEROS_LEADING = 2,
  PCB_ZEROS_TRAILING = 3,
  PCB_ZEROS_DECIMAL_POINT = 4,
};
// The photoplot file format.
enum PCBPhotoplotFormat : int {
  PCB_PHOTOPLOT_RS274D = 1,
  PCB_PHOTOPLOT_RS274X = 2,
};
extern CEnumSetting g_ncdZeroSuppression;  // NCDzeroSuppression (trailing)
extern CEnumSetting g_ppZeroSuppression;   // PPzeroSuppression (trailing)
extern CEnumSetting g_ppFormat;            // PPformat (RS274X)

extern CRealSetting g_printBorderSpacing;  // PrintTheViewBorderSpacing (0.25)
extern CStringSetting g_dxfUnits;          // DXFUnits ("inch")
extern CStringSetting g_dxfUnitMultiple;   // DXFUnitMultiple ("1.0")
extern CStringSetting g_dxfTextOut;        // DXFTextOut ("text")
extern CStringSetting g_dxfLineEnds;       // DXFLineEnds ("blocks")

// --- footprint browsing and footprint problems
extern CBoolSetting g_fpBrowserAdvanced;     // PcbFPBrowserAdvanced (off)
extern CBoolSetting g_processNextFindInDesign;  // ProcessNextFindInDesign (on)

// The bill of materials' keys (BOMATTRS, BOMOUTPUTTYPE, COMPDESCFILE of
// "KESTRAVA") are the suite's, in common/settings.h.

// --- the autorouter
extern CStringSetting g_qdtCommand;        // QDTCmd of "KESTRAVA" ("")
extern CBoolSetting g_qdtGenericExe;       // QDTGenericExe (off)
extern CIntSetting g_qdtResolution;        // QDTResolution (1000000)
extern CRealSetting g_qdtPlanePercent;     // QDTPlanePercent (80)
extern CStringSetting g_autoRouter;        // AutoRouter ("")
extern CStringSetting g_editRouter;        // EditRouter ("")

// The Options dialog applied with "Save Settings" ticked: every
// environment key takes its field of options (the fractions as percents,
// the whole numbers as reals) and is written to the ini file at once, in
// the order Units; Rotation, PinSnapThreshold, AutoSaveInterval; AutoSave;
// ZoomFactor, ViewFitPercent, AutoPanSensitivity, AutoPanSize,
// CoarsePanDelta, FinePanDeltaA; the switches; last the repaint keys from
// the view's repaint style (passes 1 one pass, else formal; style 1 fill,
// else outline; currentLast nonzero paints the current layer last). A real key is marked changed only when its
// value differs; a switch's mark flips when its bit differs from its value.
// OptimizeRats is seeded but not written back. Answers whether every write
// succeeded.
bool SaveOptionsToSettings(const PCBOptions& options, int passes, int style, int currentLast);

// The symbol editor's settings objects, in the order the registry reads them.
#include "schematic/symedit/symbol_editor_settings.h"

// Defines the preference objects the header declares extern, each built from its ini key and its
// default. Objects in one source file are constructed from top to bottom, so moving a line changes
// that order.
CBoolSetting g_symAutoRpt("symAutoRpt", 0, nullptr, 1);
// With these defaults a repeated placement shifts by 0 in x and 10 in y, once symAutoRpt, off by
// default, is on.
CIntSetting g_symAutoRptX("symAutoRptX", 0, nullptr, 1);
CIntSetting g_symAutoRptY("symAutoRptY", 10, nullptr, 1);
CBoolSetting g_symStayOnGrid("symStayOnGrid", 1, nullptr, 1);
CBoolSetting g_symTextStayOnGrid("symTextStayOnGrid", 1, nullptr, 1);
CBoolSetting g_symAutoPan("symAutoPan", 1, nullptr, 1);
CBoolSetting g_symSnapToGrid("symSnapToGrid", 1, nullptr, 1);
// The key string names the stored value, so renaming the variable leaves saved preferences
// readable while respelling the key does not.
CIntSetting g_symZoomFactor("symZoomfactor", 400, nullptr, 1);
CIntSetting g_symZoomDelta("symZoomdelta", 30, nullptr, 1);
CBoolSetting g_symStatusOn("symStatusOn", 1, nullptr, 1);
CBoolSetting g_symCursorXYOn("symCursorXYOn", 1, nullptr, 1);
// Margins stay text as typed, so code that needs a number must convert them.
CStringSetting g_symPrtMargLeft("symPrtmargleft", "", nullptr, 1);
CStringSetting g_symPrtMargTop("symPrtmargtop", "", nullptr, 1);
CStringSetting g_symPrtMargRight("symPrtmargright", "", nullptr, 1);
CStringSetting g_symPrtMargBottom("symPrtmargbottom", "", nullptr, 1);
CIntSetting g_symPrtOrient("symPrtorient", 1, nullptr, 1);
CIntSetting g_symPrtScaleType("symPrtscaletype", 2, nullptr, 1);
CIntSetting g_symPrtScaleFactor("symPrtscalefactor", 200, nullptr, 1);
CIntSetting g_symCoarsePanDelta("symCoarsePanDelta", 75, nullptr, 1);
CIntSetting g_symFinePanDelta("symFinePanDelta", 10, nullptr, 1);

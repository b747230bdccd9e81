// String-table ids of the model editor's menu texts (parts/app/menu.kres).
#pragma once

constexpr unsigned kTextBlankHelp = 12018;  // a row of blanks
// Help texts whose ids the IBIS translator's texts already hold.
constexpr unsigned kTextHelpStress = 12410;
constexpr unsigned kTextHelpToolbar = 12411;
constexpr unsigned kTextAboutTitle = 12412;
constexpr unsigned kTextAboutCaption = 12413;
constexpr unsigned kTextHelpPrintPlot = 12414;
constexpr unsigned kTextHelpToggleX = 12415;
constexpr unsigned kTextHelpToggleY = 12416;
constexpr unsigned kTextHelpTile = 12417;
constexpr unsigned kTextHelpTileHorizontal = 12418;
constexpr unsigned kTextHelpTileVertical = 12419;
constexpr unsigned kTextHelpCascade = 12420;
constexpr unsigned kTextCommandUnavailable = 12421;
constexpr unsigned kTextSaveLibraryFirst = 12422;

// String-table ids of the model editor's menu texts (parts/app/menu.kres).
#pragma once

constexpr unsigned kTextBlankHelp = 12018;  // a row of blanks
// Help texts, the About box and the toolbar-only commands.
constexpr unsigned kTextHelpStress = 12230;
constexpr unsigned kTextHelpToolbar = 12231;
constexpr unsigned kTextAboutTitle = 12232;
constexpr unsigned kTextAboutCaption = 12233;
constexpr unsigned kTextHelpPrintPlot = 12234;
constexpr unsigned kTextHelpToggleX = 12235;
constexpr unsigned kTextHelpToggleY = 12236;
constexpr unsigned kTextHelpTile = 12243;
constexpr unsigned kTextHelpTileHorizontal = 12244;
constexpr unsigned kTextHelpTileVertical = 12245;
constexpr unsigned kTextHelpCascade = 12246;
constexpr unsigned kTextCommandUnavailable = 12421;
constexpr unsigned kTextSaveLibraryFirst = 12422;
constexpr unsigned kTextOneSpecOnly = 12423;
constexpr unsigned kTextLineTooLong = 12424;

// String-table ids of the part name, symbol setup and comparator dialogs
// (part_name_dialogs.kres); their texts load through partsText.
#pragma once

// The new part dialog refuses a blank name in the same words: its text
// (part_dialogs.kres) serves both.
constexpr unsigned kTextBlankPartName = 12470;
constexpr unsigned kTextBadUserSymbolLibrary = 12491;
constexpr unsigned kTextCannotCreateSymbolLibrary = 12492;  // %s the path
constexpr unsigned kTextSymbolLibraryCreatedLater = 12493;  // %s the path
constexpr unsigned kTextWarningCaption = 12494;
constexpr unsigned kTextSymbolLibraryWriteProtected = 12495;  // %s the path
constexpr unsigned kTextBadBaseSymbolLibrary = 12496;
constexpr unsigned kTextNoBaseSymbolLibrary = 12497;  // %s the path
constexpr unsigned kTextSetupSymbolLibrary = 12498;
constexpr unsigned kTextSymbolLibraryExtension = 12499;


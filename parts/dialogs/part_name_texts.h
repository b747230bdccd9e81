// String-table ids of the part name, symbol setup and comparator dialogs
// (part_name_dialogs.kres) and the loading of their texts.
#pragma once

#include <string>

constexpr unsigned kTextBlankPartName = 12490;
constexpr unsigned kTextBadUserSymbolLibrary = 12491;
constexpr unsigned kTextCannotCreateSymbolLibrary = 12492;  // %s the path
constexpr unsigned kTextSymbolLibraryCreatedLater = 12493;  // %s the path
constexpr unsigned kTextWarningCaption = 12494;
constexpr unsigned kTextSymbolLibraryWriteProtected = 12495;  // %s the path
constexpr unsigned kTextBadBaseSymbolLibrary = 12496;
constexpr unsigned kTextNoBaseSymbolLibrary = 12497;  // %s the path
constexpr unsigned kTextSetupSymbolLibrary = 12498;
constexpr unsigned kTextSymbolLibraryExtension = 12499;

// The text of id.
std::string dialogText(unsigned id);
// The text of id with value put in for its %s.
std::string dialogText(unsigned id, const char* value);

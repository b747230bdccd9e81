// Titles of the schematic editor's own file choosers (shell.kres), for
// CFileRef::Choose.
#pragma once

constexpr int kTitleModelLibraryToConvert = 32261;
constexpr int kTitleSymbolLibraryForNewSymbols = 32262;
constexpr int kTitleSymbolTemplateLibrary = 32263;

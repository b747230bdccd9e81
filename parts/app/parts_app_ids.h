// String-table ids and resources of the model editor's frame and start-up
// (parts_app.kres).
#pragma once

// The suite ini file when option i names none.
constexpr unsigned kDefaultIniText = 32001;
// A previous-instance handle at start.
constexpr unsigned kOneCopyOnlyText = 12441;
// UseInternalBaseSymbol off and BaseSymLibPath missing (%s the path).
constexpr unsigned kNoBaseSymbolText = 12442;
// BaseSymLibPath present: the symbol library reader is not in this program.
constexpr unsigned kNoSymbolReaderText = 12443;

// The toolbar's image strip (13 images of 24 x 24) and its control id.
constexpr unsigned kToolbarBitmap = 2456;
constexpr int kToolbarImages = 13;
constexpr unsigned kToolbarControlId = 9990;

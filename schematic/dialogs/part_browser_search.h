// The description search of the part browser's list as a user runs it:
// the progress dialog over the owner window, the search in one of the
// three modes, and the offer to restore the former list after a stopped
// or empty search. The part browser and the symbol wizard's symbol
// browser page both run it.
#pragma once

#include <functional>

#include "platform/window/window.h"

class CLibraryList;
class CPartBrowserList;

// The modes, in the order of the mode combo box.
constexpr int kDescriptionSearchCreate = 0;
constexpr int kDescriptionSearchAdd = 1;
constexpr int kDescriptionSearchWithin = 2;

// Searches set's descriptions for text (the description matcher's terms)
// in mode, showing the progress in a progress dialog titled title over
// owner and each progress text through status (may be empty). Answers the
// number of matches; the list is the former one again when the user chose
// to restore it.
int RunDescriptionSearch(HWND owner, const char* title, CPartBrowserList* list, const CLibraryList& set, int mode,
                         const char* text, const std::function<void(const char*)>& status);

/*
 * Hands out two fixed descriptions, the header and footer form and the page setup keys, as
 * references to static data that stay valid until the program exits.
 */
#include "tivak/dialogs/header_dialogs.h"

namespace {

// Date, time, page number and the window's title.
constexpr int kTivakCodes[4] = {0, 1, 2, 8};

constexpr PageSetupKeys kTivakKeys = {
    "Stimulus Editor PageSetup", {"", "&I", "", "Date: &D", "Page &N", "Time: &T"}, false, kPageCursorNone, true};

}  // namespace

const HeaderFooterForm& tivakHeaderFooterForm() {
  static const HeaderFooterForm form{"kstv_tivak_dialogs", 4, false, 0, kTivakCodes};
  return form;
}

const PageSetupKeys& tivakPageSetupKeys() { return kTivakKeys; }

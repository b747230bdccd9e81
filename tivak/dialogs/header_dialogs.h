// The stimulus editor's page header and footer dialog: its own "DLGHEADER"
// with the date, time, page and window title code buttons, and the page
// set-up's keys in section "Stimulus Editor PageSetup", whose built-in
// header is the title alone in the centre. The page set-up makes its print
// settings with these keys and opens the dialog in this form.
#pragma once

#include "plot/window/page_printer.h"
#include "zovad/dialogs/header_footer_dialog.h"

const HeaderFooterForm& tivakHeaderFooterForm();
const PageSetupKeys& tivakPageSetupKeys();

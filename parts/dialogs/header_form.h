// The model editor's form of the page header and footer dialog: its own
// "DLGHEADER" with the date, time and page code buttons only, and a
// header whose Reset Default empties the three texts. The page set-up
// dialog hands it to the header and footer dialog it opens.
#pragma once

#include "zovad/dialogs/header_footer_dialog.h"

const HeaderFooterForm& partsHeaderFooterForm();

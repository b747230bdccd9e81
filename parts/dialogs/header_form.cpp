// The model editor's form of the header and footer dialog.
#include "parts/dialogs/header_form.h"

const HeaderFooterForm& partsHeaderFooterForm() {
  static const HeaderFooterForm form{"kstv_parts_dialogs", 3, true, 4096};
  return form;
}

/*
 * Copies a string-table text through a fixed local buffer into a CString.
 */
#include "noxlume/model/viewer_text.h"

#include "platform/kernel/strings.h"

CString ViewerText(UINT id) {
  char text[1024] = "";
  LoadString(nullptr, id, text, sizeof text);
  return CString(text);
}

#include "schematic/modelfiles/library_warnings.h"

#include <string>

#include "common/filecodes.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/package_text_helpers.h"

void WarnCannotOpen(const char* path) {
  // The file layer's texts, for a program whose own tables do not give
  // them.
  EnsureFileCodeTexts();
  MsgBoxWarningId(modelmsg::kCannotOpen, path);
}

void WarnText(int id, std::initializer_list<const char*> args) {
  const std::string text = FillText(id, args);
  MsgBoxWarningId(0, text.c_str());
}

// The icons of the file categories and file types as icon handles of the
// drawing layer. Kept apart from file_kind_enums.cpp so that the engine
// library itself needs no drawing layer; the programs that show icons (and
// liborvath.so) link kstv_orvath_icons as well.
#include <cstdio>

#include "orvath/enums/file_kind_enums.h"
#include "platform/resources/resgdi.h"

namespace {

// The engine's icons are registered under its library's name as "<id>@<size>"
// (resources/icons/icons.kres). A program that registered no module of that
// name gets a null handle here, which searches every module.
HICON LoadEngineIcon(int id, int size) {
  char name[24];
  std::snprintf(name, sizeof name, "%d@%d", id, size);
  return LoadIcon(FindResourceModule("kstv_orvath"), name);
}

constexpr int kSmall = 16;
constexpr int kNormal = 32;
constexpr int kLarge = 48;

}  // namespace

HICON DME_fileCategoryEnum::getSmallIcon() const { return LoadEngineIcon(getIconID(), kSmall); }
HICON DME_fileCategoryEnum::getNormalIcon() const { return LoadEngineIcon(getIconID(), kNormal); }
HICON DME_fileCategoryEnum::getLargeIcon() const { return LoadEngineIcon(getIconID(), kLarge); }

HICON DME_fileTypeEnum::getSmallIcon() const { return LoadEngineIcon(getIconID(), kSmall); }
HICON DME_fileTypeEnum::getNormalIcon() const { return LoadEngineIcon(getIconID(), kNormal); }
HICON DME_fileTypeEnum::getLargeIcon() const { return LoadEngineIcon(getIconID(), kLarge); }

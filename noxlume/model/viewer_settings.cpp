// The viewer's settings record and its keys in section "Noxlume".
#include "noxlume/model/viewer_settings.h"

#include <string>

#include "platform/kernel/profile.h"

namespace {

// The column must be 0 to 3; it indexes the table unchecked.
const char* ColumnKey(int column) {
  static constexpr const char* kKeys[4] = {"col0width", "col1width", "col2width", "col3width"};
  return kKeys[column];
}

// A number as the profile reads it: the text's leading digits with a sign;
// a text that is no number at all keeps the default.
int ReadInt(const char* key, int defaultValue, const std::string& profile) {
  // The profile call returns an unsigned number; the cast restores negative values, so a font
  // height of -13 comes back as -13.
  return static_cast<int>(GetPrivateProfileInt(CViewerSettings::kSection, key, defaultValue, profile.c_str()));
}

bool WriteInt(const char* key, int value, const std::string& profile) {
  return WritePrivateProfileString(CViewerSettings::kSection, key, std::to_string(value).c_str(),
                                   profile.c_str()) != FALSE;
}

}  // namespace

void CViewerSettings::Reset() {
  // The assignment below also resets the profile name, so it is kept aside and put back.
  const std::string keep = profile;
  *this = CViewerSettings();
  profile = keep;
}

void CViewerSettings::ReadSaveAndClose() {
  autosave = ReadInt("autosave", 1, profile);
  autoclose = ReadInt("autoclose", 1, profile);
}

// The defaults here repeat the member initializers in the class. Change both together, or a
// missing key and Reset will give different values.
void CViewerSettings::ReadDisplayAndFont() {
  left = ReadInt("left", 50, profile);
  top = ReadInt("top", 50, profile);
  width = ReadInt("width", 450, profile);
  height = ReadInt("height", 350, profile);
  toolbar = ReadInt("toolbar", 1, profile);
  statusbar = ReadInt("statusbar", 1, profile);
  senderclr = ReadInt("senderclr", 1, profile);
  timestamps = ReadInt("timestamps", 1, profile);
  static constexpr int kColumnDefaults[4] = {100, 90, 80, 1500};
  for (int i = 0; i < 4; ++i) colwidth[i] = ReadInt(ColumnKey(i), kColumnDefaults[i], profile);
  fontsize = ReadInt("fontsize", -13, profile);
  fontwidth = ReadInt("fontwidth", 0, profile);
  fontweight = ReadInt("fontweight", 400, profile);
  fontitalic = ReadInt("fontitalic", 0, profile);
  // A face name holds at most 31 characters (a logical font's room).
  char face[32] = "";
  GetPrivateProfileString(kSection, "fontname", "MS Sans Serif", face, sizeof face, profile.c_str());
  fontname = face;
}

// Write failures are not reported here, and WriteAtEnd leaves these four keys out, so the
// placement is stored only through this call.
void CViewerSettings::WriteWindowPlacement() const {
  WriteInt("left", left, profile);
  WriteInt("top", top, profile);
  WriteInt("width", width, profile);
  WriteInt("height", height, profile);
}

bool CViewerSettings::WriteAtEnd() const {
  bool ok = WriteInt("toolbar", toolbar, profile);
  // The write stands before "&& ok" so that it runs even after an earlier failure: if toolbar
  // fails, the remaining keys are still written and the result stays false.
  ok = WriteInt("statusbar", statusbar, profile) && ok;
  ok = WriteInt("senderclr", senderclr, profile) && ok;
  ok = WriteInt("timestamps", timestamps, profile) && ok;
  for (int i = 0; i < 4; ++i) ok = WriteInt(ColumnKey(i), colwidth[i], profile) && ok;
  ok = WriteInt("fontsize", fontsize, profile) && ok;
  ok = WriteInt("fontwidth", fontwidth, profile) && ok;
  ok = WriteInt("fontweight", fontweight, profile) && ok;
  ok = WriteInt("fontitalic", fontitalic, profile) && ok;
  ok = WritePrivateProfileString(kSection, "fontname", fontname.c_str(), profile.c_str()) != FALSE && ok;
  return ok;
}

void CViewerSettings::WriteLastFile(const char* path) const {
  // A null path is written as an empty value, because a null string would make the profile call
  // delete the key.
  WritePrivateProfileString(kSection, "LastFile", path ? path : "", profile.c_str());
}

CViewerSettings& ViewerSettings() {
  // Built on the first call and shared by every later one, so a change made through the reference
  // is seen by all callers.
  static CViewerSettings settings;
  return settings;
}

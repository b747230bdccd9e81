// The About box.
#include "board/app/about_box.h"

#include "common/appenv.h"
#include "platform/resources/resgdi.h"

namespace {

constexpr UINT kCaptionText = 27493;      // "About Trazelon"
constexpr UINT kProgramNameText = 27484;  // "Kestrava Trazelon - Layout Editor"
constexpr char kIconName[] = "PCBIcon";
constexpr int kProgramNameId = 601;
constexpr int kVersionId = 602;
constexpr int kBuildId = 608;
constexpr int kIconId = 1001;
constexpr char kVersion[] = "Version 8.0 - July 1997";
constexpr char kBuild[] = " 595";

// Null becomes an empty text. The limit is kTextSize less the terminating null: a text of 130
// characters keeps its first 100.
std::string Clipped(const char* text) {
  std::string s(text ? text : "");
  if (s.size() > PCBAboutBox::kTextSize - 1) s.resize(PCBAboutBox::kTextSize - 1);
  return s;
}

}  // namespace

PCBAboutBox::PCBAboutBox(const char* caption, const char* programName, HICON icon)
    : m_caption(Clipped(caption)), m_programName(Clipped(programName)), m_icon(icon) {
  SetTemplate("DLGABOUT");
}

// Fills the template's items from the members and the two constants. The version and build are
// fixed in this code, not read from the string table as the caption and name are. Without an icon
// the item is left as the template made it.
int PCBAboutBox::OnInitDialog() {
  SetTitle(m_caption.c_str());
  SetItemText(kProgramNameId, m_programName.c_str());
  SetItemText(kVersionId, kVersion);
  if (m_icon) SetItemIcon(kIconId, m_icon);
  SetItemText(kBuildId, kBuild);
  return 0;
}

// The buffers have the size the box clips to, so a text that fits them is not cut again. The box
// copies both into its own strings.
void RunAboutBox(HWND owner) {
  char caption[PCBAboutBox::kTextSize] = "";
  char name[PCBAboutBox::kTextSize] = "";
  AppLoadText(kCaptionText, caption, sizeof caption);
  AppLoadText(kProgramNameText, name, sizeof name);
  // Icons are shared by the whole program, so the box never frees it.
  PCBAboutBox box(caption, name, LoadIcon(nullptr, kIconName));
  box.DoModal(owner);
}

/*
 * Shows the program's name, caption and optional icon in an About box, from copies the constructor
 * takes and OnInitDialog puts on screen once the controls exist.
 */
#include "tivak/dialogs/about_dialog.h"

#include "platform/resources/resgdi.h"

namespace {

constexpr int kNameText = 601;
constexpr int kIconControl = 1001;

std::string Cut(const char* text) {
  // Null becomes the empty string here, because building a std::string from a null pointer is
  // undefined.
  std::string s = text ? text : "";
  if (s.size() > static_cast<std::size_t>(aboutDialog::kTextRoom)) s.resize(aboutDialog::kTextRoom);
  return s;
}

}  // namespace

aboutDialog::aboutDialog(const char* programName, const char* caption, const char* iconName)
    : m_programName(Cut(programName)), m_caption(Cut(caption)), m_iconName(iconName ? iconName : "") {
  SetTemplate("DLGABOUT");
  SetTemplateModule("kstv_tivak_dialogs");
}

int aboutDialog::OnInitDialog() {
  SetTitle(m_caption.c_str());
  SetItemText(kNameText, m_programName.c_str());
  // Icons are shared by the whole program: the box never frees one.
  if (HICON icon = m_iconName.empty() ? nullptr : LoadIcon(nullptr, m_iconName.c_str())) SetItemIcon(kIconControl, icon);
  return 1;
}

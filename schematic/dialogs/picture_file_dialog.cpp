// The picture insert command's file dialog (see picture_file_dialog.h).
#include "schematic/dialogs/picture_file_dialog.h"

#include "platform/kernel/strings.h"

namespace {

// The title the picture dialogs show, kept for the program's life.
std::string g_pictureDialogTitle;

}  // namespace

CPictureFileDialog::CPictureFileDialog(const char* filter)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                  filter) {}

// The dialog structure keeps only a pointer to the title, so the text is held in the file-wide
// string instead of the local buffer. The next successful call replaces it.
void CPictureFileDialog::SetTitle(unsigned id) {
  char text[256];
  if (LoadString(nullptr, id, text, sizeof text) <= 0) return;
  g_pictureDialogTitle = text;
  m_ofn.lpstrTitle = g_pictureDialogTitle.c_str();
}

bool ChoosePictureFile(std::string* path) {
  char filter[512] = "";
  // The filter starts out empty, so a missing string still leaves a terminated text.
  LoadString(nullptr, kPictureFilterText, filter, sizeof filter);
  CPictureFileDialog dialog(filter);
  dialog.SetTitle(kPictureTitleText);
  dialog.m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // On Cancel *path keeps its former value.
  if (dialog.DoModal() != IDOK) return false;
  *path = static_cast<const char*>(dialog.GetPathName());
  return true;
}

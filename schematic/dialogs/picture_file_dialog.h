// The open-file dialog of the picture insert command ("Insert a Picture",
// bitmaps and metafiles).
#pragma once

#include <string>

#include "platform/framework/commondlg.h"

// The open dialog of the picture insert command: no default extension or
// name; hide read-only, path and file must exist, directory unchanged.
class CPictureFileDialog : public CFileDialog {
 public:
  explicit CPictureFileDialog(const char* filter);
  // The string table text of id becomes the title (kept for the program's
  // life); nothing when the string is missing.
  void SetTitle(unsigned id);
};

// The insert command's filter and title strings.
constexpr unsigned kPictureFilterText = 61448;
constexpr unsigned kPictureTitleText = 61449;

// The insert commands' file dialog: true and *path once a file was chosen,
// false for Cancel.
bool ChoosePictureFile(std::string* path);

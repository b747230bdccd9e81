// The picture insert command's file dialog: its open flags, the filter and
// title texts of its string table, and no title for a missing string.
#include <gtest/gtest.h>

#include "platform/kernel/strings.h"
#include "schematic/dialogs/picture_file_dialog.h"

namespace {
namespace picture_file_dialog_test {

TEST(PictureFileDialog, OpenFlagsFilterAndTitle) {
  char filter[200];
  ASSERT_GT(LoadString(nullptr, kPictureFilterText, filter, sizeof filter), 0);
  EXPECT_STREQ(filter, "Bitmaps (*.bmp;*.dib)|*.bmp; *.dib|Metafiles (*.wmf,*.emf)|*.wmf; *.emf||");
  CPictureFileDialog dialog(filter);
  EXPECT_EQ(dialog.m_ofn.Flags & 0x180Cu, 0x180Cu);
  dialog.SetTitle(kPictureTitleText);
  ASSERT_NE(dialog.m_ofn.lpstrTitle, nullptr);
  EXPECT_STREQ(dialog.m_ofn.lpstrTitle, "Insert a Picture");
  CPictureFileDialog other(filter);
  other.SetTitle(65535);  // no such string: no title
  EXPECT_EQ(other.m_ofn.lpstrTitle, nullptr);
}

}  // namespace picture_file_dialog_test
}  // namespace

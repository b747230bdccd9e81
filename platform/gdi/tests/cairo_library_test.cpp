// Loading cairo at run time: the installed library fills the whole table
// once; a missing library or one without cairo's functions fills none of it
// and says what is missing.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/cairo_library.h"

namespace {
namespace cairo_library_test {

using kstv::gdi::CairoLibrary;
using kstv::gdi::kCairoLibraryName;
using kstv::gdi::LoadCairo;
using kstv::gdi::LoadCairoFrom;

// Whether every entry of the table is filled.
bool Full(const CairoLibrary& t) {
#define KSTV_CAIRO_FILLED(name) t.name != nullptr &&
  return KSTV_CAIRO_FUNCTIONS(KSTV_CAIRO_FILLED) true;
#undef KSTV_CAIRO_FILLED
}

// Whether no entry of the table is filled.
bool Empty(const CairoLibrary& t) {
#define KSTV_CAIRO_UNFILLED(name) t.name == nullptr &&
  return KSTV_CAIRO_FUNCTIONS(KSTV_CAIRO_UNFILLED) true;
#undef KSTV_CAIRO_UNFILLED
}

TEST(CairoLibrary, TheInstalledLibraryFillsTheWholeTableOnce) {
  std::string why;
  const CairoLibrary* first = LoadCairo(&why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_TRUE(Full(*first));
  EXPECT_EQ(LoadCairo(nullptr), first);  // kept, not loaded again
  // The table calls the real library: a 1 x 1 image surface is made and freed.
  unsigned char pixel[4] = {};
  cairo_surface_t* s = first->image_surface_create_for_data(pixel, CAIRO_FORMAT_RGB24, 1, 1, 4);
  EXPECT_EQ(first->surface_status(s), CAIRO_STATUS_SUCCESS);
  first->surface_destroy(s);
}

TEST(CairoLibrary, AMissingLibraryOrFunctionFillsNothingAndSaysWhat) {
  struct Case {
    const char* soname;
    std::string whyStartsWith;
  } cases[] = {
      {"libkstv-no-such-library.so.9", "cannot load libkstv-no-such-library.so.9: "},
      // The C maths library is there but has none of cairo's functions: the
      // first one the table asks for is named.
      {"libm.so.6", "libm.so.6 has no cairo_pdf_surface_create"},
  };
  for (const Case& c : cases) {
    CairoLibrary table;
    std::string why;
    EXPECT_FALSE(LoadCairoFrom(c.soname, &table, &why)) << c.soname;
    EXPECT_EQ(why.substr(0, c.whyStartsWith.size()), c.whyStartsWith) << why;
    EXPECT_TRUE(Empty(table)) << c.soname;
  }
  EXPECT_STREQ(kCairoLibraryName, "libcairo.so.2");
}

}  // namespace cairo_library_test
}  // namespace

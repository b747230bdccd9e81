// Run-time libraries: absolute paths only, one load count per library, the
// library leaving the process with its last free (its counter starts over),
// and the last errors of every refusal.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/libraries.h"
#include "platform/testing/testdir.h"

namespace {
namespace libraries_test {

using NextFunction = int (*)();

TEST(Libraries, LoadsCountUpAndTheLastFreeUnloads) {
  const char* path = KSTV_SAMPLE_LIBRARY;
  HMODULE first = LoadLibrary(path);
  ASSERT_NE(first, nullptr) << GetLastError();
  HMODULE second = LoadLibrary(path);
  EXPECT_EQ(second, first);
  EXPECT_EQ(KernelLibraryLoadCount(path), 2u);
  auto next = reinterpret_cast<NextFunction>(GetProcAddress(first, "kstv_sample_next"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);

  // One free leaves the library loaded with its state.
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(KernelLibraryLoadCount(path), 1u);
  EXPECT_EQ(next(), 3);
  // The last free unloads it; a further free of the handle is refused.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(KernelLibraryLoadCount(path), 0u);
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, "kstv_sample_next"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Loaded again, the library starts from its first state.
  HMODULE again = LoadLibrary(path);
  ASSERT_NE(again, nullptr);
  next = reinterpret_cast<NextFunction>(GetProcAddress(again, "kstv_sample_next"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next(), 1);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(again, "kstv_no_such_function"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(again));
}

// Names that are not an absolute path to a loadable library are refused
// with the last error that says why; nothing is loaded.
TEST(Libraries, RefusedNames) {
  kstv::testing::TestDir dir;
  dir.write("work/notalib.dll", "plain text\n");
  dir.write("work/sample.dll", "");
  const std::string tooLong = dir.win("work/") + std::string(300, 'a') + ".dll";
  const struct {
    std::string path;
    DWORD error;
  } cases[] = {
      {"sample.dll", ERROR_MOD_NOT_FOUND},  // relative: never searched for
      {"", ERROR_MOD_NOT_FOUND},
      {dir.win("work/missing.dll"), ERROR_MOD_NOT_FOUND},
      {dir.win("work/notalib.dll"), ERROR_BAD_EXE_FORMAT},
      {dir.host("work/notalib.dll"), ERROR_BAD_EXE_FORMAT},
      {tooLong, ERROR_FILENAME_EXCED_RANGE},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(c.path.c_str()), nullptr) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    EXPECT_EQ(KernelLibraryLoadCount(c.path.c_str()), 0u) << c.path;
  }
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

// The Windows form and the host form of one file are one library.
TEST(Libraries, WindowsAndHostFormsShareTheLoad) {
  kstv::testing::TestDir dir;
  const std::string windowsForm = NameFromHostPath(KSTV_SAMPLE_LIBRARY);
  HMODULE host = LoadLibrary(KSTV_SAMPLE_LIBRARY);
  ASSERT_NE(host, nullptr);
  HMODULE windows = LoadLibrary(windowsForm.c_str());
  EXPECT_EQ(windows, host);
  EXPECT_EQ(KernelLibraryLoadCount(windowsForm.c_str()), 2u);
  EXPECT_TRUE(FreeLibrary(windows));
  EXPECT_TRUE(FreeLibrary(host));
  EXPECT_EQ(KernelLibraryLoadCount(KSTV_SAMPLE_LIBRARY), 0u);
}

}  // namespace libraries_test
}  // namespace

// A library built into the platform answers its bare name in any letter
// case, counts its loads like any other, and has no functions to look up;
// a bare name that only resembles it is still refused.
TEST(Libraries, BuiltInLibraryLoadsByItsBareName) {
  HMODULE first = LoadLibrary("RICHED32.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadLibrary("riched32.dll"), first);
  EXPECT_EQ(KernelLibraryLoadCount("RICHED32.DLL"), 2u);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, "CreateTextServices"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(KernelLibraryLoadCount("RICHED32.DLL"), 0u);
  EXPECT_FALSE(FreeLibrary(first));
  for (const char* name : {"RICHED32.DLL.", "RICHED3.DLL", "xRICHED32.DLL"}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << name;
  }
}

// The engine as the shared library liborvath.so: loading it attaches the
// process once (load count 1, module handle the library's base address) and
// registers its string table; the attach and detach steps count.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "orvath/library/library_state.h"

namespace {
namespace shared_library_test {

TEST(OrvathLibrary, AttachAndDetachCount) {
  const int before = OrvathLoadCount();
  static int marker = 0;
  EXPECT_EQ(OrvathProcessAttach(&marker), 1);
  EXPECT_EQ(OrvathProcessAttach(&marker), 1);
  EXPECT_EQ(OrvathModuleHandle(), &marker);
  EXPECT_EQ(OrvathLoadCount(), before + 2);
  EXPECT_EQ(OrvathProcessDetach(), 1);
  EXPECT_EQ(OrvathLoadCount(), before + 1);
  EXPECT_EQ(OrvathProcessDetach(), 1);
  EXPECT_EQ(OrvathLoadCount(), before);
}

TEST(OrvathLibrary, LoadingTheSharedLibraryAttachesOnce) {
  void* first = dlopen(KSTV_LIBORVATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(first, nullptr) << dlerror();
  void* second = dlopen(KSTV_LIBORVATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_EQ(second, first);
  // The library's own state, not this program's copy.
  auto loadCount = reinterpret_cast<int (*)()>(dlsym(first, "_Z15OrvathLoadCountv"));
  auto module = reinterpret_cast<HMODULE (*)()>(dlsym(first, "_Z18OrvathModuleHandlev"));
  ASSERT_NE(loadCount, nullptr);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(loadCount), reinterpret_cast<void*>(&OrvathLoadCount));
  EXPECT_EQ(loadCount(), 1);
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(loadCount), &info), 0);
  EXPECT_EQ(module(), info.dli_fbase);
  // The engine's string table came with the library and was registered as
  // it loaded.
  auto loadString = reinterpret_cast<int (*)(HINSTANCE, UINT, char*, int)>(dlsym(first, "_Z10LoadStringPvjPci"));
  ASSERT_NE(loadString, nullptr);
  char text[64] = "";
  EXPECT_EQ(loadString(module(), 523, text, sizeof text), 20);
  EXPECT_STREQ(text, "Copying '%1' to '%4'");
  EXPECT_EQ(dlclose(second), 0);
  EXPECT_EQ(dlclose(first), 0);
}

}  // namespace shared_library_test
}  // namespace

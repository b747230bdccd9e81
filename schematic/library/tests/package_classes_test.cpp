// The package classes and their three ini sections: loaded, edited through
// a stand-in of the package types dialog and saved; what the ini file then
// holds is read back by crudini, an ini reader of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/tools.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/package_classes.h"

namespace {
namespace package_classes_test {

// The dialog as a test plays it: keeps the table it was shown, then lets a
// function edit it.
class ScriptedDialog : public IPackageTypesDialog {
 public:
  int Run(std::vector<CPackageClassEntry>* table, bool* changed) override {
    shown = *table;
    if (edit) edit(table, changed);
    return answer;
  }
  std::vector<CPackageClassEntry> shown;
  std::function<void(std::vector<CPackageClassEntry>*, bool*)> edit;
  int answer = 1;
};

const char kIni[] =
    "[PACKAGE CLASSES]\nDIP=\nSMD=\n"
    "[PACKAGE TYPES]\nDIP14=DIP\nSO8=smd\nTO220=POWER\nDIP8=DIP\n"
    "[PACKAGE CLASS ORDER]\nSMD=\nDIP=\n"
    "[Other]\nkey=value\n";

class PackageClassesTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previous = SetPackageTypesDialog(&dialog);
  }
  void TearDown() override {
    SetPackageTypesDialog(previous);
    DialogTest::TearDown();
  }
  // crudini's key list of a section ("<none>" when it has none).
  std::string Keys(const std::string& section) {
    std::string out;
    if (kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), section}, &out) != 0)
      return "<none>";
    for (char& c : out) c = c == '\n' ? ' ' : c;
    return out;
  }
  std::string Value(const std::string& section, const std::string& key) {
    return dialog_test_support::CrudiniValue(dir, section, key);
  }
  ScriptedDialog dialog;
  IPackageTypesDialog* previous = nullptr;
  std::string crudini = kstv::testing::FindTool("crudini");
};

TEST_F(PackageClassesTest, AnEditRewritesTheTypesAndKeepsWhatTheDialogNeverShowed) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  UseIni(kIni);
  CPackageClasses classes;
  ASSERT_EQ(classes.Load(), 0);
  EXPECT_EQ(classes.classes, (std::vector<std::string>{"DIP", "SMD"}));
  EXPECT_EQ(classes.classOrder, (std::vector<std::string>{"SMD", "DIP"}));
  EXPECT_EQ(classes.IsTypeInClass("so8", "SMD"), 1) << "both compared in any case";
  EXPECT_EQ(classes.IsTypeInClass("TO220", "POWER"), 1) << "kept although POWER is no class";
  EXPECT_EQ(classes.IsTypeInClass("SO8", "DIP"), 0);

  // The dialog moves SO8 into DIP and adds SOT23 to SMD; the class list
  // itself is unchanged.
  dialog.edit = [](std::vector<CPackageClassEntry>* table, bool*) {
    (*table)[0].types.push_back("SO8");
    (*table)[1].types = {"SOT23"};
  };
  EXPECT_EQ(classes.Edit(), 1);
  ASSERT_EQ(dialog.shown.size(), 2U);
  EXPECT_EQ(dialog.shown[0].types, (std::vector<std::string>{"DIP14", "DIP8"}));
  EXPECT_EQ(dialog.shown[1].types, (std::vector<std::string>{"SO8"})) << "TO220's class is no class";
  ASSERT_EQ(classes.Save(), 0);
  EXPECT_EQ(Keys("PACKAGE TYPES"), "TO220 DIP14 DIP8 SO8 SOT23 ");
  EXPECT_EQ(Value("PACKAGE TYPES", "SO8"), "DIP");
  EXPECT_EQ(Value("PACKAGE TYPES", "SOT23"), "SMD");
  EXPECT_EQ(Value("PACKAGE TYPES", "TO220"), "POWER");
  EXPECT_EQ(Keys("PACKAGE CLASSES"), "DIP SMD ");
  EXPECT_EQ(Value("Other", "key"), "value");
  // The sections whose flags were not set are as they were.
  const std::string after = dir.read("windows/kstv.ini");
  EXPECT_NE(after.find("[PACKAGE CLASSES]\nDIP=\nSMD=\n"), std::string::npos) << after;
  EXPECT_NE(after.find("[PACKAGE CLASS ORDER]\nSMD=\nDIP=\n"), std::string::npos) << after;

  // Read back, the file gives the same classes.
  CPackageClasses again;
  again.Load();
  EXPECT_EQ(again.IsTypeInClass("SOT23", "smd"), 1);
  EXPECT_EQ(again.typeClasses.size(), 5U);
}

TEST_F(PackageClassesTest, ChangedClassesAndOrderAndACancelledDialog) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  UseIni(kIni);
  CPackageClasses classes;
  classes.Load();
  // Cancel changes nothing and saving then writes nothing.
  dialog.answer = 2;
  dialog.edit = [](std::vector<CPackageClassEntry>* table, bool* changed) {
    table->clear();
    *changed = true;
  };
  EXPECT_EQ(classes.Edit(), 2);
  const std::string before = dir.read("windows/kstv.ini");
  classes.Save();
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);

  // Only the order: only its section is rewritten.
  classes.classOrder = {"DIP", "SMD", "POWER"};
  classes.MarkOrderChanged();
  classes.Save();
  EXPECT_EQ(Keys("PACKAGE CLASS ORDER"), "DIP SMD POWER ");
  EXPECT_NE(dir.read("windows/kstv.ini").find("[PACKAGE TYPES]\nDIP14=DIP\nSO8=smd\nTO220=POWER\nDIP8=DIP\n"),
            std::string::npos);

  // A changed class list: SMD removed, POWER added; SMD's types go, TO220
  // (never shown) stays.
  dialog.answer = 1;
  dialog.edit = [](std::vector<CPackageClassEntry>* table, bool* changed) {
    table->pop_back();
    table->push_back({"POWER", {"TO247"}});
    *changed = true;
  };
  EXPECT_EQ(classes.Edit(), 1);
  classes.Save();
  EXPECT_EQ(Keys("PACKAGE CLASSES"), "DIP POWER ");
  EXPECT_EQ(Keys("PACKAGE TYPES"), "TO220 DIP14 DIP8 TO247 ");
}

TEST_F(PackageClassesTest, NamesBeyondTheFirst1024CharactersAreNotSeen) {
  // 100 classes of 15 characters: 16 with each NUL, so 63 fit in 1024
  // characters with the list's last NUL (63 * 16 + 1 = 1009; 64 would
  // need 1025).
  std::string ini = "[PACKAGE CLASSES]\n";
  for (int i = 0; i < 100; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "CLASS%010d", i);
    ini += std::string(name) + "=\n";
  }
  UseIni(ini);
  CPackageClasses classes;
  classes.Load();
  ASSERT_EQ(classes.classes.size(), 63U);
  EXPECT_EQ(classes.classes.back(), "CLASS0000000062");
}

}  // namespace package_classes_test
}  // namespace

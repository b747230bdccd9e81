// Settings register themselves in the program's one registry. The tests use
// that registry as a program does: settings local to a test register in it
// and take themselves out again when they go out of scope, and the fixture
// puts the registry's display map back to its initial state, so that the
// tests also hold when they run one after another in one process.
#include "common/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/suiteini.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"

namespace {
namespace settings_test {

// Declared the way programs declare their settings, so it registers during
// static initialisation, whatever the order relative to the registry.
CIntSetting g_staticSetting("STATICKEY", 17, nullptr, 1);

std::string Read(const char* section, const char* key, const char* file = "kstv.ini") {
  char buf[1024];
  GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, file);
  return buf;
}

bool Registered(const CSettingKey* s) {
  CSettingRegistry& r = CSettingRegistry::Get();
  for (int i = 0; i < r.Count(); ++i)
    if (r.At(i) == s) return true;
  return false;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    KernelSetModuleFileName(dir.win("pkg/tornvik").c_str());
    CSettingRegistry& r = reg();
    r.FreeColourNames();
    for (int k = 0; k < CSettingRegistry::kDisplayItems; ++k) {
      r.m_itemKey[k] = nullptr;
      r.m_itemColour[k] = 0;
    }
    r.m_displayBits = r.m_displayBits2 = ~std::uint32_t{1};
    r.m_displayChanged = r.m_displayChanged2 = 0;
    r.m_alternate = 0;
    g_staticSetting.m_value = 17;
    g_staticSetting.m_changed = 0;
  }
  void TearDown() override {
    reg().FreeColourNames();
    for (auto& key : reg().m_itemKey) key = nullptr;
    KernelSetModuleFileName(nullptr);
  }

  static CSettingRegistry& reg() { return CSettingRegistry::Get(); }
  void Suite(const std::string& text) { dir.write("windows/kstv.ini", text); }
  void Package(const std::string& text) { dir.write("pkg/package.ini", text); }
  bool Load(const char* prefix = "Tornvik") { return reg().Load("kstv.ini", prefix, 25, nullptr, nullptr); }

  kstv::testing::TestDir dir;
};

TEST(SettingKinds, BoolParsing) {
  CBoolSetting b("flag", 0, nullptr, 1);
  struct Case {
    const char* text;
    int on;
  } cases[] = {
      {"ON", 1}, {"on", 1}, {"Yes", 1}, {"yes", 1}, {"TRUE", 1}, {"tRuE", 1}, {"1", 1},
      {"01", 0}, {"y", 0}, {"", 0}, {"0", 0}, {"OFF", 0}, {"no", 0}, {" on", 0}, {"ONE", 0}, {"1 ", 0},
  };
  for (const Case& c : cases) {
    b.m_value = 1 - c.on;
    EXPECT_EQ(b.ParseValue(c.text), 0);
    EXPECT_EQ(b.m_value, c.on) << '"' << c.text << '"';
  }
  char buf[8];
  b.m_value = 1;
  b.m_changed = 1;
  b.FormatValue(buf, sizeof buf);
  EXPECT_STREQ(buf, "ON");
  EXPECT_EQ(b.m_changed, 0);
  b.m_value = 0;
  b.FormatValue(buf, sizeof buf);
  EXPECT_STREQ(buf, "OFF");
}

TEST(SettingKinds, IntParsingAndFormat) {
  CIntSetting n("n", 5, nullptr, 0);
  EXPECT_EQ(n.m_value, 5);
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"42", 42}, {"-7", -7}, {" 12x", 12}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
  for (const Case& c : cases) {
    n.m_value = 1;
    n.ParseValue(c.text);
    EXPECT_EQ(n.m_value, c.value) << c.text;
  }
  char buf[16];
  n.m_value = -123;
  n.m_changed = 1;
  EXPECT_EQ(n.FormatValue(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "-123");
  EXPECT_EQ(n.m_changed, 0);
}

// A text longer than 511 characters is cut, and the setting says so
// (m_cut) until the next one fits.
TEST(SettingKinds, StringKeeps511AndFormatsQuoted) {
  const std::string text600(600, 'a');
  CStringSetting s("s", text600.c_str(), nullptr, 0);
  EXPECT_EQ(std::strlen(s.m_value), 511u);
  s.ParseValue(("b" + text600).c_str());
  EXPECT_EQ(std::string(s.m_value), "b" + std::string(510, 'a'));
  EXPECT_EQ(s.m_cut, 1);
  s.ParseValue(std::string(511, 'c').c_str());
  EXPECT_EQ(s.m_cut, 0) << "511 characters fit whole";
  s.Set(text600.c_str());
  EXPECT_EQ(s.m_changed, 1);
  EXPECT_EQ(s.m_cut, 1);
  EXPECT_EQ(std::string(s.m_value), std::string(511, 'a'));

  char buf[1024];
  EXPECT_EQ(s.FormatValue(buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf), '"' + std::string(511, 'a') + '"');
  EXPECT_EQ(s.m_changed, 0);
  // A small buffer keeps size - 3 characters so the quotes and NUL fit.
  std::memset(buf, 'X', sizeof buf);
  s.FormatValue(buf, 10);
  EXPECT_STREQ(buf, "\"aaaaaaa\"");
  EXPECT_EQ(buf[10], 'X');
}

// Texts as the C library's atof reads them; values written as printf's "%g"
// writes them (the expected texts are Python's '%g' % value).
TEST(SettingKinds, RealParsingAndFormat) {
  CRealSetting r("r", 80.0, nullptr, 0);
  EXPECT_EQ(r.m_value, 80.0);
  const struct {
    const char* text;
    double value;
  } reads[] = {{"2.9", 2.9}, {"1e3", 1000.0}, {" -0.5mm", -0.5}, {"abc", 0.0}, {"", 0.0}};
  for (const auto& c : reads) {
    r.m_value = 7.0;
    EXPECT_EQ(r.ParseValue(c.text), 0);
    EXPECT_DOUBLE_EQ(r.m_value, c.value) << c.text;
  }
  const struct {
    double value;
    const char* text;
  } writes[] = {{1000.0, "1000"}, {0.015, "0.015"}, {90.0, "90"}, {-2.5, "-2.5"}, {1e-7, "1e-07"},
                {123456789.0, "1.23457e+08"}};
  char buf[32];
  for (const auto& c : writes) {
    r.m_value = c.value;
    r.m_changed = 1;
    EXPECT_EQ(r.FormatValue(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(r.m_changed, 0);
  }
  // A text that does not fit leaves the buffer empty rather than cut.
  r.m_value = 0.015;
  r.FormatValue(buf, 4);
  EXPECT_STREQ(buf, "");
}

const SettingEnumEntry kColourTable[] = {
    {"red", 1}, {"green", 2}, {"crimson", 1}, {"blue", 3}, {nullptr, 0},
};

TEST(SettingKinds, EnumParsingAndFormat) {
  CEnumSetting e("e", 2, kColourTable, nullptr, 0);
  EXPECT_EQ(e.ParseValue("CRIMSON"), 1);
  EXPECT_EQ(e.m_value, 1);
  EXPECT_EQ(e.m_changed, 0);
  char buf[32];
  // The first name carrying the value, in capitals; the mark is kept.
  e.m_changed = 1;
  EXPECT_EQ(e.FormatValue(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "RED");
  EXPECT_EQ(e.m_changed, 1);

  e.m_changed = 0;
  EXPECT_EQ(e.ParseValue("purple"), 1);
  EXPECT_EQ(e.m_value, 1);
  EXPECT_EQ(e.m_changed, 1);
}

TEST(SettingKinds, SectionRule) {
  struct Case {
    const char* section;
    int flags;
    const char* want;
  } cases[] = {
      {nullptr, 1, "Tornvik"},
      {nullptr, 0, "Tornvik"},
      {"SIZE A BORDER SETTINGS", 1, "Tornvik SIZE A BORDER SETTINGS"},
      {"KESTRAVA", 0, "KESTRAVA"},
  };
  for (const Case& c : cases) {
    CIntSetting s("k", 0, c.section, c.flags);
    char buf[CSettingKey::kSectionRoom];
    const char* got = s.SectionName("Tornvik", buf);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.want);
  }
  // A name that does not fit in 100 characters is no name at all, rather
  // than a cut one that would address some other section.
  const std::string prefix(95, 'P');
  CIntSetting s("k", 0, "LONGER", 1);
  char buf[CSettingKey::kSectionRoom];
  EXPECT_EQ(s.SectionName(prefix.c_str(), buf), nullptr);
}

TEST(SettingRegistry, InitialStateAndRegistration) {
  CSettingRegistry fresh;
  EXPECT_EQ(fresh.Count(), 0);
  EXPECT_STREQ(fresh.m_prefix, "");
  EXPECT_STREQ(fresh.m_iniFile, "");
  EXPECT_EQ(fresh.m_colourCount, 0);
  EXPECT_EQ(fresh.m_displayBits, 0xFFFFFFFEu);
  EXPECT_EQ(fresh.m_displayBits2, 0xFFFFFFFEu);
  EXPECT_EQ(fresh.m_displayChanged | fresh.m_displayChanged2, 0u);
  EXPECT_EQ(fresh.m_alternate, 0);

  // Static settings of this file and of the common services are registered.
  EXPECT_TRUE(Registered(&g_staticSetting));
  for (const CStringSetting* s :
       {&g_libPath, &g_resourcePath, &g_inkvaretCmd, &g_backup, &g_bomAttrs, &g_compDescFile, &g_bomOutputType}) {
    EXPECT_TRUE(Registered(s)) << s->m_keyName;
    EXPECT_STREQ(s->m_section, "KESTRAVA");
    EXPECT_EQ(s->m_flags, 0);
  }
  EXPECT_STREQ(g_libPath.m_keyName, "LIBPATH");
  EXPECT_STREQ(g_resourcePath.m_keyName, "RESOURCEPATH");
  EXPECT_STREQ(g_inkvaretCmd.m_keyName, "INKVARETCMD");
  EXPECT_STREQ(g_backup.m_keyName, "BACKUP");
  // The bill of materials' keys, one copy for every program that reports
  // one.
  EXPECT_STREQ(g_bomAttrs.m_keyName, "BOMATTRS");
  EXPECT_STREQ(g_compDescFile.m_keyName, "COMPDESCFILE");
  EXPECT_STREQ(g_bomOutputType.m_keyName, "BOMOUTPUTTYPE");
  EXPECT_STREQ(g_bomAttrs.m_value, "@PKGTYPE,@VALUE");
  EXPECT_STREQ(g_compDescFile.m_value, "user.cdf");
  EXPECT_STREQ(g_bomOutputType.m_value, "Text");
}

TEST(SettingRegistry, RegistrationStopsAt1000) {
  CSettingRegistry& r = CSettingRegistry::Get();
  int before = r.Count();
  std::vector<std::unique_ptr<CIntSetting>> many;
  while (r.Count() < CSettingRegistry::kMaxSettings) many.push_back(std::make_unique<CIntSetting>("k", 1, nullptr, 0));
  CIntSetting extra("extra", 9, nullptr, 0);
  EXPECT_EQ(r.Count(), CSettingRegistry::kMaxSettings);
  EXPECT_FALSE(Registered(&extra));
  EXPECT_EQ(extra.m_value, 9);
  // Going out of scope takes a setting out, keeping the others' order.
  CSettingKey* last = r.At(r.Count() - 1);
  many.front().reset();
  EXPECT_EQ(r.Count(), CSettingRegistry::kMaxSettings - 1);
  EXPECT_EQ(r.At(r.Count() - 1), last);
  many.clear();
  EXPECT_EQ(r.Count(), before);
}

TEST_F(Settings, LoadReadsEverySettingFromItsSection) {
  Suite("[Tornvik]\nSTATICKEY=4\nflag=yes\nempty=\nmode=CRIMSON\n"
        "[Tornvik SIZE A BORDER SETTINGS]\nwidth=12\n"
        "[KESTRAVA]\nLIBPATH=C:\\lib\nwidth=99\n");
  Package("[Tornvik]\nflag=off\n");
  CBoolSetting flag("flag", 1, nullptr, 1);
  CBoolSetting empty("empty", 1, nullptr, 1);
  CIntSetting width("width", 0, "SIZE A BORDER SETTINGS", 1);
  CIntSetting suiteWidth("width", 0, "KESTRAVA", 0);
  CEnumSetting mode("mode", 3, kColourTable, nullptr, 0);
  CStringSetting missing("missing", "keep", nullptr, 1);

  ASSERT_TRUE(Load());
  EXPECT_STREQ(reg().m_prefix, "Tornvik");
  EXPECT_STREQ(reg().m_iniFile, "kstv.ini");
  EXPECT_EQ(g_staticSetting.m_value, 4);
  EXPECT_EQ(flag.m_value, 0);   // the package value wins over "yes"
  EXPECT_EQ(empty.m_value, 1);  // an empty value leaves the default
  EXPECT_EQ(width.m_value, 12);
  EXPECT_EQ(suiteWidth.m_value, 99);
  EXPECT_EQ(mode.m_value, 1);
  EXPECT_STREQ(missing.m_value, "keep");
  EXPECT_STREQ(g_libPath.m_value, "C:\\lib");
  for (const CSettingKey* s : std::initializer_list<const CSettingKey*>{&flag, &empty, &width, &mode, &missing})
    EXPECT_EQ(s->m_changed, 0) << s->m_keyName;

  // The suite section is the same whatever the program.
  suiteWidth.m_value = 0;
  ASSERT_TRUE(Load("Drevna"));
  EXPECT_EQ(suiteWidth.m_value, 99);
  g_libPath.ParseValue("");
}

TEST_F(Settings, ASettingMadeAfterTheLoadReadsItsValueThen) {
  Suite("[Tornvik]\nlate=12\n[OTHER]\nlate2=on\n");
  ASSERT_TRUE(Load());
  CIntSetting late("late", 3, nullptr, 1);
  CBoolSetting late2("late2", 0, "OTHER", 0);
  CIntSetting missing("missing", 5, nullptr, 1);
  EXPECT_EQ(late.m_value, 3);  // made after the load: the default until asked
  EXPECT_TRUE(reg().LoadSetting(&late));
  EXPECT_TRUE(reg().LoadSetting(&late2));
  EXPECT_FALSE(reg().LoadSetting(&missing));
  EXPECT_EQ(late.m_value, 12);
  EXPECT_EQ(late2.m_value, 1);
  EXPECT_EQ(missing.m_value, 5);
  EXPECT_EQ(late.m_changed, 0);
}

TEST_F(Settings, SaveWritesOnlyChangedSettings) {
  Suite("[Tornvik]\nsuiteonly=old\n");
  Package("[Tornvik]\npkgonly=from package\nboth=package wins\n");
  CStringSetting pkgonly("pkgonly", "", nullptr, 1);
  CStringSetting both("both", "", nullptr, 1);
  CStringSetting suiteonly("suiteonly", "", nullptr, 1);
  CIntSetting count("count", 3, nullptr, 1);
  ASSERT_TRUE(Load());
  EXPECT_STREQ(pkgonly.m_value, "from package");
  EXPECT_STREQ(both.m_value, "package wins");

  suiteonly.Set("new");
  count.m_value = 8;
  count.m_changed = 1;
  reg().Save(nullptr);
  EXPECT_EQ(Read("Tornvik", "suiteonly"), "new");
  EXPECT_EQ(Read("Tornvik", "count"), "8");
  EXPECT_EQ(suiteonly.m_changed, 0);
  EXPECT_EQ(Read("Tornvik", "pkgonly"), "<missing>");
  EXPECT_EQ(Read("Tornvik", "both"), "<missing>");
  EXPECT_EQ(dir.read("pkg/package.ini"), "[Tornvik]\npkgonly=from package\nboth=package wins\n");

  // Save of one setting writes it only when marked; SaveSetting always does.
  count.m_value = 9;
  reg().Save(&count);
  EXPECT_EQ(Read("Tornvik", "count"), "8");
  count.m_changed = 1;
  reg().Save(&count);
  EXPECT_EQ(Read("Tornvik", "count"), "9");
  count.m_value = 10;
  EXPECT_NE(reg().SaveSetting(&count), 0);
  EXPECT_EQ(Read("Tornvik", "count"), "10");
}

// An empty value keeps a real's default; a changed real is written at the
// next save and read back as the same number.
TEST_F(Settings, RealSettingLoadsAndSaves) {
  Suite("[Tornvik]\nfit=90\nempty=\n");
  CRealSetting fit("fit", 50.0, nullptr, 0);
  CRealSetting empty("empty", 0.25, nullptr, 0);
  CRealSetting absent("absent", 1.0, nullptr, 0);
  ASSERT_TRUE(Load());
  EXPECT_EQ(fit.m_value, 90.0);
  EXPECT_EQ(empty.m_value, 0.25);
  EXPECT_EQ(absent.m_value, 1.0);
  fit.m_value = 0.015;
  fit.m_changed = 1;
  reg().Save(nullptr);
  EXPECT_EQ(Read("Tornvik", "fit"), "0.015");
  EXPECT_EQ(Read("Tornvik", "empty"), "");
  EXPECT_EQ(Read("Tornvik", "absent"), "<missing>");
  fit.m_value = 3.0;
  ASSERT_TRUE(Load());
  EXPECT_EQ(fit.m_value, 0.015);
}

TEST_F(Settings, LongStringIsSavedQuotedAndReadBackWithoutQuotes) {
  CStringSetting s("text", "", "KESTRAVA", 0);
  ASSERT_TRUE(Load());
  s.Set(std::string(600, 'q').c_str());
  reg().Save(nullptr);
  const std::string kept(511, 'q');
  EXPECT_NE(dir.read("windows/kstv.ini").find('"' + kept + '"'), std::string::npos);
  EXPECT_EQ(Read("KESTRAVA", "text"), kept);
  s.Set("");
  ASSERT_TRUE(Load());
  EXPECT_STREQ(s.m_value, kept.c_str());
}

TEST_F(Settings, UnknownEnumNameKeepsDefaultAndIsRepaired) {
  Suite("[Tornvik]\nmode=purple\n");
  CEnumSetting mode("mode", 2, kColourTable, nullptr, 1);
  ASSERT_TRUE(Load());
  EXPECT_EQ(mode.m_value, 2);
  EXPECT_EQ(mode.m_changed, 1);
  reg().Save(nullptr);
  EXPECT_EQ(Read("Tornvik", "mode"), "GREEN");
}

TEST_F(Settings, DirectKeyAccess) {
  ASSERT_TRUE(Load());
  EXPECT_NE(reg().WriteSuiteIniString("KESTRAVA", "c", "3", 0), 0);
  EXPECT_NE(reg().WriteSuiteIniString("MRP LIST", "a", "1", 1), 0);
  EXPECT_NE(reg().WriteSuiteIniString("MRP LIST", "B", "2", 1), 0);
  EXPECT_EQ(Read("Tornvik MRP LIST", "a"), "1");

  char buf[64];
  EXPECT_EQ(reg().GetSuiteIniString("MRP LIST", "a", buf, sizeof buf, 1), buf);
  EXPECT_STREQ(buf, "1");
  EXPECT_EQ(reg().GetSuiteIniString("MRP LIST", "none", buf, sizeof buf, 1), nullptr);
  EXPECT_EQ(reg().GetSuiteIniString("KESTRAVA", "c", buf, sizeof buf, 0), buf);
  EXPECT_STREQ(buf, "3");

  Package("[Tornvik MRP LIST]\nz=1\n");
  EXPECT_EQ(reg().GetSuiteIniKeys("MRP LIST", buf, sizeof buf, 1), 6);
  EXPECT_EQ(std::string(buf, 7), std::string("B\0a\0z\0\0", 7));

  EXPECT_NE(reg().DeleteSuiteIniSection("MRP LIST", 1), 0);
  EXPECT_EQ(Read("Tornvik MRP LIST", "a"), "<missing>");
  EXPECT_EQ(Read("KESTRAVA", "c"), "3");
}

TEST_F(Settings, LoadRefusesTextsThatDoNotFit) {
  ASSERT_TRUE(Load());
  const std::string longPrefix(100, 'x');
  const std::string longPath(CSettingRegistry::kPathRoom, 'x');
  EXPECT_FALSE(reg().Load(longPath.c_str(), "Other", 25, nullptr, nullptr));
  EXPECT_FALSE(reg().Load("kstv.ini", longPrefix.c_str(), 25, nullptr, nullptr));
  EXPECT_STREQ(reg().m_iniFile, "kstv.ini");
  EXPECT_STREQ(reg().m_prefix, "Tornvik");
}

TEST_F(Settings, LoadKeepsAnIniPathAsLongAsTheFileSystemTakes) {
  // A private ini file deep in a directory tree: every length up to the
  // longest path the file system takes is kept whole.
  for (std::size_t length : {std::size_t{100}, std::size_t{150}, std::size_t{CSettingRegistry::kPathRoom - 1}}) {
    SCOPED_TRACE(length);
    const std::string path = "C:\\" + std::string(length - 3, 'p');
    ASSERT_TRUE(reg().Load(path.c_str(), "Tornvik", 25, nullptr, nullptr));
    EXPECT_EQ(std::string(reg().m_iniFile), path);
  }
  EXPECT_TRUE(Load());
}

TEST_F(Settings, NoNamedDisplayItemsLeavesColourOutputsAlone) {
  Suite("[Tornvik COLORS]\nwire=RED\n[Tornvik DISPLAY MAP]\nwire=OFF,OFF\n");
  int count = -7;
  char* marker[1] = {nullptr};
  char** names = marker;
  ASSERT_TRUE(reg().Load("kstv.ini", "Tornvik", 25, &count, &names));
  EXPECT_EQ(count, -7);
  EXPECT_EQ(names, marker);
  EXPECT_EQ(reg().m_colourCount, 0);
  EXPECT_EQ(reg().m_displayBits, 0xFFFFFFFEu);
}

TEST_F(Settings, DisplayMapLoadAndSave) {
  Suite("[Tornvik COLORS]\npin=Red\nwire=red\nlabel=GREEN\nempty=\n"
        "[Tornvik DISPLAY MAP]\nwire=off,on\nbus=On\nlabel=ON,OFF\npin=onward,ONCE\n");
  CSettingRegistry& r = reg();
  r.m_itemKey[1] = "wire";
  r.m_itemKey[2] = "bus";
  r.m_itemKey[4] = "label";
  r.m_itemKey[5] = "empty";
  r.m_itemKey[25] = "pin";
  r.m_itemColour[7] = 5;  // no key name: keeps its index

  int count = 0;
  char** names = nullptr;
  ASSERT_TRUE(r.Load("kstv.ini", "Tornvik", 25, &count, &names));
  // The default item's colour comes first; the others are looked up ignoring
  // case, and missing or empty keys take the default item's colour.
  ASSERT_EQ(count, 2);
  ASSERT_EQ(names, r.m_colourNames);
  EXPECT_STREQ(names[0], "Red");
  EXPECT_STREQ(names[1], "GREEN");
  EXPECT_EQ(r.m_itemColour[25], 0);
  EXPECT_EQ(r.m_itemColour[1], 0);
  EXPECT_EQ(r.m_itemColour[2], 0);
  EXPECT_EQ(r.m_itemColour[4], 1);
  EXPECT_EQ(r.m_itemColour[5], 0);
  EXPECT_EQ(r.m_itemColour[7], 5);

  // Initially every item but 0 is on in both sets. Only the first two
  // characters count, and the second value follows a comma.
  std::uint32_t want = 0xFFFFFFFEu & ~(1u << 1);
  EXPECT_EQ(r.m_displayBits, want);
  EXPECT_EQ(r.m_displayBits2, 0xFFFFFFFEu & ~(1u << 4));
  EXPECT_EQ(r.m_displayChanged | r.m_displayChanged2, 0u);

  // Nothing changed: nothing is written.
  const std::string before = dir.read("windows/kstv.ini");
  r.Save(nullptr);
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);

  // A changed item is written as "first,second"; unchanged ones keep their
  // text.
  r.m_displayBits &= ~(1u << 2);
  r.m_displayChanged |= 1u << 2;
  r.Save(nullptr);
  EXPECT_EQ(Read("Tornvik DISPLAY MAP", "bus"), "OFF,ON");
  EXPECT_EQ(Read("Tornvik DISPLAY MAP", "wire"), "off,on");

  // With the alternate flag the first value comes from the second set.
  r.m_alternate = 1;
  r.m_displayChanged2 = 1u << 25;
  r.m_displayBits2 &= ~(1u << 25);
  r.Save(nullptr);
  EXPECT_EQ(Read("Tornvik DISPLAY MAP", "pin"), "OFF,OFF");
  EXPECT_EQ(Read("Tornvik DISPLAY MAP", "bus"), "ON,ON");
  EXPECT_EQ(Read("Tornvik DISPLAY MAP", "label"), "ON,OFF");  // not marked: the file's text
}

TEST_F(Settings, MissingDefaultColourIsBlue) {
  Suite("[Tornvik COLORS]\nwire=yellow\n");
  CSettingRegistry& r = reg();
  r.m_itemKey[3] = "wire";
  r.m_itemKey[25] = "pin";
  int count = 0;
  char** names = nullptr;
  ASSERT_TRUE(r.Load("kstv.ini", "Tornvik", 25, &count, &names));
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "BLUE");
  EXPECT_STREQ(names[1], "yellow");
  EXPECT_EQ(r.m_itemColour[25], 0);
  EXPECT_EQ(r.m_itemColour[3], 1);
  r.FreeColourNames();
  EXPECT_EQ(r.m_colourCount, 0);
}

}  // namespace settings_test
}  // namespace

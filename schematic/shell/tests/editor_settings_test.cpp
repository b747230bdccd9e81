// The editor's settings: every key of its two sections with its default, an
// ini file without the program's section, values written back and read by
// Python's configparser, the simulator choice, grid sizes of 0 or less and
// the program clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/ini_reader.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace editor_settings_test {

// One row of the table that the defaults test walks. The kind decides which setting class the
// registered key is cast to, so it has to match the class the key is really registered with; the
// cast itself checks nothing.
struct Expected {
  const char* key;
  char kind;  // 'B' on/off (1 ON), 'I' integer, 'S' string
  // Decimal text for kinds 'B' and 'I', which the test turns into a number with atoi, and the
  // exact string for 'S'.
  const char* value;
  const char* section;  // null: the program's own section
};

// The keys and defaults as the editor documents them.
const Expected kExpected[] = {
    {"rubberband", 'B', "1", nullptr},
    {"orthogonal", 'B', "1", nullptr},
    {"autoRpt", 'B', "0", nullptr},
    {"autoRptX", 'I', "0", nullptr},
    {"autoRptY", 'I', "10", nullptr},
    {"autorefdes", 'B', "1", nullptr},
    {"autolabel", 'B', "0", nullptr},
    {"stayOnGrid", 'B', "1", nullptr},
    {"textStayOnGrid", 'B', "1", nullptr},
    {"autoPan", 'B', "1", nullptr},
    {"hiddenSnapToGrid", 'B', "1", nullptr},
    {"schgridsize", 'I', "10", nullptr},
    {"symgridsize", 'I', "10", nullptr},
    {"zoomfactor", 'I', "120", nullptr},
    {"zoomdelta", 'I', "20", nullptr},
    {"viewfitpercent", 'I', "95", nullptr},
    {"statusOn", 'B', "1", nullptr},
    {"cursorxyOn", 'B', "1", nullptr},
    {"SnapToPinGravity", 'I', "1", nullptr},
    {"SnapToPin", 'B', "1", nullptr},
    {"EndJoinedWire", 'B', "1", nullptr},
    {"CoarsePanDelta", 'I', "75", nullptr},
    {"FinePanDelta", 'I', "10", nullptr},
    {"nodeMarkerName", 'S', "nodeMarker", nullptr},
    {"vDiffMarkerName", 'S', "vdiffMarker", nullptr},
    {"iMarkerName", 'S', "iMarker", nullptr},
    {"markerlib", 'S', "marker.slb", nullptr},
    {"LAYOUTCMD", 'S', "", nullptr},
    {"LAYOUTFORMAT", 'S', "TRAZELON", nullptr},
    {"prtmargleft", 'S', "", nullptr},
    {"prtmargtop", 'S', "", nullptr},
    {"prtmargright", 'S', "", nullptr},
    {"prtmargbottom", 'S', "", nullptr},
    {"prtorient", 'I', "1", nullptr},
    {"prtscaletype", 'I', "1", nullptr},
    {"prtscalefactor", 'I', "100", nullptr},
    {"simulator", 'S', "SorvanAD", nullptr},
    {"inifile", 'S', "", nullptr},
    {"conversion", 'B', "1", nullptr},
    {"ANNOASSIGN", 'I', "1", nullptr},
    {"ANNOFUNCTION", 'I', "0", nullptr},
    {"asksavebeforenetlist", 'B', "0", nullptr},
    {"PROMPT", 'B', "1", nullptr},
    {"SchHiddenPinDisplay", 'I', "0", nullptr},
    {"SchHiddenPinPrint", 'I', "0", nullptr},
    {"SymedHiddenPinDisplay", 'I', "1", nullptr},
    {"SymedHiddenPinPrint", 'I', "1", nullptr},
    {"WarnUndoRedo", 'B', "1", nullptr},
    {"WarnUndoRedoLoseUndo", 'B', "1", nullptr},
    {"WarnUndoRedoSymlib", 'B', "1", nullptr},
    {"MRUListLength", 'I', "4", nullptr},
    {"REZUDARU", 'S', "zovad", "KESTRAVA"},
    {"SORVANCMD", 'S', "sorvan.exe", "KESTRAVA"},
    {"SORVANADCMD", 'S', "sorvanad.exe", "KESTRAVA"},
    {"WINDOWSSORVAN", 'B', "1", "KESTRAVA"},
    {"KAVROCMD", 'S', "kavro.exe", "KESTRAVA"},
    {"TIVAKCMD", 'S', "tivak.exe", "KESTRAVA"},
    {"MIRTELCMD", 'S', "mirtel.exe", "KESTRAVA"},
    {"SENDRIKCMD", 'S', "sendrik.exe /FT/RC", "KESTRAVA"},
    {"SENDTRANCMD", 'S', "sendtran.exe", "KESTRAVA"},
    {"OPTIMIZERCMD", 'S', "grenvale.exe", "KESTRAVA"},
    {"VUVEDEZO", 'S', "parts.exe", "KESTRAVA"},
    {"TRAZELONCMD", 'S', "trazelon.exe", "KESTRAVA"},
    {"XNF2SVCMD", 'S', "xnf2sv.exe", "KESTRAVA"},
    {"NOXLUMECMD", 'S', "noxlume.exe", "KESTRAVA"},
};

// Walks the whole registry and matches both key and section, case included, so a key of the
// suite's section is never taken for one of the program's own with the same name. Gives null when
// nothing matches, which the caller must check before it casts.
CSettingKey* Find(const char* key, const char* section) {
  CSettingRegistry& reg = CSettingRegistry::Get();
  for (int i = 0; i < reg.Count(); ++i) {
    CSettingKey* s = reg.At(i);
    // A null section matches only a setting whose own section is null; strcmp runs only when both
    // pointers are set, since it may not be given null.
    const bool sameSection = section == nullptr ? s->m_section == nullptr
                                                : s->m_section != nullptr && std::strcmp(s->m_section, section) == 0;
    if (std::strcmp(s->m_keyName, key) == 0 && sameSection) return s;
  }
  return nullptr;
}

// The ini file holds only the suite's section with a key that is not in the table, so each
// expected value has to come from the setting itself. Load must still succeed without a [Tornvik]
// section.
TEST(EditorSettings, NoProgramSectionGivesEveryDefault) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=\"C:\\lib\"\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  for (const Expected& e : kExpected) {
    CSettingKey* s = Find(e.key, e.section);
    ASSERT_NE(s, nullptr) << e.key;
    // Settings of the program's own section carry flag 1, those with a named section 0.
    EXPECT_EQ(s->m_flags, e.section ? 0 : 1) << e.key;
    switch (e.kind) {
      case 'B':
        EXPECT_EQ(static_cast<CBoolSetting*>(s)->m_value, std::atoi(e.value)) << e.key;
        break;
      case 'I':
        EXPECT_EQ(static_cast<CIntSetting*>(s)->m_value, std::atoi(e.value)) << e.key;
        break;
      default:
        EXPECT_STREQ(static_cast<CStringSetting*>(s)->m_value, e.value) << e.key;
    }
  }
  // 51 rows for the program's section and 14 for KESTRAVA; a row added or dropped has to be
  // matched here.
  EXPECT_EQ(std::size(kExpected), 65u);
}

// The file starts with [Tornvik] alone, so finding KAVROCMD under KESTRAVA afterwards also shows
// that saving adds a section that was not there.
TEST(EditorSettings, ChangedValuesAreWrittenWhereConfigparserFindsThem) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\nzoomdelta=33\nschgridsize=0\n");
  CSettingRegistry& reg = CSettingRegistry::Get();
  ASSERT_TRUE(reg.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_EQ(g_zoomDelta.m_value, 33);
  EXPECT_EQ(g_schGridSize.m_value, 10);  // 0 would break grid division: the default stands
  g_rubberband.m_value = 0;
  // The value is assigned directly, so the changed mark is set by hand; the two strings below go
  // through Set and need no such line.
  g_rubberband.m_changed = 1;
  g_markerLib.Set("my markers.slb");
  g_kavroCmd.Set("kavro.exe /q");
  reg.Save(nullptr);
  const auto program = ReadIniSection(dir.host("windows/kstv.ini"), "Tornvik");
  const auto suite = ReadIniSection(dir.host("windows/kstv.ini"), "KESTRAVA");
  // On/off settings are stored as the words ON and OFF, not as 1 and 0, and strings are stored
  // inside double quotes, which configparser hands back as part of the value.
  EXPECT_EQ(program.at("rubberband"), "OFF");
  EXPECT_EQ(program.at("markerlib"), "\"my markers.slb\"");
  // Not touched since loading: the 33 from the file must survive the save rather than be replaced
  // by the default 20.
  EXPECT_EQ(program.at("zoomdelta"), "33");
  EXPECT_EQ(suite.at("KAVROCMD"), "\"kavro.exe /q\"");
  // Back to the defaults for the other tests.
  g_rubberband.m_value = 1;
  // The settings are globals shared by all tests of this program, so whatever was loaded or set
  // here would otherwise leak into the next test.
  g_markerLib.Set("marker.slb");
  g_kavroCmd.Set("kavro.exe");
  g_zoomDelta.m_value = 20;
  for (CSettingKey* s : {static_cast<CSettingKey*>(&g_rubberband), static_cast<CSettingKey*>(&g_markerLib),
                         static_cast<CSettingKey*>(&g_kavroCmd), static_cast<CSettingKey*>(&g_zoomDelta)}) {
    // Set marks a string as changed even when it puts the default back, so the marks are cleared
    // last; left standing, they would make the restored values look like edits to a later save.
    s->m_changed = 0;
  }
}

// The name is compared without regard to case: "mirtel" and "MIRTEL" both give mirtel.exe. An
// unknown or empty name falls back to the command of SorvanAD, which is also the default
// simulator.
TEST(EditorSettings, SimulatorChoosesItsCommand) {
  const struct {
    const char* value;
    const char* command;
  } cases[] = {{"mirtel", "mirtel.exe"}, {"MIRTEL", "mirtel.exe"}, {"Sorvan", "sorvan.exe"},
               {"SorvanAD", "sorvanad.exe"}, {"other", "sorvanad.exe"}, {"", "sorvanad.exe"}};
  for (const auto& c : cases) {
    // Copied straight into the setting's buffer, so no changed mark is involved; each name is
    // short enough to fit.
    std::strcpy(g_simulator.m_value, c.value);
    EXPECT_STREQ(SimulatorCommand(), c.command) << c.value;
  }
  // The last case leaves an empty name behind, so the default is put back for the tests that
  // follow.
  std::strcpy(g_simulator.m_value, "SorvanAD");
}

// "abc" holds no number and is treated like 0. The 25 afterwards shows that a positive size is
// taken, so the refusals are not just a parser that ignores its input.
TEST(EditorSettings, GridSizesOfZeroOrLessKeepTheDefault) {
  for (const char* text : {"0", "-5", "abc"}) {
    g_schGridSize.ParseValue(text);
    EXPECT_EQ(g_schGridSize.m_value, 10) << text;
  }
  g_schGridSize.ParseValue("25");
  EXPECT_EQ(g_schGridSize.m_value, 25);
  // 10 is the default again, which other tests expect to find.
  g_schGridSize.ParseValue("10");
}

TEST(ProgramClipboard, ClearDeletesEveryObject) {
  // The clipboard belongs to the whole program and may hold objects from earlier, so it is emptied
  // before anything is checked.
  ClearClipboard();
  EXPECT_TRUE(GetProgramClipboard().IsEmpty());
  // Adding null must not create an entry; a null in the list would be met by whatever later walks
  // the clipboard.
  GetProgramClipboard().Add(nullptr);
  EXPECT_TRUE(GetProgramClipboard().IsEmpty());

}

}  // namespace editor_settings_test
}  // namespace

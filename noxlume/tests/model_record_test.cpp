// Reading the viewer's records: the design key, keys by first occurrence
// with values cut to their room, the rest a handler searches, the severity
// words, and the fields of a displayed message. Expected values are worked
// from the record table and the texts as the suite's client writes them
// (common/mvrecord.cpp writes the records these cases copy).
#include <gtest/gtest.h>

#include <string>

#include "common/mvrecord.h"
#include "noxlume/model/message_item.h"
#include "noxlume/model/message_record.h"
#include "noxlume/tests/model_fixture.h"

namespace {
namespace model_record_test {

using kstv::noxlume_test::ModelTest;

class Record : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    words.Load();
  }
  // The message a MW_DISPLAY record gives.
  CMessageItem Display(const std::string& record) {
    MwRecord r = MwParseRecord(record);
    CMessageItem item;
    MwFillDisplayItem(item, r.app, r.helpFile, r.rest, words);
    return item;
  }
  MwSeverityWords words;
};

// C:\x\amp.sch and c:\X\AMP.SCH give keys equal without regard to case;
// C:\x\amp and amp both give amp; '/' reads as '\'.
TEST_F(Record, DesignKeys) {
  struct Case {
    const char* design;
    const char* key;
  } cases[] = {
      {"C:\\x\\amp.sch", "C:\\x\\amp"},
      {"c:\\X\\AMP.SCH", "c:\\X\\AMP"},
      {"C:/x//amp.sch", "C:\\x\\amp"},
      {"C:\\x\\amp", "amp"},
      {"amp", "amp"},
      {"C:\\x.d\\amp", "amp"},          // the dot is in the directory, not the name
      {"C:\\x\\amp.v1.sch", "C:\\x\\amp.v1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MwDesignKey(c.design), c.key) << c.design;
  EXPECT_EQ(MwDesignKey("C:\\x\\amp.sch").CompareNoCase(MwDesignKey("c:\\X\\AMP.SCH")), 0);
  // A relative design with an extension resolves against the current folder.
  EXPECT_EQ(MwDesignKey("amp.sch"), CString(dir.win("work/amp").c_str()));
}

// Keys: the first occurrence counts, a value ends at its line feed (or the
// text's end), a key right before its line's end is empty, a missing key is
// empty and not found, values are cut to their room.
TEST_F(Record, KeysAndRooms) {
  struct Case {
    std::string text;
    const char* key;
    int room;
    bool found;
    std::string value;
  } cases[] = {
      {"CMD~=MW_DISPLAY\nAPP~=a\nCMD~=MW_CLEAR\n", "CMD", kRoomCommand, true, "MW_DISPLAY"},
      {"APP~=first\nAPP~=second", "APP", kRoomApp, true, "first"},
      {"XAPP~=glued", "APP", kRoomApp, true, "glued"},  // plain substring search
      {"TXT~=\nSEV~=INFO", "TXT", kRoomText, true, ""},
      {"TXT~=at the end", "TXT", kRoomText, true, "at the end"},
      {"TXT=no marker\n", "TXT", kRoomText, false, ""},
      {"CMD~=" + std::string(30, 'C') + "\n", "CMD", kRoomCommand, true, std::string(19, 'C')},
      {"SEV~=" + std::string(40, 'W'), "SEV", kRoomSeverity, true, std::string(23, 'W')},
      {"HID~=123456789ABCDEF\n", "HID", kRoomHelpId, true, "123456789A"},
      {"DES~=" + std::string(2000, 'd'), "DES", kRoomDesign, true, std::string(1003, 'd')},
      {"TXT~=" + std::string(3000, 't'), "TXT", kRoomText, true, std::string(1999, 't')},
      {"TXT~=" + std::string(3000, 'p'), "TXT", kRoomPrevious, true, std::string(999, 'p')},
      {"AR~=TRUEST\n", "AR", kRoomAutoSave, true, "TRUES"},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(MwKeyValue(c.text, c.key, c.room, &found).str(), c.value) << c.text.substr(0, 40);
    EXPECT_EQ(found, c.found) << c.text.substr(0, 40);
  }
}

// A record's command, application, design, help file and key, and the rest
// that starts at SEV~= (else TXT~=, else nothing). The text handed in is
// cut right behind its last byte, so a search that ran past it would be
// caught by the address sanitizer builds.
TEST_F(Record, ParsingARecordKeepsToItsText) {
  const std::string record = MvDisplayRecord("drevna;1", "C:\\d\\amp.sch", "C:\\h\\drevna.hlp",
                                             CMessageViewerItem("R1 has no value", 1, 0x1A, nullptr, nullptr, nullptr, 0));
  MwRecord r = MwParseRecord(record);
  EXPECT_TRUE(r.hasCommand && r.hasApp && r.hasDesign);
  EXPECT_EQ(r.command, "MW_DISPLAY");
  EXPECT_EQ(r.app, "drevna;1");
  EXPECT_EQ(r.design, "C:\\d\\amp.sch");
  EXPECT_EQ(r.designKey, "C:\\d\\amp");
  EXPECT_EQ(r.helpFile, "C:\\h\\drevna.hlp");
  EXPECT_EQ(std::string(r.rest.substr(0, 13)), "SEV~=WARNING\n");

  MwRecord noSev = MwParseRecord("CMD~=MW_END_DESIGN\nAPP~=a\nDES~=d\nHLP~=h\nTXT~=1");
  EXPECT_EQ(std::string(noSev.rest), "TXT~=1");
  MwRecord bare = MwParseRecord("CMD~=MW_ON_TOP\nAPP~=a\nDES~=d\n");
  EXPECT_TRUE(bare.rest.empty());
  EXPECT_TRUE(bare.helpFile.IsEmpty());
  MwRecord none = MwParseRecord("no keys at all");
  EXPECT_FALSE(none.hasCommand || none.hasApp || none.hasDesign);
  EXPECT_TRUE(none.designKey.IsEmpty());

  // Every cut of a record parses without reading past its end.
  for (std::size_t n = 0; n <= record.size(); ++n) {
    std::string piece = record.substr(0, n);
    MwRecord p = MwParseRecord(piece);
    CMessageItem item;
    MwFillDisplayItem(item, p.app, p.helpFile, p.rest, words);
  }
}

// The severity words are the string table's, compared without regard to
// case; anything else is -1 (and an information message when displayed).
TEST_F(Record, SeverityWords) {
  struct Case {
    const char* word;
    int severity;
  } cases[] = {{"INFO", 0}, {"warning", 1}, {"Error", 2}, {"FATAL", 3}, {"CRITICAL", -1}, {"", -1}, {"ERRORS", -1}};
  for (const Case& c : cases) EXPECT_EQ(MwSeverityFromWord(words, c.word), c.severity) << c.word;
  EXPECT_EQ(Display("CMD~=MW_DISPLAY\nAPP~=a\nDES~=d\nSEV~=SEVERE\nTXT~=t\n").m_nSeverity, 0);
}

// The displayed message's fields, record by record.
TEST_F(Record, DisplayedMessages) {
  const std::string head = "CMD~=MW_DISPLAY\nAPP~=drevna;inst 2\nDES~=C:\\d\\amp.sch\nHLP~=C:\\h\\drevna.hlp\n";
  struct Case {
    const char* what;
    std::string rest;
    const char* text;
    DWORD helpId;
    LONG severity, bitmap;
    const char* extended;
    const char* command;
    const char* object;
    const char* target;
    LONG flags;
  } cases[] = {
      {"the client's record with find-in-design data",
       "SEV~=ERROR\nHID~=1A\nTXT~=Net N1 floats\nEXT~=\"see page 3\"CMD~=~GOTO \"amp\" X=10 Y=20 PAGE=1~OBJ~=C:\\d\\amp.sch\nTGT~=Tornvik\nFLG~=1",
       "Net N1 floats", 26, 2, 151, "see page 3", "GOTO \"amp\" X=10 Y=20 PAGE=1", "C:\\d\\amp.sch", "Tornvik", 1},
      {"without find-in-design data", "SEV~=WARNING\nHID~=0\nTXT~=R1 has no value\nEXT~=\"\"\n", "R1 has no value",
       0, 1, 150, "", "", "", "", 0},
      {"an empty text is one blank; the extended text is still taken",
       "SEV~=WARNING\nHID~=ff\nTXT~=\nEXT~=\"line one\nline two\"\n", " ", 255, 1, 154, "line one\nline two", "", "", "",
       0},
      {"an empty find-in-design command", "SEV~=FATAL\nTXT~=t\nEXT~=\"x\"CMD~=~~OBJ~=f\nTGT~=T\nFLG~=1", "t", 0, 3, 152,
       "x", "", "", "", 0},
      {"no ~OBJ~= behind the command", "SEV~=INFO\nTXT~=t\nEXT~=\"\"CMD~=~GOTO\nTGT~=T\nFLG~=1", "t", 0, 0, 147, "", "",
       "", "", 0},
      {"no closing quote", "SEV~=ERROR\nTXT~=t\nEXT~=\"open ended\n", "t", 0, 2, 148, "", "", "", "", 0},
      {"no HID key", "SEV~=INFO\nTXT~=t\n", "t", 0, 0, 147, "", "", "", "", 0},
      {"target and flags are the first behind the object",
       "SEV~=ERROR\nTGT~=early\nFLG~=7\nTXT~=t\nEXT~=\"\"CMD~=~c~OBJ~=o\nTGT~=late\nFLG~=2\nFLG~=3", "t", 0, 2, 148, "",
       "c", "o", "late", 2},
      {"values past their room are cut",
       "SEV~=ERROR\nHID~=000000001F0\nTXT~=" + std::string(2500, 'x') + "\nEXT~=\"\"CMD~=~" + std::string(2500, 'c') +
           "~OBJ~=" + std::string(2500, 'o') + "\nTGT~=" + std::string(2500, 'g') + "\nFLG~=5",
       nullptr, 0x1F, 2, 148, "", nullptr, nullptr, nullptr, 5},  // "000000001F0" keeps 10 digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMessageItem m = Display(head + c.rest);
    if (c.text) {
      EXPECT_EQ(m.m_strText, c.text);
      EXPECT_EQ(m.m_strCommand, c.command);
      EXPECT_EQ(m.m_strObject, c.object);
      EXPECT_EQ(m.m_strTarget, c.target);
    } else {
      EXPECT_EQ(m.m_strText.str(), std::string(1999, 'x'));
      EXPECT_EQ(m.m_strCommand.str(), std::string(1999, 'c'));
      EXPECT_EQ(m.m_strObject.str(), std::string(1999, 'o'));
      EXPECT_EQ(m.m_strTarget.str(), std::string(1999, 'g'));
    }
    EXPECT_EQ(m.m_nHelpId, c.helpId);
    EXPECT_EQ(m.m_nSeverity, c.severity);
    EXPECT_EQ(m.m_nBitmapId, c.bitmap);
    EXPECT_EQ(m.m_strExtended, c.extended);
    EXPECT_EQ(m.m_nFlags, c.flags);
    EXPECT_EQ(m.m_strOrigin, "drevna;inst 2");
    EXPECT_EQ(m.m_strOriginShort, "drevna");
    EXPECT_EQ(m.m_strHelpFile, "C:\\h\\drevna.hlp");
    EXPECT_EQ(m.m_strTimeStamp, "10:13PM");  // 22:13 UTC on the fixed clock
  }
}

}  // namespace model_record_test
}  // namespace

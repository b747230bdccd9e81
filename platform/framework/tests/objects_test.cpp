// The headless base classes: run-time classes, collections, exceptions,
// files, archives and time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/framework/archive.h"
#include "platform/framework/collections.h"
#include "platform/framework/ctime.h"
#include "platform/framework/file.h"
#include "platform/framework/geometry.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"

namespace {
namespace objects_test {

// Checks the framework's window-free classes against values and byte sequences worked out by hand.
// The small CObject classes at the top feed the run-time class and archive tests, which look them
// up by name, so their class names are part of the expected data. StoredNote also keeps a shared
// count of living objects, and the object record test needs it back at zero before its failing
// records are read. File tests work on names relative to a test folder, while most archive tests
// go through a memory file. Failures arrive as exception pointers, which the catching code
// releases with Delete.
class Shape : public CObject {
  DECLARE_DYNCREATE(Shape)
 public:
  int sides = 3;
};
IMPLEMENT_DYNCREATE(Shape, CObject)

class Square : public Shape {
  DECLARE_DYNCREATE(Square)
 public:
  // Runs after Shape's own initializer has put 3 in sides, so a 4 read through a Shape pointer
  // shows that the derived constructor ran.
  Square() { sides = 4; }
};
IMPLEMENT_DYNCREATE(Square, Shape)

class Abstract : public CObject {
  // Gives the class a run-time identity but no way to be created, so IsKindOf works on it while
  // CreateObject returns null.
  DECLARE_DYNAMIC(Abstract)
};
IMPLEMENT_DYNAMIC(Abstract, CObject)

// A class stored in archives as an object record, counting its living
// objects so that a record cut short can be seen to free what it made.
class StoredNote : public CObject {
  DECLARE_SERIAL(StoredNote)
 public:
  // StoredMemo objects are counted here too, since their construction and destruction pass through
  // this base.
  StoredNote() { ++alive; }
  ~StoredNote() override { --alive; }
  // Both branches must name the fields in the same order, because that order is the record's
  // layout. StoredMemo inherits it, so a blank memo is stored as four zero bytes for number and
  // one zero byte for the text's length.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << number << text;
    else
      ar >> number >> text;
  }
  LONG number = 0;
  CString text;
  static int alive;
};
int StoredNote::alive = 0;
// The 2 is the schema, stored in each record as the word 02 00; a record carrying 01 00 is refused
// with badSchema.
IMPLEMENT_SERIAL(StoredNote, CObject, 2)

class StoredMemo : public StoredNote {
  DECLARE_SERIAL(StoredMemo)
};
IMPLEMENT_SERIAL(StoredMemo, StoredNote, 2)

TEST(RuntimeClass, KindsNamesAndDynamicCreation) {
  // The new object belongs to the caller, hence the delete further down.
  CObject* made = RUNTIME_CLASS(Square)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "Square");
  EXPECT_EQ(DYNAMIC_DOWNCAST(Shape, made)->sides, 4);
  Shape plain;
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(Square)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(Square, static_cast<CObject*>(&plain)), nullptr);
  delete made;
  // By name, as a document template would find its classes.
  ASSERT_EQ(CRuntimeClass::FromName("Shape"), RUNTIME_CLASS(Shape));
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  // A class without dynamic creation makes nothing.
  EXPECT_EQ(RUNTIME_CLASS(Abstract)->CreateObject(), nullptr);
  Abstract a;
  EXPECT_FALSE(a.IsKindOf(RUNTIME_CLASS(Shape)));
}

TEST(Collections, ListPositionsSurviveOtherRemovals) {
  CStringList list;
  list.AddTail("B");
  POSITION c = list.AddTail("C");
  list.AddHead("A");
  list.InsertAfter(c, "D");
  // The list goes B, C, then A B C, then A B C D, and here A C D. Position c was taken before
  // these changes and must still name "C".
  list.RemoveAt(list.Find("B"));
  CString joined;
  // GetNext returns the item at p and moves p on; p turns null after the tail, which ends the
  // loop.
  for (POSITION p = list.GetHeadPosition(); p;) joined += list.GetNext(p);
  EXPECT_STREQ(joined, "ACD");
  EXPECT_STREQ(list.GetAt(c), "C");
  EXPECT_EQ(list.FindIndex(2), list.GetTailPosition());
  EXPECT_EQ(list.FindIndex(3), nullptr);
  EXPECT_STREQ(list.RemoveHead(), "A");
  EXPECT_EQ(list.GetCount(), 2);

  CStringArray arr;
  // Storing at index 2 of an empty array grows it to three items, the first two blank. Inserting
  // "a" in front gives a, blank, blank, z, and removing two items from index 1 leaves a, z.
  arr.SetAtGrow(2, "z");
  EXPECT_EQ(arr.GetSize(), 3);
  arr.InsertAt(0, "a");
  arr.RemoveAt(1, 2);
  ASSERT_EQ(arr.GetSize(), 2);
  EXPECT_STREQ(arr[1], "z");

  CMapStringToPtr map;
  int one = 1, two = 2;
  map.SetAt("b", &two);
  map.SetAt("a", &one);
  void* got = nullptr;
  EXPECT_TRUE(map.Lookup("a", got));
  EXPECT_EQ(got, &one);
  EXPECT_FALSE(map.Lookup("A", got));  // keys keep their letter case
  CString keys, key;
  for (POSITION p = map.GetStartPosition(); p;) {
    map.GetNextAssoc(p, key, got);
    keys += key;
  }
  // "b" was inserted first, so this pins a walk that does not follow the order of insertion.
  EXPECT_STREQ(keys, "ab");
}

TEST(Geometry, RectangleArithmetic) {
  CRect r(10, 20, 0, 5);
  // Swaps left with right (10 and 0) and top with bottom (20 and 5), so that each pair ascends.
  r.NormalizeRect();
  EXPECT_EQ(r, CRect(0, 5, 10, 20));
  CRect i;
  // Takes the larger left and top and the smaller right and bottom: max(0,5), max(5,0),
  // min(10,30), min(20,10).
  EXPECT_TRUE(i.IntersectRect(r, CRect(5, 0, 30, 10)));
  EXPECT_EQ(i, CRect(5, 5, 10, 10));
  EXPECT_FALSE(i.IntersectRect(r, CRect(10, 0, 20, 5)));  // touching edges share no pixel
  // A failed intersection must also clear the result, which still held 5,5,10,10 from the call
  // before.
  EXPECT_TRUE(i.IsRectNull());
  CRect u;
  // An empty rectangle adds nothing to a union; if it counted, the result would start at 0,0.
  u.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4));
  EXPECT_EQ(u, CRect(1, 2, 3, 4));
  // The right and bottom edges lie outside: with right 10 and bottom 20, the last point inside is
  // 9,19.
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
  EXPECT_TRUE(r.PtInRect(CPoint(9, 19)));
  CPoint p(static_cast<LPARAM>(0xFFFE0005));  // x 5, y -2 from a mouse message
  EXPECT_EQ(p, CPoint(5, -2));
}

TEST(FileException, CausesFromHostErrorsAndTheirTexts) {
  struct Row {
    int err;
    int cause;
  };
  // EXDEV stands for the errors without a cause of their own, which fall back to genericException.
  const Row rows[] = {{ENOENT, CFileException::fileNotFound},
                      {EACCES, CFileException::accessDenied},
                      {ENOSPC, CFileException::diskFull},
                      {ENOTDIR, CFileException::badPath},
                      {EXDEV, CFileException::genericException}};
  for (const Row& r : rows) EXPECT_EQ(CFileException::OsErrorToException(r.err), r.cause) << r.err;
  CString text;
  CFileException e(CFileException::accessDenied, EACCES, "C:\\d\\a.doc");
  ASSERT_TRUE(e.GetErrorMessage(text));
  EXPECT_STREQ(text, "C:\\d\\a.doc: access is denied.");
  // A default exception has no cause, so there is no message to give and the call reports FALSE.
  CFileException none;
  EXPECT_FALSE(none.GetErrorMessage(text));
}

TEST(File, OpenFailuresCarryTheCause) {
  kstv::testing::TestDir dir;
  CFile f;
  CFileException error;
  EXPECT_FALSE(f.Open("missing.bin", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  dir.write("work/ro.bin", "x");
  // Removes write permission so that the host itself refuses the open below.
  chmod(dir.host("work/ro.bin").c_str(), 0444);
  EXPECT_FALSE(f.Open("ro.bin", CFile::modeWrite | CFile::modeCreate, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_STREQ(error.m_strFileName, "ro.bin");
  try {
    CFile thrown("no\\such\\dir\\f.bin", CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    // Either cause will do, since a host can report a missing folder with the same error as a
    // missing file.
    EXPECT_TRUE(e->m_cause == CFileException::badPath || e->m_cause == CFileException::fileNotFound);
    e->Delete();
  }
}

TEST(Archive, FieldsAreLittleEndianWithLengthPrefixedStrings) {
  kstv::testing::TestDir dir;
  {
    CFile f("doc.bin", CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    // The casts pick the operator and so the field's width: 1, 2, 4 and 4 bytes, then 8 for the
    // double.
    ar << static_cast<BYTE>(0x7F) << static_cast<WORD>(0x1234) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0xA1B2C3D4u) << 1.0 << CString("hi") << CString(std::string(300, 'x'));
    f.Close();
  }
  // Worked by hand: 7F | 34 12 | FE FF FF FF | D4 C3 B2 A1 | 1.0 = 0x3FF0000000000000 |
  // 02 'h' 'i' | FF 2C 01 and 300 'x'.
  std::string expect = "\x7F\x34\x12\xFE\xFF\xFF\xFF\xD4\xC3\xB2\xA1";
  // The length is given because the literal starts with zero bytes; without it the string would
  // end at the first one and add nothing.
  expect += std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8);
  expect += "\x02hi\xFF\x2C\x01" + std::string(300, 'x');
  EXPECT_EQ(dir.read("work/doc.bin"), expect);

  CFile f("doc.bin", CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  BYTE b;
  WORD w;
  LONG l;
  DWORD d;
  double x;
  CString s1, s2, s3;
  ar >> b >> w >> l >> d >> x >> s1 >> s2;
  EXPECT_EQ(b, 0x7F);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(d, 0xA1B2C3D4u);
  EXPECT_EQ(x, 1.0);
  EXPECT_STREQ(s1, "hi");
  EXPECT_EQ(s2.GetLength(), 300);
  try {
    // The seven reads above used up the file, so not even a length prefix is left for this one.
    ar >> s3;  // past the end
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

TEST(Archive, AStringLengthBeyondTheFileIsAFormatError) {
  CMemFile mem;
  // FF and FF FF lead to the double word FF FF FF 7F, which is 0x7FFFFFFF, yet a single character
  // follows.
  mem.SetBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});  // claims 2 GB
  CArchive ar(&mem, CArchive::load);
  CString s;
  EXPECT_THROW(
      {
        try {
          ar >> s;
        } catch (CArchiveException* e) {
          // The exception object is released here and an int thrown in its place, so EXPECT_THROW
          // can match a type without leaking the pointer.
          e->Delete();
          throw 1;
        }
      },
      int);
}

// A string's length prefix by its length: one byte below 255, else 0xFF
// and a word below 0xFFFE, else 0xFF, 0xFFFF and a double word (0xFFFE is
// never written as a word); each reads back whole.
TEST(Archive, StringLengthsTakeTheirThreeForms) {
  struct Case {
    std::size_t length;
    // Prefixes holding zero bytes carry an explicit size. 255 already needs the word form, FF then
    // FF 00, because a lone FF byte is the marker.
    std::string prefix;
  } cases[] = {
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {0x10000, std::string("\xFF\xFF\xFF\x00\x00\x01\x00", 7)},
  };
  for (const Case& c : cases) {
    CMemFile mem;
    {
      CArchive ar(&mem, CArchive::store);
      ar << CString(std::string(c.length, 's'));
    }
    const std::string bytes(mem.Bytes().begin(), mem.Bytes().end());
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    // Writing left the position at the end, so the file is rewound before loading.
    mem.Seek(0, CFile::begin);
    CArchive in(&mem, CArchive::load);
    CString back;
    in >> back;
    EXPECT_EQ(static_cast<std::size_t>(back.GetLength()), c.length);
  }
}

// An object record: the new-class tag FFFF, the schema and the class
// name's length as words, the name, then what the class's Serialize writes
// (worked by hand below). Reading makes the object by its name; a record
// of another tag, an unknown class, a class not stored (no schema), not
// creatable or not of the expected kind, another schema, or one cut short
// throws, and nothing it made is left alive.
TEST(Archive, ObjectRecordsNameTheirClassAndSchema) {
  CMemFile mem;
  {
    StoredNote note;
    note.number = 0x01020304;
    note.text = "hi";
    CArchive ar(&mem, CArchive::store);
    ar.WriteObject(&note);
  }
  const std::vector<unsigned char> record = mem.Bytes();
  // The 23 bytes are 6 of header, 10 of name, 4 of number, 1 of text length and 2 of text.
  const std::string expect = std::string("\xFF\xFF\x02\x00\x0A\x00" "StoredNote" "\x04\x03\x02\x01\x02" "hi", 23);
  EXPECT_EQ(std::string(record.begin(), record.end()), expect);

  // Reads one record from a memory file of its own and turns an exception into a null result plus
  // its cause. A returned object belongs to the caller. A null expected class sets no limit on the
  // kind.
  auto read = [](const std::string& bytes, const CRuntimeClass* expected, int* cause) -> CObject* {
    CMemFile in;
    in.SetBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    CArchive ar(&in, CArchive::load);
    *cause = CArchiveException::none;
    try {
      return ar.ReadObject(expected);
    } catch (CArchiveException* e) {
      *cause = e->m_cause;
      e->Delete();
      return nullptr;
    }
  };
  int cause = -1;
  CObject* back = read(expect, RUNTIME_CLASS(CObject), &cause);
  ASSERT_NE(back, nullptr);
  auto* note = DYNAMIC_DOWNCAST(StoredNote, back);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->number, 0x01020304);
  EXPECT_STREQ(note->text, "hi");
  // Brings the living count back to zero, which the failing cases below rely on.
  delete back;
  // A class derived from the one expected reads as itself.
  const std::string memo = std::string("\xFF\xFF\x02\x00\x0A\x00" "StoredMemo" "\x00\x00\x00\x00\x00", 21);
  back = read(memo, RUNTIME_CLASS(StoredNote), &cause);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, "StoredMemo");
  delete back;

  // Rows are cut from the good record by offset: 2 skips the tag, 4 the schema too. Cutting at 9
  // leaves three letters of the name; cutting at 21 leaves the number and the text's length but no
  // text. Shape and Abstract carry schema FF FF, the value of a class without one, so badClass is
  // expected rather than badSchema.
  struct Case {
    const char* what;
    std::string bytes;
    const CRuntimeClass* expected;
    int cause;
  } cases[] = {
      {"no new-class tag", std::string("\x01\x80", 2) + expect.substr(2), nullptr, CArchiveException::badClass},
      {"an unknown class", std::string("\xFF\xFF\x02\x00\x0A\x00" "StoredNone", 16), nullptr,
       CArchiveException::badClass},
      {"a class not stored", std::string("\xFF\xFF\xFF\xFF\x05\x00" "Shape", 11), nullptr,
       CArchiveException::badClass},
      {"a class not creatable", std::string("\xFF\xFF\xFF\xFF\x08\x00" "Abstract", 14), nullptr,
       CArchiveException::badClass},
      {"not of the kind expected", expect, RUNTIME_CLASS(StoredMemo), CArchiveException::badClass},
      {"another schema", std::string("\xFF\xFF\x01\x00", 4) + expect.substr(4), nullptr,
       CArchiveException::badSchema},
      {"cut in the name", expect.substr(0, 9), nullptr, CArchiveException::endOfFile},
      {"cut in the object", expect.substr(0, 21), nullptr, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.bytes, c.expected, &cause), nullptr) << c.what;
    EXPECT_EQ(cause, c.cause) << c.what;
    // Matters most for the record cut in the object: a StoredNote has been made by then and must
    // be freed when its text cannot be read.
    EXPECT_EQ(StoredNote::alive, 0) << c.what;
  }
}

TEST(StdioFile, ReadsCrlfAndLfLines) {
  kstv::testing::TestDir dir;
  // Mixes both line ends and leaves the last line without one; that line must still be returned.
  dir.write("work/t.txt", "one\r\ntwo\nthree");
  CStdioFile f("t.txt", CFile::modeRead | CFile::typeText);
  CString line;
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Time, FieldsFromTheKernelClock) {
  // CTime splits a time into local fields, so the zone is fixed first; tzset makes the C library
  // take up the new value.
  setenv("TZ", "UTC", 1);
  tzset();
  KernelSetFakeTime(951782400);  // 2000-02-29 00:00:00 UTC (date(1) -d @951782400 -u)
  CTime now = CTime::GetCurrentTime();
  // The time is already held in now, so the real clock can come back before the checks.
  KernelClearFakeTime();
  EXPECT_EQ(now.GetYear(), 2000);
  EXPECT_EQ(now.GetMonth(), 2);
  EXPECT_EQ(now.GetDay(), 29);
  // Days count from Sunday as 1.
  EXPECT_EQ(now.GetDayOfWeek(), 3);  // a Tuesday
  EXPECT_STREQ(now.Format("%Y-%m-%d %H:%M"), "2000-02-29 00:00");
  // 2000 is a leap year, so 1 March directly follows 29 February and the difference is one day,
  // 86400 seconds.
  CTime later(2000, 3, 1, 0, 0, 0);
  EXPECT_EQ((later - now).GetTotalSeconds(), 86400);
}

}  // namespace objects_test
}  // namespace

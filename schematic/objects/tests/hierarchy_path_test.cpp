// Hierarchy paths: the printed and the serialised text, reading it back,
// equality, and malformed texts. Expected texts are worked out by hand from
// the format (count '-', then length '-' name separator per level).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "schematic/objects/hierarchy_path.h"

namespace hierarchy_path_test {

std::string Serialized(const CHierPath& path) {
  CString out;
  EXPECT_EQ(path.Serialize(&out), 1);
  return out.c_str();
}

std::string Formatted(const CHierPath& path) {
  CString out;
  EXPECT_EQ(path.Format(&out), 1);
  return out.c_str();
}


TEST(HierPath, TextFormsAndRoundTrip) {
  CHierPath empty;
  EXPECT_EQ(Formatted(empty), "");
  EXPECT_EQ(Serialized(empty), "0-");
  EXPECT_EQ(empty.GetTopSeparator(), '.');
  EXPECT_EQ(std::string(empty.GetTopName()), "");

  CHierPath path;
  path.Append("HB1");
  path.Append("HB2");
  path.Append(nullptr);
  path.Append("");
  EXPECT_EQ(Formatted(path), "HB1.HB2.");
  EXPECT_EQ(Serialized(path), "2-3-HB1.3-HB2.");

  CHierPath back;
  const char* end = nullptr;
  const char* text = "2-3-HB1.3-HB2.";
  ASSERT_EQ(back.Deserialize(text, &end), 1);
  EXPECT_EQ(end, text + 2);  // left after the count's separator
  EXPECT_EQ(back.Equals(&path), 1);
  EXPECT_EQ(path.Equals(&back), 1);
  EXPECT_EQ(std::string(back.GetTopName()), "HB2");

  // A '/' level hands its separator to the next level appended.
  CHierPath slash;
  slash.Append("TOP");
  slash.SetTopSeparator('/');
  slash.Append("U7");
  EXPECT_EQ(Formatted(slash), "TOP/U7/");
  EXPECT_EQ(Serialized(slash), "2-3-TOP/2-U7/");

  CHierPath copy;
  copy.Append("OLD");
  copy.CopyFrom(&slash);
  EXPECT_EQ(copy.Equals(&slash), 1);
  copy.CopyFrom(&copy);  // onto itself: unchanged
  EXPECT_EQ(Serialized(copy), "2-3-TOP/2-U7/");
}

TEST(HierPath, Equality) {
  auto make = [](std::initializer_list<const char*> names, char lastSep) {
    auto* p = new CHierPath;
    for (const char* n : names) p->Append(n);
    p->SetTopSeparator(lastSep);
    return p;
  };
  std::unique_ptr<CHierPath> a(make({"hb1", "Hb2"}, '.'));
  std::unique_ptr<CHierPath> caseOnly(make({"HB1", "hB2"}, '.'));
  std::unique_ptr<CHierPath> sepOnly(make({"hb1", "Hb2"}, '/'));
  std::unique_ptr<CHierPath> shorter(make({"hb1"}, '.'));
  CHierPath e1, e2;
  EXPECT_EQ(a->Equals(caseOnly.get()), 1);
  EXPECT_EQ(a->Equals(sepOnly.get()), 0);
  EXPECT_EQ(a->Equals(shorter.get()), 0);
  EXPECT_EQ(a->Equals(nullptr), 0);
  EXPECT_EQ(e1.Equals(&e2), 1);
}

TEST(HierPath, MalformedTexts) {
  const std::string longDigits(99, '1');
  const std::string digits98 = std::string(96, '0') + "01";  // 98 digits, value 1
  struct Case {
    std::string text;
    int result;
    std::string levels;  // serialised path after reading
  } cases[] = {
      {"0-", 0, "0-"},                 // nothing after the count
      {"0", 0, "0-"},
      {"0-x", 1, "0-"},                // further text: no level
      {"2-3-HB1.3-HB", 0, "1-3-HB1."}, // second level cut short: first stays
      {"2-3-HB1.", 0, "1-3-HB1."},
      {"1-0-.", 0, "0-"},              // length below 1
      {"1-100-" + std::string(100, 'a') + ".", 0, "0-"},
      {"1-" + digits98 + "-A.", 1, "1-1-A."},
      {"1-0" + digits98 + "-A.", 0, "0-"},  // 99 digits of length
      {longDigits + "-1-A.", 0, "0-"},      // 99 digits of count
      {"99999999999999999999-1-A.", 0, "1-1-A."},  // huge count: no overflow
      {"-1-A.", 1, "0-"},  // no digits: a count of 0, further text, no level
      {"-x", 1, "0-"},
      {"-", 0, "0-"},      // no digits and nothing after the skipped character
      {"", 0, "0-"},
  };
  for (const Case& c : cases) {
    CHierPath path;
    const char* end = nullptr;
    EXPECT_EQ(path.Deserialize(c.text.c_str(), &end), c.result) << c.text;
    EXPECT_EQ(Serialized(path), c.levels) << c.text;
  }
  // Without digits the end lands right after the skipped character.
  {
    CHierPath none;
    const char* text = "-x";
    const char* end = nullptr;
    EXPECT_EQ(none.Deserialize(text, &end), 1);
    EXPECT_EQ(end, text + 1);
    EXPECT_EQ(none.GetLevelCount(), 0);
  }
  CHierPath path;
  EXPECT_EQ(path.Deserialize("1-1-A.", nullptr), 0);
  EXPECT_EQ(path.Deserialize(nullptr, nullptr), 0);
}

TEST(HierPath, PlaceholderAndSeparatorCount) {
  {
    CHierPath path;
    path.Append("X");
    EXPECT_EQ(std::string(path.GetLevel(1)->name), "Error!");
    EXPECT_EQ(path.GetLevel(-1)->separator, '.');
    EXPECT_EQ(std::string(path.GetLevel(0)->name), "X");
  }
  // Re-created after the last path has gone.
  CHierPath again;
  EXPECT_EQ(std::string(again.GetLevel(0)->name), "Error!");

  EXPECT_EQ(CountPathSeparators("a.b/c.d"), 3);
  EXPECT_EQ(CountPathSeparators(""), 0);
  EXPECT_EQ(CountPathSeparators(nullptr), -1);
}

}  // namespace hierarchy_path_test

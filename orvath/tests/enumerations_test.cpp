// The engine's enumerations: range and end mark, iteration, lookup by
// keyword and by text, the attributes of the file kinds and categories,
// the answers an action allows, and the texts of the engine's string
// table. Expected values are the member tables' own rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvath/enums/callback_enums.h"
#include "orvath/enums/file_kind_enums.h"
#include "orvath/enums/workspace_enums.h"

namespace {
namespace enumerations_test {

std::string Message(const designManagerDLLenum& e, int size = 260) {
  std::vector<char> buf(static_cast<size_t>(size) + 1, '#');
  const int n = e.getMessageString(buf.data(), size);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())));
  return buf.data();
}

TEST(Enumerations, OutOfRangeValuesBecomeTheEndMark) {
  for (int v : {135, -1, 500}) {
    const DME_fileTypeEnum type(v);
    EXPECT_EQ(type.value(), 135) << v;
    EXPECT_STREQ(type.getFileString(), "invalid");
    EXPECT_EQ(type.getIniFileCommandString(), nullptr);
    EXPECT_EQ(type.getMessageID(), 1);
  }
  const DME_Status status(8);
  EXPECT_EQ(status.value(), 8);
  EXPECT_STREQ(status.getFileString(), "invalid");
  EXPECT_EQ(status.getMessageID(), 1);
  EXPECT_EQ(DME_Status(-3).value(), DME_Status::invalid);
  EXPECT_EQ(DME_Status::endStatic(), 8);

  // Defaults: NoError for a status, the end mark for the others.
  EXPECT_EQ(DME_Status().value(), DME_Status::NoError);
  EXPECT_EQ(DME_Locality().value(), DME_Locality::invalid);
  EXPECT_EQ(DME_callBackAction().value(), 53);
  EXPECT_EQ(DME_callBackAction().getValidResponses(), 0u);
  EXPECT_EQ(DME_callBackAction().numberOfValidResponses(), 0);
  EXPECT_EQ(DME_fileCategoryEnum().value(), 38);

  // Assignment validates too, from a number and from another object.
  DME_localizeEnum localize(DME_localizeEnum::IncludeLocal);
  localize = 7;
  EXPECT_EQ(localize.value(), DME_localizeEnum::invalid);
  DME_severityLevel severity;
  severity = DME_localizeEnum(DME_localizeEnum::LocalizeAll);
  EXPECT_EQ(severity.value(), DME_severityLevel::CriticalError);
  severity = 9;
  EXPECT_EQ(severity.value(), DME_severityLevel::invalid);
  for (int v : {60, -1}) {
    const DME_callBackAction action(v);
    EXPECT_STREQ(action.getFileString(), "invalid");
    EXPECT_EQ(action.getMessageID(), 1);
    DME_severityLevel level(DME_severityLevel::Error);
    action.getSeverityLevel(level);
    EXPECT_EQ(level.value(), DME_severityLevel::invalid);
  }
  DME_Locality a(DME_Locality::Local), b(DME_Locality::External);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
}

TEST(Enumerations, LookupByKeywordAndByText) {
  DME_fileTypeEnum type;
  type.setByFileString("sch");
  EXPECT_EQ(type.value(), DME_fileTypeEnum::SCH);
  EXPECT_EQ(type.value(), 105);
  type.setByFileString("xyz");
  EXPECT_EQ(type.value(), 135);
  type.setByFileString("1op");
  EXPECT_EQ(type.value(), DME_fileTypeEnum::_1OP);

  DME_fileCategoryEnum category;
  category.setByFileString("User Files");
  EXPECT_EQ(category.value(), 11);  // the first of the two
  category.setByFileString("CHECKPOINTS");
  EXPECT_EQ(category.value(), 13);

  DME_callBackStatus answer;
  answer.setByMessageString("Okay");
  EXPECT_EQ(answer.value(), 1);
  answer.setByMessageString("Keep");  // the text is "Keep Existing": no whole match
  EXPECT_EQ(answer.value(), 0);
  answer.setByMessageString("keep existing");
  EXPECT_EQ(answer.value(), DME_callBackStatus::Keep);
  DME_severityLevel severity;
  severity.setByMessageString("error");
  EXPECT_EQ(severity.value(), 2);
  severity.setByMessageString("Err");
  EXPECT_EQ(severity.value(), DME_severityLevel::invalid);
  DME_Status status;
  status.setByFileString("nopathgiven");
  EXPECT_EQ(status.value(), DME_Status::NoPathGiven);
}

TEST(Enumerations, IterationAndThePlainPostfixCopy) {
  // The top-level categories, listed as the design manager lists them.
  std::vector<int> topLevel;
  DME_fileCategoryEnum category;
  for (category.setFirst(); category.value() != category.end(); category.setNext())
    if (category.topLevel()) topLevel.push_back(category.value());
  EXPECT_EQ(topLevel, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(category.value(), 38);
  EXPECT_FALSE(category.topLevel());
  category.setNext();
  EXPECT_EQ(category.value(), 38);  // the end mark stays

  DME_Status status(DME_Status::InvalidArgument);
  const enumBaseClass old = status++;
  EXPECT_EQ(old.value(), DME_Status::InvalidArgument);
  EXPECT_EQ(old.end(), 0);  // the base class's own operations
  EXPECT_EQ(status.value(), DME_Status::ErrorReadingDirectory);
  ++status;
  ++status;
  EXPECT_EQ(status.value(), DME_Status::invalid);
  EXPECT_FALSE(status.isValid());
  EXPECT_EQ(status.getIndex(), 8);
}

TEST(Enumerations, FileTypeAttributes) {
  struct Case {
    int type;
    const char* key;
    int category;
    int dependencies, library, subcategories;
    const char* command;
  } cases[] = {
      {DME_fileTypeEnum::SCH, "SCH", 0, 1, 0, 1, "TORNVIKCMD"},
      {DME_fileTypeEnum::LIB, "LIB", 5, 1, 1, 1, "VUVEDEZO"},
      {DME_fileTypeEnum::PLB, "PLB", 38, 0, 1, 0, nullptr},
      {DME_fileTypeEnum::USER, "USER", 11, 0, 0, 0, nullptr},
      {DME_fileTypeEnum::XRV, "XRV", 38, 0, 0, 0, "INKVARETCMD"},
  };
  for (const Case& c : cases) {
    const DME_fileTypeEnum t(c.type);
    EXPECT_STREQ(t.getFileString(), c.key);
    EXPECT_EQ(t.getCategory(), c.category) << c.key;
    EXPECT_EQ(t.canHaveDependencies(), c.dependencies) << c.key;
    EXPECT_EQ(t.isLibraryFile(), c.library) << c.key;
    EXPECT_EQ(t.canHaveSubcategories(), c.subcategories) << c.key;
    if (c.command)
      EXPECT_STREQ(t.getIniFileCommandString(), c.command);
    else
      EXPECT_EQ(t.getIniFileCommandString(), nullptr);
  }
  for (int v = 0; v <= 38; ++v) EXPECT_EQ(DME_fileCategoryEnum(v).topLevel(), v <= 12 ? 1 : 0) << v;
}

TEST(Enumerations, AnswersAnActionAllows) {
  auto walk = [](int action) {
    std::vector<std::string> names;
    const DME_callBackAction a(action);
    DME_callBackStatus answer;
    for (a.firstValidResponse(answer); answer.value() != 0; a.nextValidResponse(answer))
      names.push_back(answer.getFileString());
    names.push_back(answer.getFileString());  // where the walk ends
    return names;
  };
  EXPECT_EQ(walk(6), (std::vector<std::string>{"Cancel", "Keep", "Overwrite", "Rename", "invalid"}));
  EXPECT_EQ(DME_callBackAction(6).numberOfValidResponses(), 4);
  EXPECT_EQ(walk(0), (std::vector<std::string>{"Okay", "Cancel", "invalid"}));
  EXPECT_EQ(walk(16), (std::vector<std::string>{"Okay", "Cancel", "Keep", "Rename", "invalid"}));
  EXPECT_EQ(walk(53), (std::vector<std::string>{"invalid"}));

  DME_callBackStatus status(12);
  EXPECT_EQ(status.value(), 0);
  EXPECT_EQ(status.getIndex(), 5);
  EXPECT_FALSE(status.isValid());
  status = 8;
  EXPECT_EQ(status.getIndex(), 3);
  EXPECT_TRUE(status == DME_callBackStatus::Overwrite);
  status.setNext();
  EXPECT_EQ(status.value(), 16);
  status.setNext();
  EXPECT_EQ(status.value(), 0);
  EXPECT_EQ(status.getIndex(), 5);
  status.setByIndex(1);
  EXPECT_EQ(status.value(), DME_callBackStatus::Cancel);
  EXPECT_EQ(status.numValidMembers(), 5);
  EXPECT_EQ(status.begin(), 1);
  EXPECT_EQ(status.end(), 0);

  const DME_callBackAction six(6);
  EXPECT_EQ(six.sendToMessageViewer(), 1);
  EXPECT_EQ(DME_callBackAction(0).sendToMessageViewer(), 0);
  DME_severityLevel level;
  six.getSeverityLevel(level);
  EXPECT_EQ(level.value(), DME_severityLevel::Warning);
}

TEST(Enumerations, TextsOfTheEngineStringTable) {
  char buf[10];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(DME_callBackAction(2).getFormatMessage(buf, 10), 9);
  EXPECT_STREQ(buf, "Copying '");
  char full[260];
  DME_callBackAction(7).getFormatMessage(full, sizeof full);
  EXPECT_STREQ(full, "This operation is trying to copy both '%6%5' and '%2%1' to '%3' in '%4'");

  EXPECT_EQ(Message(DME_Status(DME_Status::NoPathGiven)), "No Path Given");
  EXPECT_EQ(Message(DME_Status(8)), "Invalid");
  EXPECT_EQ(Message(DME_Locality(DME_Locality::Local_subdir)), "In a subdirectory of the workspace");
  EXPECT_EQ(Message(DME_callBackAction(39)), "Simulation results not current - model references  not copied");
  EXPECT_EQ(Message(DME_callBackStatus(DME_callBackStatus::Keep)), "Keep Existing");
  EXPECT_EQ(Message(DME_fileCategoryEnum(10)), "Kestrava Miscellaneous Files");
  EXPECT_EQ(Message(DME_fileTypeEnum(DME_fileTypeEnum::SCH)), "Kestrava Tornvik Schematic");
  EXPECT_EQ(Message(DME_fileTypeEnum(DME_fileTypeEnum::SCH), 4), "Kes");

  // Every member of every enumeration has a text.
  auto everyMemberHasText = [](designManagerDLLenum& e) {
    for (e.setFirst(); e.isValid(); e.setNext()) EXPECT_FALSE(Message(e).empty()) << e.getFileString();
  };
  DME_Status status;
  DME_Locality locality;
  DME_localizeEnum localize;
  DME_severityLevel severity;
  DME_callBackStatus answer;
  DME_callBackAction action;
  DME_fileCategoryEnum category;
  DME_fileTypeEnum type;
  for (designManagerDLLenum* e : std::vector<designManagerDLLenum*>{
           &status, &locality, &localize, &severity, &answer, &action, &category, &type})
    everyMemberHasText(*e);
  for (action.setFirst(); action.isValid(); action.setNext())
    EXPECT_GT(action.getFormatMessage(full, sizeof full), 0) << action.getFileString();
}

TEST(Enumerations, TheAvailableListFileKeepsItsDescription) {
  // The description of the ".AVL" type (a list of parts); the
  // lookup by that text finds the type again.
  const DME_fileTypeEnum avl(DME_fileTypeEnum::AVL);
  EXPECT_EQ(avl.getMessageID(), 1009);
  EXPECT_EQ(Message(avl), "Kestrava Kavro Available Parts");
  DME_fileTypeEnum found;
  found.setByMessageString("kestrava kavro available parts");
  EXPECT_EQ(found.value(), DME_fileTypeEnum::AVL);
}

}  // namespace enumerations_test
}  // namespace

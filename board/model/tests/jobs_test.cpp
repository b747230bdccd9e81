// Print, photoplot and drill jobs: page file names, unique names, display
// texts, page numbering, the filter's normal form, the "*job" records read
// and written (through the list reader and the whole board file), job
// files, and the job description. Expected texts are worked out by hand
// from the record syntax and the description's line rules.
#include "board/model/jobs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/model/board_file.h"
#include "board/model/environment.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace {
namespace jobs_test {

// A job record that an automatic generator makes for two layers of films.
const char kFilms[] =
    "*job Films\n"
    "type photoPlot\n"
    "flags a\n"
    "translation\n"
    "@page 1\n"
    "selFilter psvrfgthkm--e\n"
    "layer [BoardOutline]\n"
    "layer [Top]\n";

// Reads text through the list reader from its first line; *rest gets the
// line handed back ("" for none) and *error the reader's error.
void ReadJobs(PCBJobList* list, const std::string& text, int* error, std::string* rest = nullptr) {
  kstv::testing::TestDir dir;
  dir.write("work/jobs.txt", text);
  CManagedFile file(CPathName(dir.win("work/jobs.txt").c_str()), "rb");
  std::vector<char> line(1024);
  char* at = file.ReadLine(line.data(), 1024);
  PCBItemContext ctx;
  at = list->ReadRecords(&ctx, &file, at, 1024, error);
  if (rest != nullptr) *rest = at != nullptr ? at : "";
  file.Close();
}

// What writing calls makes of a fresh file.
template <typename Write>
std::string Written(Write write) {
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("work/out.txt").c_str()), "wb");
    EXPECT_EQ(write(&file), 0);
    file.Close();
  }
  return dir.read("work/out.txt");
}

std::string WrittenList(const PCBJobList& list) {
  return Written([&](CManagedFile* file) {
    PCBItemContext ctx;
    return list.WriteRecords(&ctx, file);
  });
}

std::vector<std::string> Names(const PCBJobList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list.GetAt(i)->GetName());
  return names;
}

std::vector<int> Numbers(const PCBJob& job) {
  std::vector<int> numbers;
  for (int i = 0; i < job.GetPageCount(); ++i) numbers.push_back(job.GetPage(i)->number);
  return numbers;
}

PCBJob* NewJob(PCBJobList* list, const char* name, int type = PCB_JOB_PRINT) {
  auto* job = new PCBJob();
  job->SetName(name);
  job->type.Set(type);
  auto* page = new PCBJobPage();
  page->layers = {"[Top]"};
  job->AddPage(page);
  EXPECT_EQ(list->AddJob(job, 0), 0);
  return job;
}

TEST(JobPageFiles, TheLetterMovesOnEveryFullHundredAndWrapsToTheFirst) {
  // From g the letters g..z are 20: page 2050 is twenty steps on, back at
  // g; from d they are 23.
  const struct {
    char first;
    int page;
    const char* extension;
  } cases[] = {
      {'g', 7, "g07"},  {'g', 0, "g00"},    {'g', 99, "g99"},    {'g', 100, "h00"}, {'g', 123, "h23"},
      {'g', 1999, "z99"}, {'g', 2050, "g50"}, {'d', 1, "d01"}, {'d', 2250, "z50"}, {'d', 2350, "d50"},
      {'g', -5, "g00"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageFileExtension(c.first, c.page), c.extension) << c.first << c.page;
  EXPECT_EQ(PageFileName("/tmp/board", 'g', 2050), "/tmp/board.g50");
  const PCBPageFileLetter letter = PageFileLetter('g', 2050);
  EXPECT_EQ(letter.letter, 'g');
  EXPECT_EQ(letter.number, 50);
}

TEST(JobPageFiles, PagesThatWouldShareAFileAreFoundBeforeAnyIsWritten) {
  // The letters go round after z: from g, 20 letters of 100 pages each,
  // so page 2000 is back at g00 (page 0's file); from d, 23 letters, so
  // drill page 2301 is d01 again.
  const struct {
    char first;
    std::vector<int> pages;
    const char* message;  // null: no two pages share a file
  } cases[] = {
      {'g', {0, 99, 100, 2000},
       "Job 'Films' cannot be output: pages 0 and 2000 would both be written to /b/board.g00. Renumber one of "
       "them; no page was written."},
      {'g', {2000, 7, 0}, "Job 'Films' cannot be output: pages 0 and 2000 would both be written to "
                          "/b/board.g00. Renumber one of them; no page was written."},
      {'g', {7, 107, 1999}, nullptr},
      {'d', {1, 99, 100, 2500}, nullptr},
      {'d', {1, 2301}, "Job 'Films' cannot be output: pages 1 and 2301 would both be written to /b/board.d01. "
                       "Renumber one of them; no page was written."},
      {'g', {}, nullptr},
  };
  for (const auto& c : cases) {
    PCBJob job;
    job.SetName("Films");
    for (int number : c.pages) {
      auto* page = new PCBJobPage();
      page->layers = {"[Top]"};
      ASSERT_EQ(job.AddPage(page), 0);
      page->number = number;  // page 0 is no number AddPage hands out
    }
    std::string message = "untouched";
    const int code = CheckPageFileNames(job, "/b/board", c.first, &message);
    if (c.message == nullptr) {
      EXPECT_EQ(code, 0) << c.first << c.pages.size();
      EXPECT_EQ(message, "untouched");
    } else {
      EXPECT_EQ(code, BOARD_MSG_JOB_PAGE_FILES_SHARED);
      EXPECT_EQ(message, c.message);
    }
  }
}

TEST(JobList, UniqueNamesCountUpCutShortAndEndAtJ) {
  const struct {
    std::vector<const char*> held;
    const char* name;
    int size;
    const char* unique;
  } cases[] = {
      {{"Job9", "Job10"}, "Job9", 80, "Job11"},
      {{"New Job"}, "New Job", 80, "New Job1"},
      {{"New Job", "New Job1"}, "new job", 80, "new job2"},  // case alone counts as taken
      {{"P[9]"}, "P[9]", 80, "P[10]"},
      {{"Films"}, "Drill", 80, "Drill"},
      // Job10 needs six bytes: the name is cut to one character fewer.
      {{"Job9"}, "Job9", 5, "Job"},
      {{"Job9", "Job"}, "Job9", 5, "Job1"},  // the cut name is numbered again
      // One character with no room for a number: "j".
      {{"A"}, "A", 2, "j"},
      // "j" itself taken without room to number it: no name fits, "j" stays.
      {{"j"}, "j", 2, "j"},
  };
  for (const auto& c : cases) {
    PCBJobList list;
    for (const char* name : c.held) NewJob(&list, name);
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s", c.name);
    list.MakeUniqueName(buffer, c.size);
    EXPECT_STREQ(buffer, c.unique) << c.name;
  }
  // A new job in a list holding "New Job" is made unique when asked.
  PCBJobList list;
  NewJob(&list, "New Job");
  EXPECT_STREQ(PCBJob(&list, 1).GetName(), "New Job1");
  EXPECT_STREQ(PCBJob(&list, 0).GetName(), "New Job");
}

TEST(Job, DisplayTextsFitTheirBuffer) {
  PCBJob job;
  job.SetName("Top");
  job.type.Set(PCB_JOB_DRILL);
  const struct {
    int size;
    const char* text;
    int answer;
  } cases[] = {
      {12, "Top (Drill)", 0}, {11, "Top (Dril)", 0}, {7, "Top ()", 0}, {6, "Top (", 1},
      {5, "Top ", 1},        {4, "Top", 1},         {3, "To", 1},
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(job.GetDisplayName(buffer, c.size), c.answer) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
  }
  EXPECT_EQ(job.GetDisplayName(nullptr, 12), 2);
  EXPECT_EQ(job.SetName(""), 1);
  EXPECT_EQ(job.SetName(nullptr), 1);
  EXPECT_STREQ(job.GetName(), "Top");
  char buffer[100];
  PCBJob fresh;
  EXPECT_EQ(fresh.GetDisplayName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "New Job (Print)");
  fresh.type.Set(7);
  EXPECT_EQ(fresh.GetDisplayName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "New Job (Invalid)");

  PCBJobList list;
  NewJob(&list, "Films", PCB_JOB_PHOTOPLOT);
  PCBJob* drill = NewJob(&list, "Holes", PCB_JOB_DRILL);
  EXPECT_EQ(list.FindByDisplayName("holes (DRILL)"), drill);
  EXPECT_EQ(list.FindByDisplayName("Holes"), nullptr);
  EXPECT_EQ(list.FindByName("FILMS"), list.GetAt(0));
}

TEST(Job, PagesTakeFreeNumbersAndTheCounterFollows) {
  PCBJob job;
  auto add = [&](int number) {
    auto* page = new PCBJobPage();
    page->number = number;
    page->layers = {"[Top]"};
    EXPECT_EQ(job.AddPage(page), 0);
    return page;
  };
  add(3);
  add(3);  // taken, at the counter: one up
  EXPECT_EQ(Numbers(job), (std::vector<int>{3, 4}));
  EXPECT_EQ(job.pageCounter, 4);
  add(0);  // the counter, taken: one up
  add(1);  // free below the counter: kept
  add(1);  // taken below the counter: the counter, then one up
  EXPECT_EQ(Numbers(job), (std::vector<int>{3, 4, 5, 1, 6}));
  EXPECT_EQ(job.pageCounter, 6);
  EXPECT_EQ(job.AddPage(nullptr), 2);

  // Removing page 4 lowers the counter; the next new page takes 4 again.
  std::unique_ptr<PCBJobPage> removed(job.FindPage(4));
  EXPECT_EQ(job.RemovePage(removed.get()), 0);
  EXPECT_EQ(job.RemovePage(removed.get()), 1);
  EXPECT_EQ(job.pageCounter, 4);
  EXPECT_EQ(add(0)->number, 4);
  job.SortPages();
  EXPECT_EQ(Numbers(job), (std::vector<int>{1, 3, 4, 5, 6}));
  job.FindPage(3)->layers.clear();
  EXPECT_EQ(job.RemovePagesWithoutLayers(), 1);
  EXPECT_EQ(job.pageCounter, 3);
  EXPECT_EQ(Numbers(job), (std::vector<int>{1, 4, 5, 6}));
}

// Two pages of the highest number a record can give: the second takes the
// lowest free number instead of counting past the top.
TEST(Job, APageBeyondTheHighestNumberTakesTheLowestFree) {
  PCBJob job;
  const std::int32_t top = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t number : {top, top, top}) {
    auto* page = new PCBJobPage();
    page->number = number;
    page->layers = {"[Top]"};
    ASSERT_EQ(job.AddPage(page), 0);
  }
  EXPECT_EQ(Numbers(job), (std::vector<int>{top, 1, 2}));
}

TEST(JobPage, TheFilterIsKeptInItsNormalForm) {
  const struct {
    std::uint32_t in, stored;
  } cases[] = {
      {0x0u, 0x9000u}, {0x93ffu, 0x93ffu}, {0xffffu, 0x9bffu}, {0x6400u, 0x9000u}, {0x0201u, 0x9201u},
  };
  for (const auto& c : cases) {
    PCBJobPage page;
    page.SetFilter(c.in);
    EXPECT_EQ(page.filter, c.stored) << std::hex << c.in;
  }
  PCBJobPage page;
  EXPECT_EQ(page.filter, 0x93ffu);
  page.layers = {"[Top]", "[Bottom]"};
  page.number = 7;
  page.pageFlags = PCBJobPage::kMirrored;
  page.SetFilter(0x1001u);
  const PCBJobPage copy(&page);
  EXPECT_EQ(copy.layers, page.layers);
  EXPECT_EQ(copy.number, 7);
  EXPECT_EQ(copy.filter, 0x9001u);
  EXPECT_EQ(copy.pageFlags, 0u);
}

TEST(Job, TranslationKeepsItsInvariants) {
  const struct {
    double angle, stored;
  } angles[] = {{45.0, 90.0}, {-3.0, 90.0}, {0.0000005, 0.0}, {0.0, 0.0}, {90.0, 90.0}};
  for (const auto& c : angles) {
    PCBJob job;
    PCBPlacement t;
    t.a = c.angle;
    t.orgx = 1.5;
    t.dy = -0.25;
    t.m = 1;
    t.isf = 3;
    t.s = 2.0;
    job.SetTranslation(t);
    EXPECT_EQ(job.translation.a, c.stored) << c.angle;
    EXPECT_EQ(job.translation.orgx, 1.5);
    EXPECT_EQ(job.translation.dy, -0.25);
    EXPECT_EQ(job.translation.s, 2.0);
    EXPECT_EQ(job.translation.m, 0);
    EXPECT_EQ(job.translation.isf, 0);
  }
  for (double scale : {0.0, 500.0, 0.009, -1.0, 100.0001}) {
    PCBJob job;
    job.translation.s = scale;
    job.NormalizeTranslation();
    EXPECT_EQ(job.translation.s, 1.0) << scale;
  }
  for (double scale : {0.01, 100.0, 2.5}) {
    PCBJob job;
    job.translation.s = scale;
    job.NormalizeTranslation();
    EXPECT_EQ(job.translation.s, scale);
  }
}

TEST(JobRecord, TheFilmsRecordReadsAndWritesBackByteForByte) {
  PCBJobList list;
  int error = -1;
  std::string rest;
  ReadJobs(&list, std::string(kFilms) + "*DRC 0.012\n", &error, &rest);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(rest, "*DRC 0.012");
  ASSERT_EQ(list.GetCount(), 1);
  const PCBJob& films = *list.GetAt(0);
  EXPECT_STREQ(films.GetName(), "Films");
  EXPECT_EQ(films.type.Get(), PCB_JOB_PHOTOPLOT);
  EXPECT_EQ(films.flags, PCBJob::kAutomatic);
  ASSERT_EQ(films.GetPageCount(), 1);
  EXPECT_EQ(films.GetPage(0)->layers, (std::vector<std::string>{"[BoardOutline]", "[Top]"}));
  EXPECT_EQ(films.GetPage(0)->filter, 0x93ffu);
  EXPECT_EQ(WrittenList(list), kFilms);

  // A print job carries its repaint style; the deep copy writes the same.
  PCBJobList prints;
  const char kPrint[] =
      "*job Check Plot\n"
      "type print\n"
      "flags -\n"
      "translation orgx 1 dx 0.5 a 90 s 2\n"
      "repaintStyle c outline formal\n"
      "@page 2\n"
      "selFilter p-v---t-----e\n"
      "layer [Top]\n"
      "@page 5\n"
      "selFilter psvrfgthkm--e\n"
      "layer [Bottom]\n"
      "layer [DrillSymbol]\n";
  ReadJobs(&prints, kPrint, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(WrittenList(prints), kPrint);
  const PCBJobList copy(prints);
  EXPECT_EQ(WrittenList(copy), kPrint);
}

TEST(JobRecord, ReadingNormalisesWhatTheRecordsGive) {
  const struct {
    const char* in;
    const char* written;
  } cases[] = {
      // Later record of a name (any case) replaces the earlier one, at the end.
      {"*job A\n@page 1\nlayer [Top]\n*job B\n@page 1\nlayer [Top]\n*job a\ntype drill\n@page 1\nlayer [Bottom]\n",
       "*job B\ntype print\nflags -\ntranslation\nrepaintStyle - fill onePass\n@page 1\nselFilter psvrfgthkm--e\n"
       "layer [Top]\n*job a\ntype drill\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\nlayer [Bottom]\n"},
      // No name: "New Job"; blanks in a name made single; keywords in any case.
      {"*job\nTYPE Drill\n@PAGE 1\nLAYER [Top]\n", "*job New Job\ntype drill\nflags -\ntranslation\n@page 1\n"
                                                   "selFilter psvrfgthkm--e\nlayer [Top]\n"},
      {"*job   Top \t  films  \ntype photoplot\nflags xa\n@page 1\nlayer [Top]\n",
       "*job Top films\ntype photoPlot\nflags a\ntranslation\n@page 1\nselFilter psvrfgthkm--e\nlayer [Top]\n"},
      // Pages 3 and 3 become 3 and 4; 0 takes the counter (9 then) or,
      // taken, the next above it; a page without layers and a job without
      // pages disappear; mirrored lines are accepted and change nothing.
      {"*job P\ntype drill\n@page 3\nlayer [Top]\n@page 3\nmirrored 1\nlayer [Bottom]\n@page 9\n@page 0\nlayer L\n"
       "*job Empty\n@page 1\n",
       "*job P\ntype drill\nflags -\ntranslation\n@page 3\nselFilter psvrfgthkm--e\nlayer [Top]\n@page 4\n"
       "selFilter psvrfgthkm--e\nlayer [Bottom]\n@page 10\nselFilter psvrfgthkm--e\nlayer L\n"},
      // Scale 0 and 500 become 1, the angle 45 stays, mirror dropped; an
      // unknown type reads invalid.
      {"*job S\ntype plotter\ntranslation a 45 s 0 m 1\n@page 1\nlayer X\n*job T\ntranslation s 500\n@page 1\nlayer X\n",
       "*job S\ntype invalid\nflags -\ntranslation a 45\n@page 1\nselFilter psvrfgthkm--e\nlayer X\n"
       "*job T\ntype print\nflags -\ntranslation\nrepaintStyle - fill onePass\n@page 1\nselFilter psvrfgthkm--e\n"
       "layer X\n"},
  };
  for (const auto& c : cases) {
    PCBJobList list;
    int error = -1;
    ReadJobs(&list, c.in, &error);
    EXPECT_EQ(error, 0) << c.in;
    EXPECT_EQ(WrittenList(list), c.written) << c.in;
  }
}

TEST(JobRecord, BadLinesEndTheRecordWithAnError) {
  const struct {
    const char* in;
    int error;
    std::vector<std::string> kept;
    const char* rest;
  } cases[] = {
      // A page without its number, a layer without its name: the job goes
      // and the reading stops at the line after the bad one.
      {"*job A\n@page 1\nlayer X\n*job B\n@page\nlayer Y\n*job C\n@page 1\nlayer Z\n", 10258, {"A"}, "layer Y"},
      {"*job A\n@page 1\nlayer\n*job C\n@page 1\nlayer Z\n", 10258, {}, "*job C"},
      {"*job A\n@page 1\nlayer X\nmirrored\n", 10258, {}, ""},
      // A line of blanks ends a page and goes back as it is; in the job's
      // own lines the line after it goes back.
      {"*job A\n@page 1\nlayer X\n   \n*job C\n@page 1\nlayer Z\n", 10258, {}, "   "},
      {"*job A\ntype drill\n \t\n*job C\n@page 1\nlayer Z\n", 10258, {}, "*job C"},
      // The translation and repaint style readers' own errors.
      {"*job A\ntranslation rot 3\n@page 1\nlayer X\n", 10271, {}, "@page 1"},
      {"*job A\nrepaintStyle c\n@page 1\nlayer X\n", 10317, {}, "@page 1"},
      {"*job A\n@page 1\nlayer X\nselFilter\n", 10321, {}, ""},
      // Another keyword ends the record without an error and goes back.
      {"*job A\n@page 1\nlayer X\ntitle tiny\n*job B\n", 0, {"A"}, "title tiny"},
  };
  for (const auto& c : cases) {
    KeptBoardReports reports;
    PCBJobList list;
    int error = -1;
    std::string rest;
    ReadJobs(&list, c.in, &error, &rest);
    EXPECT_EQ(error, c.error) << c.in;
    EXPECT_EQ(Names(list), c.kept) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
    // Every error reaches the user once, with its text.
    ASSERT_EQ(reports.client.Texts().size(), c.error != 0 ? 1u : 0u) << c.in;
    if (c.error == 10271) {
      EXPECT_NE(reports.client.Texts()[0].find("Missing or incorrect keyword during readin"), std::string::npos);
    }
  }
}

TEST(JobList, AddReplaceRemoveAndCopy) {
  PCBJobList list;
  PCBJob* films = NewJob(&list, "Films", PCB_JOB_PHOTOPLOT);
  EXPECT_EQ(list.AddJob(films, 0), 0);  // itself: nothing changes
  EXPECT_EQ(list.GetCount(), 1);
  auto other = std::make_unique<PCBJob>();
  other->SetName("FILMS");
  EXPECT_EQ(list.AddJob(other.get(), 0), 1);  // the caller keeps it
  EXPECT_EQ(list.AddJob(other.release(), 1), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"FILMS"}));
  EXPECT_EQ(list.AddJob(nullptr, 1), 2);
  // A longer name is looked up by its first 99 characters.
  const std::string longName = std::string(99, 'n');
  NewJob(&list, longName.c_str());
  auto longer = std::make_unique<PCBJob>();
  longer->SetName((longName + "2").c_str());
  EXPECT_EQ(list.AddJob(longer.get(), 0), 1);
  EXPECT_EQ(list.GetCount(), 2);

  PCBJob* first = list.GetAt(0);
  first->flags |= PCBJob::kMark;
  const PCBJob copy(*first, &list, 1);
  EXPECT_STREQ(copy.GetName(), "FILMS1");
  EXPECT_EQ(copy.flags, PCBJob::kMark);
  list.ClearMarks();
  EXPECT_EQ(first->flags & PCBJob::kMark, 0u);
  std::unique_ptr<PCBJob> taken(first);
  EXPECT_EQ(list.Remove(first), 0);
  EXPECT_EQ(list.Remove(first), 1);
  EXPECT_EQ(list.GetCount(), 1);

  // The copy of a photoplot job has the default repaint style and the
  // pages sorted; the copy of a print job keeps its style.
  PCBJob plot;
  plot.type.Set(PCB_JOB_PHOTOPLOT);
  plot.repaintStyle.passes = PCB_PASSES_FORMAL;
  for (int number : {5, 2}) {
    auto* page = new PCBJobPage();
    page->number = number;
    page->layers = {"L"};
    plot.AddPage(page);
  }
  const PCBJob plotCopy(plot, nullptr, 0);
  EXPECT_EQ(plotCopy.repaintStyle.passes, PCB_PASSES_ONE_PASS);
  EXPECT_EQ(Numbers(plotCopy), (std::vector<int>{2, 5}));
  EXPECT_EQ(plotCopy.pageCounter, 1);
  plot.type.Set(PCB_JOB_PRINT);
  EXPECT_EQ(PCBJob(plot, nullptr, 0).repaintStyle.passes, PCB_PASSES_FORMAL);
}

TEST(JobFiles, ExportTheMarkedJobsAndImportThemUnique) {
  kstv::testing::TestDir dir;
  PCBJobList list;
  NewJob(&list, "Films", PCB_JOB_PHOTOPLOT)->flags |= PCBJob::kMark;
  NewJob(&list, "Print");
  NewJob(&list, "Drill", PCB_JOB_DRILL)->flags |= PCBJob::kMark;
  const std::string path = dir.host("work/jobs.job");
  ASSERT_EQ(list.ExportMarked(path.c_str()), 0);
  EXPECT_EQ(dir.read("work/jobs.job"),
            "*job Films\ntype photoPlot\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\nlayer [Top]\n"
            "*job Drill\ntype drill\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\nlayer [Top]\n");

  // Imported into a list holding them: numbered names, marked; a job
  // without pages is removed and counted once the file is read (its name
  // Films2 was taken while the file was read).
  dir.write("work/more.job", dir.read("work/jobs.job") + "junk line\n*job Films\n*job Films\n@page 2\nlayer [Bottom]\n");
  int removed = -1;
  ASSERT_EQ(list.Import(dir.host("work/more.job").c_str(), &removed), 0);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Films", "Print", "Drill", "Films1", "Drill1", "Films3"}));
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i)->flags & PCBJob::kMark, i >= 3 ? 1u : 0u) << i;
  // A bad record ends the import; what was read before stays.
  dir.write("work/bad.job", "*job Z\n@page 1\nlayer [Top]\n*job Y\n@page\n*job X\n@page 1\nlayer [Top]\n");
  {
    KeptBoardReports reports;
    PCBJobList other;
    ASSERT_EQ(other.Import(dir.host("work/bad.job").c_str(), &removed), 0);
    EXPECT_EQ(Names(other), (std::vector<std::string>{"Z"}));
  }
  EXPECT_NE(list.Import(dir.host("work/missing.job").c_str(), &removed), 0);
  // An export into a folder that is not there answers the error and
  // makes no file.
  EXPECT_NE(list.ExportMarked(dir.host("work/none/keep.job").c_str()), 0);
  EXPECT_FALSE(dir.exists("work/none/keep.job"));
}

TEST(JobDescription, TheLogAndThePhotoplotHeaderLines) {
  PCBDesign design;
  design.GetEnvironment().SetUnits(1);
  PCBJobList list;
  ReadJobs(&list, kFilms, nullptr);
  const PCBJob& films = *list.GetAt(0);
  // The log: title and type, then the settings and every page three in,
  // the page's layers three further; files named as the commands name them.
  EXPECT_EQ(Written([&](CManagedFile* f) { return films.WriteDescription(&design, f, nullptr, 0, "board", 'g', "", ""); }),
            "Job Title:  Films\n"
            "Job Type:   Photoplot\n"
            "   Automatically generated\n"
            "\n"
            "   Plot Origin:         (0mil, 0mil)\n"
            "   Scale:               1x\n"
            "   No Rotation\n"
            "\n"
            "   There is 1 page in this job\n"
            "\n"
            "   File:  board.g01\n"
            "\n"
            "      Layers:\n"
            "         [BoardOutline]\n"
            "         [Top]\n"
            "\n"
            "\n");
  // The header of the page plotted: the settings and that page alone.
  EXPECT_EQ(Written([&](CManagedFile* f) {
              return films.WriteDescription(&design, f, films.GetPage(0), 0, nullptr, 0, "G04", "*");
            }),
            "G04    Plot Origin:         (0mil, 0mil) *\n"
            "G04    Scale:               1x *\n"
            "G04    No Rotation *\n"
            "G04*\n"
            "G04 Job Page:  1 *\n"
            "G04*\n"
            "G04 Layers: *\n"
            "G04    [BoardOutline] *\n"
            "G04    [Top] *\n"
            "G04*\n");

  // A print job turned about (1, 0), moved by (0.5, 0.25), scaled 2,
  // without pages; page 2050 of a drill log is d + 20 = x, number 50.
  PCBJob print;
  print.SetName("Check");
  print.repaintStyle.currentLayerLast = 1;
  print.repaintStyle.style = PCB_STYLE_OUTLINE;
  print.repaintStyle.passes = PCB_PASSES_FORMAL;
  PCBPlacement t;
  t.orgx = 1.0;
  t.dx = 0.5;
  t.dy = 0.25;
  t.a = 30;
  t.s = 2;
  print.SetTranslation(t);
  EXPECT_EQ(Written([&](CManagedFile* f) { return print.WriteDescription(&design, f, nullptr, 2, "b", 'd', "", ""); }),
            "  Job Title:  Check\n"
            "  Job Type:   Print\n"
            "\n"
            "     Paint Style:         Outline, Formal, Current Layer Last\n"
            "     Plot Origin:         (500mil, 250mil)\n"
            "     Scale:               2x\n"
            "     Rotated 90 degrees\n"
            "     Center of Rotation:  (1000mil, 0mil)\n"
            "\n"
            "     There are 0 pages in this job\n"
            "\n");
  PCBJob plain;
  EXPECT_EQ(Written([&](CManagedFile* f) { return plain.WriteSettings(&design, f, nullptr, 0, nullptr, 0, "", ""); }),
            "Job Title:  New Job\nJob Type:   Print\n\n   Paint Style:         Fill, One Pass\n"
            "   Plot Origin:         (0mil, 0mil)\n   Scale:               1x\n   No Rotation\n\n");
  // An angle a record kept reads as no rotation up to 0.000001 either way,
  // the bound that storing the settings turns into 0.
  for (const auto& [angle, line] : {std::pair<double, const char*>{0.000001, "   No Rotation\n"},
                                    {-0.000001, "   No Rotation\n"},
                                    {0.0000011, "   Rotated 90 degrees\n"}}) {
    plain.translation.a = angle;
    EXPECT_NE(Written([&](CManagedFile* f) { return plain.WriteSettings(&design, f, nullptr, 0, nullptr, 0, "", ""); })
                  .find(line),
              std::string::npos)
        << angle;
  }
  PCBJobPage page;
  page.number = 2050;
  page.layers = {"[Top]"};
  EXPECT_EQ(Written([&](CManagedFile* f) { return page.WriteDescription(&design, f, 0, 1, "b", 'd', "", ""); }),
            "File:  b.x50\n\nLayers:\n   [Top]\n\n");
  // Only a base name or only a letter: no title line.
  EXPECT_EQ(Written([&](CManagedFile* f) { return page.WriteDescription(&design, f, 0, 1, "b", 0, "", ""); }),
            "Layers:\n   [Top]\n\n");
  // A long name and a long path are written whole.
  const std::string longName(600, 'n');
  const std::string longBase = "/boards/" + std::string(700, 'b') + "/x";
  PCBJob named;
  named.SetName(longName.c_str());
  const std::string settings =
      Written([&](CManagedFile* f) { return named.WriteSettings(&design, f, nullptr, 0, nullptr, 0, "", ""); });
  EXPECT_EQ(settings.substr(0, settings.find('\n')), "Job Title:  " + longName);
  EXPECT_EQ(Written([&](CManagedFile* f) { return page.WriteDescription(&design, f, 0, 1, longBase.c_str(), 'g', "", ""); }),
            "File:  " + longBase + ".g50\n\nLayers:\n   [Top]\n\n");
}

TEST(JobRecord, TheBoardFileKeepsItsJobsWhereTheyStand) {
  // A board whose jobs are read and written by the list: a job without
  // pages is gone, the others come back in their place before "*DRC".
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  const std::string head = "*Trazelon ASCII File Version 6.2 - Format 1.0\n";
  dir.write("work/in.tza", head + kFilms + "*job Nothing\ntype drill\n*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n");
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &canvas;
  {
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  ASSERT_EQ(design.GetJobList().GetCount(), 1);
  const std::string out = Written([&](CManagedFile* f) { return design.WriteBoardFile(&ctx, f); });
  const std::size_t films = out.find(kFilms);
  ASSERT_NE(films, std::string::npos) << out;
  EXPECT_EQ(out.find("*DRC"), films + std::strlen(kFilms)) << out;
  EXPECT_EQ(out.find("Nothing"), std::string::npos);
  // The set-up dialog's copy takes the list's place.
  design.SetJobList(std::make_unique<PCBJobList>());
  EXPECT_EQ(design.GetJobList().GetCount(), 0);
  design.SetJobList(nullptr);
  EXPECT_EQ(design.GetJobList().GetCount(), 0);
}

}  // namespace jobs_test
}  // namespace

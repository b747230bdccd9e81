// The bill of materials: the components of a packaged design's layout
// netlist grouped into line items (one per kind of identical component,
// with its count and reference designators), each given a manufacturer
// identification and attribute columns from the component description
// file, and shown in the list dialog, printed, or written as a text report
// or as database records.
//
// The dialog that drives the report (the Reports dialog) hands itself to
// Display and SaveAs as the report's way to its own dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "common/settings.h"

class CBomEntry;
class CBomItem;
class CBomReport;

// The report's settings are the suite's g_bomAttrs, g_compDescFile and
// g_bomOutputType (common/settings.h).

// String ids of the report's texts and failures.
constexpr int kBomNetlistUnreadable = 1063;     // "Unable to open layout netlist file: "
constexpr int kBomDescriptionsUnreadable = 1062;  // "Unable to open component description file: "
constexpr int kBomCannotWrite = 1034;           // "Cannot open file for writing "
constexpr int kBomPrintTitle = 31274;           // "Bill of Materials Report"
constexpr int kBomSavePrompt = 31297;           // "Save BOM %s output as"
constexpr int kBomSaveCaption = 31298;          // "Bill Of Materials:  Save As"
constexpr int kBomReportTitle = 31299;          // "Bill of Materials"
// Results: a netlist that is no layout netlist (or unreadable), and a
// malformed record.
constexpr int kBomBadFile = 1;
constexpr int kBomBadRecord = 50;
// A cancelled file dialog.
constexpr int kBomCancelled = 2669;

// What the list dialog shows: the heading row, then one row per item line
// (each at most 80 characters, fields joined by tabs), and its tab stops in
// dialog units.
struct CBomListRecord {
  std::vector<std::string> rows;
  std::vector<int> tabStops;
};

class CBomReportUi {
 public:
  virtual ~CBomReportUi() = default;
  // The list dialog "DLGBOM": the rows in its list box with the tab stops.
  // Its "&Save As..." button calls report->SaveAs(this), its "&Print"
  // button report->Print(). Answers when the dialog is closed.
  virtual int RunListDialog(CBomReport* report, const CBomListRecord& record) = 0;
  // The save dialog under caption, with prompt naming the output type: 1
  // with the chosen path, else the dialog was cancelled.
  virtual int RunSaveDialog(const char* prompt, const char* caption, std::string* path) = 0;
};

class CBomReport {
 public:
  // Empty lists; the columns and descriptions from the settings
  // (LoadColumns, whose result is not needed here).
  CBomReport();
  ~CBomReport();
  CBomReport(const CBomReport&) = delete;
  CBomReport& operator=(const CBomReport&) = delete;

  // Parses BOMATTRS into the columns and, when COMPDESCFILE names a file,
  // looks it up along LIBPATH (default extension ".cdf") and reads it. 0;
  // 1 for a wrong column list (no columns then, the file not looked at) or
  // a description file that is not found (the descriptions read before
  // stay); else the result of reading the file.
  int LoadColumns();
  // Replaces the descriptions by the file's: 0, 1 when it cannot be read,
  // 50 at a line that breaks the file's rules (the lines before it stay);
  // a failure is shown with the path.
  int LoadDescriptionFile(const char* path);
  // Reads the layout netlist, groups the components into items, applies
  // the descriptions and sorts the items: 0, 1 (not readable, or not a
  // layout netlist) or 50 (a malformed component).
  int Build(const char* netlistPath, const char* designName);
  // Applies the descriptions to every item again, in the items' order: 0.
  int DescribeAll();
  // The list dialog over parent, the dialog that drives the report: 0.
  int Display(CBomReportUi* parent);
  // Prints the text report under the title "Bill of Materials Report": 0,
  // the temporary file's failure (shown), or 1 when printing failed.
  int Print();
  // Asks parent for a file and writes the format BOMOUTPUTTYPE names: 0,
  // kBomCancelled, or the writer's failure.
  int SaveAs(CBomReportUi* parent);
  // The text report and the database records: 0, or the failure (shown
  // with the path; no file is left).
  int WriteReport(const char* path);
  int WriteDatabase(const char* path);
  // The heading of the column of an attribute (names in any case), or null.
  const char* GetHeading(const char* name) const;
  // What the item lines print before a column's value: its heading, or the
  // name itself for an attribute no column shows.
  const char* MapHeading(const char* name);

  // The components (CBomEntry*) and items (CBomItem*), both owned.
  const CPtrDList& GetComponents() const { return m_components; }
  const CPtrDList& GetItems() const { return m_items; }
  int IsGrouped() const { return m_grouped; }
  int IsDescribed() const { return m_described; }

 private:
  struct Column {
    std::string attribute;
    std::string heading;
  };
  struct Description {
    std::string name;  // the manufacturer identification
    std::vector<std::pair<std::string, std::string>> attributes;
  };
  struct Package {
    std::string name;
    std::vector<Description> descriptions;
  };
  struct Part {
    std::string name;
    std::vector<Package> packages;
  };

  int ReadNetlist(const char* path);
  void Group();
  void Describe(CBomItem* item);
  const Description* FindDescription(const CBomItem* item) const;
  int ReadDescriptionLine(const char* line);
  void ClearComponents();
  void ClearItems();
  // Formats every item with lineFormat and hands on each of its lines with
  // the item's number (first line only, else empty) and whether it is the
  // item's last.
  void EachItemLine(const char* lineFormat,
                    const std::function<void(const std::string&, const char*, bool)>& take);
  // The text report and the database records, each as one text.
  std::string ReportText();
  std::string DatabaseText();
  int WriteText(const char* path, const std::string& text);

  std::string m_netlistPath;
  std::string m_descriptionPath;
  std::string m_designName;
  CPtrDList m_components;
  CPtrDList m_items;
  std::vector<Part> m_descriptions;
  std::vector<Column> m_columns;
  int m_netlistRead = 0;
  int m_grouped = 0;
  int m_described = 0;
};

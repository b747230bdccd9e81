// The objects of a design's loaded pages by their package reference, for
// one selection list of the board editor: each name of the list finds its
// candidates at once instead of searching every page again.
#pragma once

#include <map>
#include <string>
#include <vector>

class CSchematic;
class CSchObject;
class CSchPage;

class CPackageRefIndex {
 public:
  // The objects of design's pages that may match the reference ref (no
  // wildcards in it): per page, in the order a page search meets them.
  // False when the index cannot answer for design: a page is not loaded
  // (a search would load it) or ref holds wildcard characters; the caller
  // searches the pages then. The index is built (again) when it was built
  // for another design or a page has been replaced since.
  bool Candidates(CSchematic* design, const char* ref, std::vector<std::pair<CSchPage*, CSchObject*>>* out);
  // Forgets what was indexed: the list has ended.
  void Reset();

 private:
  struct Entry {
    int page;      // index into m_pages
    long order;    // the place of the object in its page's search
    CSchObject* object;
  };
  bool Current(CSchematic* design);
  void Build(CSchematic* design);

  CSchematic* m_design = nullptr;
  std::vector<CSchPage*> m_pages;
  // By the reference in upper case; objects whose own search compares
  // the reference otherwise are candidates of every reference.
  std::map<std::string, std::vector<Entry>> m_byRef;
  std::vector<Entry> m_always;
};

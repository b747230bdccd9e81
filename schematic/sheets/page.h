// One page of a schematic: its object lists, its edit journal (edit copies,
// snapshots and the edit level) and its record block.
//
// Only what the drawable objects call is declared here so far; the page
// itself comes with the sheet code.
#pragma once

class CAttribute;
class CManagedFile;
class CPtrDList;
class CSchematic;
class CSchObject;
class CSymbol;
struct CSchPoint;

class CSchPage {
 public:
  CSchPage();
  ~CSchPage();
  CSchPage(const CSchPage&) = delete;
  CSchPage& operator=(const CSchPage&) = delete;

  // The switch that lets searches include selected objects.
  static int SearchIncludesSelected();
  static void SetSearchIncludesSelected(int on);

  CSchematic* GetSchematic() const;
  // 1-based page number, -1 when the page is not numbered.
  int GetPageNumber() const;

  // ---- object lists ----
  CPtrDList* GetPartList();       // parts and hierarchical blocks
  CPtrDList* GetViewpointList();  // viewpoints and current-zovad objects
  CPtrDList* GetAnnotationList();
  // Marks the page modified, pushes the page attributes into the instance,
  // appends it to the annotation list and stamps it with the edit level.
  int AddAnnotation(CSchObject* object, int mode);
  // Takes an object off the page's lists.
  int RemoveObject(CSchObject* object, int mode);
  // The list node made for object on the annotation list.
  void* AppendAnnotation(CSchObject* object);
  // Builds the instance class a symbol type requires, placed and numbered.
  CSchObject* NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation, int mirror,
                                 const CSchPoint& position);

  // ---- edit journal ----
  // The live edit copy of object, made (and the edit level opened) when
  // there is none.
  CSchObject* GetEditCopy(CSchObject* object);
  // The snapshot of object, made when there is none.
  CSchObject* GetSnapshot(CSchObject* object);
  // Stamps object (and its owner net) with the current edit level.
  void SetCurrentLevel(CSchObject* object);
  int GetEditLevel() const;
  // Keeps a path attribute that an instance gave up.
  int TakeOverPathAttribute(CAttribute* a);

  // Marks the page modified (and its schematic when asked).
  void SetModified(int alsoSchematic);
  int IsModified() const;
  // Writes the page's block into file (null: back into its schematic's file):
  // 0 or an error code.
  int Write(CManagedFile* file, int options);

  // Sets the page attribute of a well-known index (PAGETITLE, PAGENO, ...)
  // to value: 0 or an error code.
  int SetAttrById(int index, const char* value);

  // The page's flag bits (0x8: a mark the views show).
  unsigned GetFlags() const;

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};

// Walks a page list leaving out objects hidden from the filtered views
// (superseded sources of live edit copies, retired objects).
class CObjFilterIter {
 public:
  explicit CObjFilterIter(CPtrDList* list);
  CSchObject* First();
  CSchObject* Next();

 private:
  CPtrDList* m_list;
  void* m_node;
};

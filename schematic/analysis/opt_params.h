// The circuit optimizer's parameters: one named value with its initial and
// current value, limits and tolerance, and the ordered list of them that the
// optimizer parameter part and the design's ".opt" file exchange. Every
// value is kept as text, exactly as typed or read; a value not given is "0".
#pragma once

#include <memory>
#include <string>
#include <vector>

class CManagedFile;
class CSchematic;
class CPartInstance;

struct COptParam {
  // A null value becomes "0"; a null name becomes empty.
  COptParam(const char* name, int enabled, const char* initial, const char* current, const char* lower,
            const char* upper, const char* tolerance);
  void Set(const char* name, int enabled, const char* initial, const char* current, const char* lower,
           const char* upper, const char* tolerance);

  std::string name;
  int enabled = 0;
  std::string initialValue;
  std::string currentValue;
  std::string lowerLimit;
  std::string upperLimit;
  std::string tolerance;
};

class COptParamList {
 public:
  COptParamList() = default;
  COptParamList(const COptParamList&) = delete;
  COptParamList& operator=(const COptParamList&) = delete;

  void Add(std::unique_ptr<COptParam> param) { m_params.push_back(std::move(param)); }
  void DeleteAll() { m_params.clear(); }
  int Count() const { return static_cast<int>(m_params.size()); }
  COptParam* At(int i) const { return m_params[static_cast<std::size_t>(i)].get(); }

  // The design path with its extension replaced by ".opt".
  static std::string FilePath(const char* designPath);
  // The "@params" section of the file at path into list: 0, or -1 (list
  // untouched) when there is no file or no "@params" line.
  static int Read(const char* path, COptParamList* list);
  // Writes the section: a new file gets "* Version 1.0" first; an existing
  // one keeps every line before "@params" and every line from its next
  // section on, byte for byte (comment and empty lines too). The file is
  // written to a temporary file of its own beside it and renamed over the
  // old one only once complete. 0, or -1 when it cannot be written (the old
  // file unchanged).
  static int Write(const char* path, const COptParamList& list);
  // ".param <name> = <value>" for every parameter in list order, with the
  // current values when useCurrent is set, else the initial values: 0 or
  // the file error.
  static int WriteParamStatements(const COptParamList& list, CManagedFile* file, int useCurrent);
  // The optimizer parameter file the simulator includes (".par"): the title
  // line "* Devuzerev Parameters *", an empty line and the statements above.
  // 0; FILE_ERR_CANNOT_OPEN when path does not open for writing; else the
  // write failure, and the file cut short is deleted, so that no simulator
  // reads a part of the parameters.
  static int WriteParamFile(const char* path, const COptParamList& list, int useCurrent);
  // Cuts line into at most count fields (blanks, tabs, CR, LF separate; a
  // field in double quotes may hold blanks); the number found.
  static int SplitFields(char* line, char** fields, int count);

 private:
  std::vector<std::unique_ptr<COptParam>> m_params;
};

// Walks a list: First, Next, and a cursor put on a parameter.
class COptParamIter {
 public:
  explicit COptParamIter(const COptParamList& list) : m_list(&list) {}
  COptParam* First();
  COptParam* Next();
  // 1 with the cursor on param when it is in the list, else 0.
  int Seek(const COptParam* param);
  // The first parameter named name without regard to case (the cursor left
  // on it), or null.
  COptParam* FindByName(const char* name);

 private:
  COptParam* Current() const { return m_cursor < m_list->Count() ? m_list->At(m_cursor) : nullptr; }

  const COptParamList* m_list;
  int m_cursor = 0;
};

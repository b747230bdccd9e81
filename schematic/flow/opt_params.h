// The circuit optimizer's parameters: one named value with its initial and
// current value, limits and tolerance, and the ordered list of them that the
// optimizer parameter part and the design's ".opt" file exchange. Every
// value is kept as text, exactly as typed or read; a value not given is "0".
#pragma once

#include <memory>
#include <string>
#include <vector>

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
  // The first parameter named name without regard to case; null.
  COptParam* FindByName(const char* name) const;

 private:
  std::vector<std::unique_ptr<COptParam>> m_params;
};

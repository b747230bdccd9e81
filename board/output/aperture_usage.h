// The apertures a drawing of the board needs (usages), as the aperture
// collector gathers them, and their matching against the design's
// aperture definitions: which definition serves each usage, whether every
// usage is served, and the D codes given to the ones that are not.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/apertures.h"

// What a usage was drawn with.
enum PCBApertureUsageKind : std::int32_t {
  PCB_USAGE_FLASH = 1,   // a flashed shape
  PCB_USAGE_LINE = 2,    // a line drawn
  PCB_USAGE_ARC = 3,     // an arc drawn
  PCB_USAGE_SPOKE = 4,   // a thermal spoke flashed
};

// One usage: its kind and the aperture it needs (owned), whose D code is 0
// until a definition matches it.
class PCBApertureUsage {
 public:
  PCBApertureUsage(std::int32_t kind, std::unique_ptr<PCBAperture> aperture);
  PCBApertureUsage(const PCBApertureUsage&) = delete;
  PCBApertureUsage& operator=(const PCBApertureUsage&) = delete;

  std::int32_t GetKind() const { return m_kind; }
  PCBAperture* GetAperture() const { return m_aperture.get(); }

 private:
  std::int32_t m_kind;
  std::unique_ptr<PCBAperture> m_aperture;
};

// The usages of one command (photoplot, the aperture table, the aperture
// report), owned; never two with the same kind, shape, height, width and
// angle.
class PCBApertureUsageList {
 public:
  PCBApertureUsageList() = default;
  PCBApertureUsageList(const PCBApertureUsageList&) = delete;
  PCBApertureUsageList& operator=(const PCBApertureUsageList&) = delete;

  int GetCount() const { return static_cast<int>(m_usages.size()); }
  // The usage at index from the head, null outside the list.
  PCBApertureUsage* GetAt(int index) const;
  // The first usage with usage's kind and shape and its height, width and
  // angle each within PCBAperture::kTolerance; null when none (or usage or
  // its aperture is null).
  PCBApertureUsage* FindEqual(const PCBApertureUsage* usage) const;
  // 0 for a null usage or one without aperture; 1 when usage is a member
  // already; 0 when an equal usage is listed (the caller keeps and deletes
  // usage); else usage is appended (owned from now on): 1.
  int AddIfNew(PCBApertureUsage* usage);
  // Every usage deleted with its aperture.
  void DeleteAll() { m_usages.clear(); }

 private:
  std::vector<std::unique_ptr<PCBApertureUsage>> m_usages;
};

// Every usage's aperture gets D code 0, then the D code of the first
// definition that matches it (FindMatch), if any.
void MatchUsagesToDefinitions(PCBApertureUsageList* usages, const PCBApertureList* definitions);
// 1 when, each usage's aperture turned by jobAngle, a definition with a
// non-zero D code matches every usage; 0 at the first that none serves.
int AllUsagesDefined(const PCBApertureUsageList* usages, const PCBApertureList* definitions, double jobAngle);
// Each usage (turned by jobAngle) that no definition serves becomes a new
// definition with the lowest D code from 10 upward that definitions does
// not hold yet.
void AssignMissingApertures(const PCBApertureUsageList* usages, PCBApertureList* definitions, double jobAngle);

// The design's aperture definitions: each names an aperture of the
// photoplotter by its D code, with what it is used for, its shape and its
// sizes (inches, degrees).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/pcb_item.h"

class PCBAperture : public PCBItem {
 public:
  // A usage outside 1 (flashed) .. 3 (both) and a shape outside 1 (round)
  // .. 4 (rectangular) are stored as 0.
  PCBAperture(std::int32_t dCode, int usage, int shape, double height, double width, double angle);
  PCBAperture(const PCBAperture& other) = default;

  std::int32_t GetDCode() const { return m_dCode; }
  int GetUsage() const { return m_usage; }
  int GetShape() const { return m_shape; }
  // Copies out height, width and angle (each when given).
  void GetSizes(double* height, double* width, double* angle) const;

 private:
  std::int32_t m_dCode;
  int m_usage;
  int m_shape;
  double m_height;
  double m_width;
  double m_angle;
};

// The definitions in list order; the list owns them.
class PCBApertureList {
 public:
  PCBApertureList() = default;
  PCBApertureList(const PCBApertureList&) = delete;
  PCBApertureList& operator=(const PCBApertureList&) = delete;

  int GetCount() const { return static_cast<int>(m_apertures.size()); }
  // The definition at index (from the head), null outside the list.
  PCBAperture* GetAt(int index) const;
  // Takes aperture (owned from now on) at the end; a null one is ignored.
  void Append(PCBAperture* aperture);
  void DeleteAll() { m_apertures.clear(); }

 private:
  std::vector<std::unique_ptr<PCBAperture>> m_apertures;
};

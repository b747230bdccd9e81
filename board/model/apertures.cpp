// The design's aperture definitions.
#include "board/model/apertures.h"

PCBAperture::PCBAperture(std::int32_t dCode, int usage, int shape, double height, double width, double angle)
    : m_dCode(dCode),
      m_usage(usage >= 1 && usage <= 3 ? usage : 0),
      m_shape(shape >= 1 && shape <= 4 ? shape : 0),
      m_height(height),
      m_width(width),
      m_angle(angle) {}

void PCBAperture::GetSizes(double* height, double* width, double* angle) const {
  if (height != nullptr) *height = m_height;
  if (width != nullptr) *width = m_width;
  if (angle != nullptr) *angle = m_angle;
}

PCBAperture* PCBApertureList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_apertures[static_cast<std::size_t>(index)].get();
}

void PCBApertureList::Append(PCBAperture* aperture) {
  if (aperture != nullptr) m_apertures.emplace_back(aperture);
}

// Aperture usages and their matching against the design's definitions.
#include "board/output/aperture_usage.h"

#include <cmath>
#include <utility>

namespace {

bool Near(double a, double b) { return std::fabs(a - b) < PCBAperture::kTolerance; }

// The usage's aperture as a definition must serve it on a page turned by
// jobAngle: normalised, no D code, turned, normalised again.
PCBAperture TurnedCopy(const PCBAperture& aperture, double jobAngle) {
  // Working on a copy leaves the usage itself, D code included, as it was.
  PCBAperture copy(aperture);
  copy.Normalize();
  // With the code cleared, any code the copy has after FindMatch comes from the definition that
  // matched, not from an earlier MatchUsagesToDefinitions.
  copy.SetDCode(0);
  copy.Turn(jobAngle);
  return copy;
}

}  // namespace

PCBApertureUsage::PCBApertureUsage(std::int32_t kind, std::unique_ptr<PCBAperture> aperture)
    : m_kind(kind), m_aperture(std::move(aperture)) {}

PCBApertureUsage* PCBApertureUsageList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_usages[static_cast<std::size_t>(index)].get();
}

PCBApertureUsage* PCBApertureUsageList::FindEqual(const PCBApertureUsage* usage) const {
  if (usage == nullptr || usage->GetAperture() == nullptr) return nullptr;
  const PCBAperture& wanted = *usage->GetAperture();
  for (const auto& each : m_usages) {
    const PCBAperture* listed = each->GetAperture();
    if (listed == nullptr || each->GetKind() != usage->GetKind() || listed->GetShape() != wanted.GetShape()) continue;
    // Angles are compared as plain numbers with no wrap-around, so equal shapes are only
    // recognised when both apertures were normalised before they got here.
    if (Near(listed->GetHeight(), wanted.GetHeight()) && Near(listed->GetWidth(), wanted.GetWidth()) &&
        Near(listed->GetAngle(), wanted.GetAngle()))
      return each.get();
  }
  return nullptr;
}

int PCBApertureUsageList::AddIfNew(PCBApertureUsage* usage) {
  if (usage == nullptr || usage->GetAperture() == nullptr) return 0;
  // Identity is tested before equality: a member would find itself in FindEqual and return 0,
  // which tells the caller to delete an object the list still owns.
  for (const auto& each : m_usages)
    if (each.get() == usage) return 1;
  if (FindEqual(usage) != nullptr) return 0;
  m_usages.emplace_back(usage);
  return 1;
}

void MatchUsagesToDefinitions(PCBApertureUsageList* usages, const PCBApertureList* definitions) {
  if (usages == nullptr) return;
  for (int i = 0; i < usages->GetCount(); ++i) {
    PCBAperture* aperture = usages->GetAt(i)->GetAperture();
    if (aperture == nullptr) continue;
    // Cleared first, so a usage that no longer matches, or a call without definitions, does not
    // keep the code of an earlier match.
    aperture->SetDCode(0);
    if (definitions != nullptr) definitions->FindMatch(aperture);
  }
}

int AllUsagesDefined(const PCBApertureUsageList* usages, const PCBApertureList* definitions, double jobAngle) {
  if (usages == nullptr) return 1;
  for (int i = 0; i < usages->GetCount(); ++i) {
    const PCBAperture* aperture = usages->GetAt(i)->GetAperture();
    if (aperture == nullptr) continue;
    PCBAperture copy = TurnedCopy(*aperture, jobAngle);
    // A match alone is not enough: a definition whose D code is still 0 cannot be selected in a
    // photoplot, so its usage counts as unserved.
    if (definitions == nullptr || !definitions->FindMatch(&copy) || copy.GetDCode() == 0) return 0;
  }
  return 1;
}

void AssignMissingApertures(const PCBApertureUsageList* usages, PCBApertureList* definitions, double jobAngle) {
  if (usages == nullptr || definitions == nullptr) return;
  std::int32_t candidate = 10;
  for (int i = 0; i < usages->GetCount(); ++i) {
    const PCBAperture* aperture = usages->GetAt(i)->GetAperture();
    if (aperture == nullptr) continue;
    auto copy = std::make_unique<PCBAperture>(TurnedCopy(*aperture, jobAngle));
    // The search includes definitions inserted earlier in this loop, so two usages that match the
    // same new definition share one D code.
    if (definitions->FindMatch(copy.get())) continue;
    // The candidate stays after an insertion: the next search moves past
    // the code just given.
    while (definitions->FindByDCode(candidate) != nullptr) ++candidate;
    // With codes 10, 11 and 13 taken, two missing apertures get 12 and then 14.
    copy->SetDCode(candidate);
    // The list owns the copy only after a successful insertion; otherwise the unique_ptr keeps it
    // and deletes it.
    if (definitions->InsertSorted(copy.get())) copy.release();
  }
}

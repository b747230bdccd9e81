// Playing a metafile picture of 10,000 records into a 1920 x 1080 memory
// DC: brush and pen selections, rectangles, ellipses, triangles and
// polylines of about 30 pixels spread over the picture (the target is
// 20 ms a play), and the same into a context that draws no pixels.
// bench-libs: kstv_gdi
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRecords = 10000;

void Put(std::vector<BYTE>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void Record(std::vector<BYTE>& b, std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
  Put(b, type);
  Put(b, static_cast<std::uint32_t>(8 + 4 * fields.size()));
  for (std::uint32_t f : fields) Put(b, f);
}

// A picture whose frame is the target's size on a 1920 x 1080 pixel,
// 508 x 286 mm reference device, so that it plays at scale 1.
std::vector<BYTE> Picture() {
  std::vector<BYTE> body;
  int records = 0;
  const std::uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  for (std::uint32_t i = 1; i <= 4; ++i, ++records) Record(body, 39, {i, 0, colours[i - 1], 0});
  Record(body, 38, {5, 0, 1, 0, 0});
  ++records;
  std::uint32_t s = 2026;
  auto next = [&](int range) {
    s = s * 1103515245u + 12345u;
    return static_cast<std::uint32_t>((s >> 8) % static_cast<std::uint32_t>(range));
  };
  while (records < kRecords - 1) {
    const std::uint32_t x = next(kWidth - 40), y = next(kHeight - 40);
    switch (records % 6) {
      case 0: Record(body, 37, {1 + next(4)}); break;  // SELECTOBJECT brush
      case 1: Record(body, 37, {5}); break;             // SELECTOBJECT pen
      case 2: Record(body, 43, {x, y, x + 30, y + 20}); break;
      case 3: Record(body, 42, {x, y, x + 30, y + 30}); break;
      case 4:  // POLYGON16: a triangle
        Record(body, 86, {0, 0, 0, 0, 3, x | (y << 16), (x + 30) | (y << 16), (x + 15) | ((y + 25) << 16)});
        break;
      default:  // POLYLINE16: four points
        Record(body, 87, {0, 0, 0, 0, 4, x | (y << 16), (x + 10) | ((y + 30) << 16), (x + 20) | (y << 16),
                          (x + 30) | ((y + 30) << 16)});
        break;
    }
    ++records;
  }
  Record(body, 14, {0, 0, 20});
  std::vector<BYTE> out;
  const std::uint32_t total = 88 + static_cast<std::uint32_t>(body.size());
  for (std::uint32_t v : {1u, 88u, 0u, 0u, std::uint32_t{kWidth - 1}, std::uint32_t{kHeight - 1}, 0u, 0u,
                          std::uint32_t{kWidth * 50800 / 1920}, std::uint32_t{kHeight * 28600 / 1080}, ENHMETA_SIGNATURE,
                          0x10000u, total, static_cast<std::uint32_t>(records + 2), 6u, 0u, 0u, 0u, 1920u, 1080u,
                          508u, 286u})
    Put(out, v);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void BM_PlayMetafile10000Records(benchmark::State& state) {
  const std::vector<BYTE> bytes = Picture();
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT r{0, 0, kWidth, kHeight};
  if (!emf || !PlayEnhMetaFile(dc, emf, &r)) state.SkipWithError("the picture does not play");
  for (auto _ : state) benchmark::DoNotOptimize(PlayEnhMetaFile(dc, emf, &r));
  state.counters["records"] = kRecords;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteDC(screen);
  DeleteEnhMetaFile(emf);
}
BENCHMARK(BM_PlayMetafile10000Records)->Unit(benchmark::kMillisecond);

// The same picture played into an information context, which draws no
// pixels: what the records cost the player itself.
void BM_PlayMetafile10000RecordsWithoutPixels(benchmark::State& state) {
  const std::vector<BYTE> bytes = Picture();
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  const RECT r{0, 0, kWidth, kHeight};
  if (!emf || !PlayEnhMetaFile(ic, emf, &r)) state.SkipWithError("the picture does not play");
  for (auto _ : state) benchmark::DoNotOptimize(PlayEnhMetaFile(ic, emf, &r));
  DeleteDC(ic);
  DeleteEnhMetaFile(emf);
}
BENCHMARK(BM_PlayMetafile10000RecordsWithoutPixels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

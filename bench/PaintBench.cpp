// A picture box painting its surface into the window's buffer, as each repaint of the converter's
// picture does: the box holds the 4000 x 3000 photo picture and paints the part a window shows
// (the converter's viewport, 419 x 201, and a whole 1920 x 1080 screen) into a buffer of the
// format X11's backing store has ("RGB32") and of the one a Wayland window's has
// ("ARGB32_Premultiplied"). Times are wall-clock: Qt spreads a large paint over threads of its
// own. Rates are megapixels painted per second ("MP/s").

#include <benchmark/benchmark.h>

#include <QImage>
#include <QRegion>

#include "PhotoPicture.h"
#include "platform/qt/PictureBoxWidget.h"

namespace {

using namespace tess;

void Paint(benchmark::State& state, QImage::Format format) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    qt::PictureBoxWidget box;
    box.box().setPicture(bench::photoPicture());
    box.resize(box.sizeHint());
    QImage buffer(width, height, format);
    const QRegion shown(0, 0, width, height);
    for (auto _ : state) {
        box.render(&buffer, QPoint(), shown, QWidget::RenderFlags());
        benchmark::DoNotOptimize(buffer.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(
        width * static_cast<double>(height) / 1e6 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(Paint, RGB32, QImage::Format_RGB32)
    ->Name("Paint/PictureBox/RGB32")
    ->Args({419, 201})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Paint, ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied)
    ->Name("Paint/PictureBox/ARGB32_Premultiplied")
    ->Args({419, 201})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

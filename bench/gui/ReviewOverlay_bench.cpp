// The analysis over an image window: a 4000 x 3000 smear with 2,000
// measured objects shown over the picture with its cell list, both drawn
// once on screen (offscreen platform), against the peer, the same boxes and
// numbers painted into a copy of the picture as a static overlay file is.
// The desktop's draw should stay under 100 ms.
#include "analysis/CellReviewWindow.h"
#include "analysis/ImageAnalysis.h"
#include "app/windows/Image.h"
#include "platform/PictureImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTableView>

#include <memory>

namespace {

using namespace valto;

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr int Objects = 2000;

Picture Smear()
{
    Picture picture(Width, Height);
    for (int y = 0; y < Height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < Width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(180 + (x * 7 + y) % 60);
            row[3 * x + 1] = static_cast<std::uint8_t>(150 + (x + y * 3) % 80);
            row[3 * x + 2] = static_cast<std::uint8_t>(200 + (x ^ y) % 50);
        }
    }
    return picture;
}

// 2,000 cells on a grid of 50 x 40 boxes of about 60 pixels, in label
// order, with every outcome and shape among them.
std::shared_ptr<const ImageAnalysisResult> Analysis()
{
    auto result = std::make_shared<ImageAnalysisResult>();
    result->magnification = 1000;
    for (int i = 0; i < Objects; ++i) {
        RedCell cell;
        cell.label = i;
        const int x = (i % 50) * 80 + 10;
        const int y = (i / 50) * 75 + 8;
        cell.box = {x, x + 55 + i % 7, y, y + 50 + i % 11};
        cell.area = 2500 + i % 900;
        cell.scaledArea = cell.area * 4;
        cell.outcome = static_cast<CellOutcome>(i % 9 < 5 ? 0 : i % 5);
        if (cell.outcome == CellOutcome::Accepted) {
            cell.shape = 1 + i % 3;
            cell.size = SizeClassOf(cell.scaledArea);
            cell.holeRatio = static_cast<float>(i % 100) / 300;
            cell.haemoglobin = HaemoglobinClassOf(cell.holeRatio);
        }
        result->cells.push_back(cell);
    }
    return result;
}

void BM_ReviewOverlayAndList(benchmark::State& state)
{
    TChild window;
    window.SetPicture(Smear());
    // A window as large as a 1366 x 768 screen's client area leaves.
    window.Image()->setFixedSize(1300, 975);
    window.resize(1310, 1000);
    window.show();
    window.Image()->FitToWindow();
    const auto analysis = Analysis();
    for (auto _ : state) {
        window.ShowAnalysis(analysis);
        window.RevisarCelulasExecute();
        benchmark::DoNotOptimize(window.Image()->grab());
        benchmark::DoNotOptimize(window.ReviewWindow()->CellList()->grab());
    }
}
BENCHMARK(BM_ReviewOverlayAndList)->Unit(benchmark::kMillisecond);

void BM_ReviewOverlayPeer(benchmark::State& state)
{
    const QImage smear = ToQImage(Smear());
    const auto analysis = Analysis();
    for (auto _ : state) {
        QImage copy = smear.copy();
        QPainter painter(&copy);
        for (const RedCell& cell : analysis->cells) {
            const ObjectBox& box = cell.box;
            painter.setPen(QPen(QColor(0x009E73), 2));
            painter.drawRect(box.minX - 1, box.minY - 1, box.maxX - box.minX + 2, box.maxY - box.minY + 2);
            painter.drawText(box.minX, box.minY - 2, QString::number(cell.label + 1));
        }
        painter.end();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ReviewOverlayPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

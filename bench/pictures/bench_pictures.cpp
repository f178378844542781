// The picture viewer on a 24-megapixel JPEG, against references measured in
// the same run:
//   1. click to picture shown at the default view size (640 x 480): our
//      header read, reduced decode and paint, against vipsthumbnail making a
//      picture of the same size (target: at most 2x);
//   2. the full picture ready for 100 % zoom, against a plain QImageReader
//      decode of the same file (target: within 1.2x);
//   3. an effect preview on the dialog's reduced copy, the slowest filter
//      (target: under 100 ms, so the dialog stays interactive).
//
//   bench_pictures            5 runs of each
//   bench_pictures --runs 9   more runs
#include "pictures/ColourFilters.h"
#include "pictures/EffectFilters.h"
#include "pictures/PictureLoader.h"
#include "pictures/ui/FilterPages.h"
#include "pictures/ui/IView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Median, fastest and slowest of one measurement, in milliseconds.
struct Figure {
    double median = 0, low = 0, high = 0;
};

// Takes the list by value, so sorting leaves the caller's list alone; index size / 2 is the upper
// middle for an even count (the third of four). The list must not be empty.
Figure figure(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return { v.at(v.size() / 2), v.first(), v.last() };
}

template<typename F> Figure timed(int runs, F &&work)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
    }
    return figure(ms);
}

void print(const char *what, const Figure &f)
{
    std::printf("  %-44s median %8.1f ms  (%.1f .. %.1f)\n", what, f.median, f.low, f.high);
}

// A gradient overlaid with 400 outlined ellipses of changing hue and size (40 to 239 by 30 to
// 179), centres taken modulo width and height so they stay inside the picture, which gives the
// JPEG encoder edges and colour changes rather than one smooth surface.
QImage photoLike(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 80, 160));
    g.setColorAt(0.5, QColor(220, 200, 120));
    g.setColorAt(1, QColor(40, 120, 40));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 400; ++i) {
        p.setPen(QColor::fromHsv((i * 37) % 360, 200, 200));
        p.drawEllipse(QPoint((i * 7919) % w, (i * 104729) % h), 40 + i % 200, 30 + i % 150);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({ "runs", "runs of each measurement", "n", "5" });
    options.addHelpOption();
    options.process(app);
    // At least 3 runs; a value that is not a number gives 0 and so 3.
    const int runs = std::max(3, options.value("runs").toInt());
    const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
    if (vips.isEmpty()) {
        std::printf("vipsthumbnail not found (Debian package libvips-tools)\n");
        // Exit 2 when the reference tool is missing, apart from 1 when the test picture cannot be
        // saved.
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("photo.jpg");
    const QSize viewSize(640, 480);
    std::printf("making a 6000 x 4000 JPEG ...\n");
    if (!photoLike(6000, 4000).save(file, "JPG", 90))
        return 1;

    IView view;
    view.resize(viewSize);
    view.show();
    std::printf("1. click to picture shown at %d x %d\n", viewSize.width(), viewSize.height());
    // Each run reads the header, decodes reduced to the view size and grabs the view to force a
    // paint; the header is only read for its time.
    const Figure shown = timed(runs, [&] {
        const PictureLoader::Header h = PictureLoader::readHeader(file);
        const PictureLoader::Result r = PictureLoader::load(file, viewSize);
        view.setImage(r.image, true, r.fullSize);
        view.grab();
        Q_UNUSED(h);
    });
    const Figure thumb = timed(runs, [&] {
        // execute blocks until the process exits, so the reference includes starting the process
        // and writing its file.
        QProcess::execute(vips,
            { file, "--size", QStringLiteral("%1x%2").arg(viewSize.width()).arg(viewSize.height()),
                "-o", dir.filePath("thumb.jpg") });
    });
    print("ours (header, reduced decode, paint)", shown);
    print("vipsthumbnail (process, decode, write)", thumb);

    std::printf("2. full picture ready for 100 %%\n");
    const Figure full = timed(runs, [&] { PictureLoader::load(file); });
    const Figure plain = timed(runs, [&] {
        QImageReader reader(file);
        reader.read();
    });
    print("ours (checks, decode with orientation)", full);
    print("plain QImageReader decode", plain);

    std::printf("3. effect preview on the dialog's reduced copy (280 x 210)\n");
    const QImage reduced
        = PictureLoader::load(file, QSize(280, 210)).image.convertToFormat(QImage::Format_RGB32);
    double slowest = 0;
    const std::atomic_bool keep { false };
    for (const QList<FilterPage> &pages : { FilterPages::effects(), FilterPages::colours() }) {
        for (const FilterPage &page : pages) {
            QList<int> values;
            for (const FilterPage::Param &p : page.params)
                values << p.value;
            auto filter = page.make(values);
            // The filter is scaled by the preview's share of the full width, 280 / 6000, about
            // 0.047.
            filter->scaleFor(280.0 / 6000.0);
            const Figure f = timed(runs, [&] { filter->apply(reduced, {}, keep); });
            print(qPrintable(page.name), f);
            slowest = std::max(slowest, f.median);
        }
    }

    const double r1 = shown.median / thumb.median;
    const double r2 = full.median / plain.median;
    // The spread pairs our fastest with the reference's slowest for the lowest ratio and our
    // slowest with its fastest for the highest.
    std::printf("ratios: shown/vipsthumbnail %.2f (spread %.2f .. %.2f), full/plain %.2f, "
                "slowest preview %.1f ms\n",
        r1, shown.low / thumb.high, shown.high / thumb.low, r2, slowest);
    const bool met = r1 <= 2.0 && r2 <= 1.2 && slowest < 100.0;
    std::printf("picture viewer (shown <= 2x vipsthumbnail, full <= 1.2x decode, preview < 100 "
                "ms): %s\n",
        met ? "met" : "missed");
    // The result is only printed: the exit code is 0 whether the targets were met or missed.
    return 0;
}

// Import speed against vipsthumbnail, cp and gst-launch-1.0 (see README.md).
#include "TestProgramFolder.h"
#include "capture/engine/CaptureEngine.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "transfer/ImportRow.h"
#include "transfer/PictureImportRun.h"
#include "transfer/VideoImportRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    QList<double> values;
    double median() const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    QString spread() const
    {
        if (values.isEmpty())
            return QStringLiteral("-");
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        return QStringLiteral("%1..%2").arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2);
    }
};

bool run(const QString &program, const QStringList &args, int timeoutMs = 3600000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
}

double cpuSeconds(int who)
{
    rusage u {};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void makePhotos(const QString &folder, int count)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 400; ++i)
        p.fillRect(int(rng->bounded(4000)), int(rng->bounded(3000)), 300, 200,
            QColor::fromRgb(rng->generate()));
    p.end();
    image.save(folder + QStringLiteral("photo0.jpg"), "JPG", 90);
    for (int i = 1; i < count; ++i)
        QFile::copy(
            folder + QStringLiteral("photo0.jpg"), folder + QStringLiteral("photo%1.jpg").arg(i));
}

template<class Run> bool wait(Run *r)
{
    QEventLoop loop;
    QObject::connect(r, &Run::finished, &loop, &QEventLoop::quit);
    if (r->isRunning())
        loop.exec();
    return true;
}

struct Bench {
    TestProgramFolder program;
    Catalogue catalogue;
    QTemporaryDir work;
    int runs = 3;

    bool open()
    {
        return catalogue
            .open(program.filePath(QStringLiteral("Data/")), DatabasePassword::builtIn())
            .isEmpty();
    }

    // Files per second of our import and of vipsthumbnail.
    std::pair<double, double> pictures(
        const QList<ImportRow> &rows, const QStringList &files, int n)
    {
        const QString out
            = work.filePath(QStringLiteral("pics%1/").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(out + QStringLiteral("thumbs"));
        PictureImportRun importRun(catalogue.KT_ILIB());
        PictureImportJob::Options o;
        QElapsedTimer t;
        t.start();
        importRun.start(rows, o, out);
        wait(&importRun);
        const double ours = n / (t.nsecsElapsed() / 1e9);
        // Two vipsthumbnail processes, each on half of the files.
        t.restart();
        const int half = int(files.size() / 2);
        auto part = [&](const QStringList &some) {
            return run(QStringLiteral("vipsthumbnail"),
                QStringList { QStringLiteral("-s"), QStringLiteral("83x62!"), QStringLiteral("-o"),
                    out + QStringLiteral("thumbs/%s_t.jpg") }
                    + some);
        };
        QFuture<bool> a = QtConcurrent::run(part, files.mid(0, half));
        const bool b = part(files.mid(half));
        const double vips = (a.result() && b) ? n / (t.nsecsElapsed() / 1e9) : 0;
        QDir(out).removeRecursively();
        return { ours, vips };
    }

    std::pair<double, double> video(CaptureEngine &engine, const ImportRow &row)
    {
        const QString out
            = work.filePath(QStringLiteral("vid%1/").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(out);
        const double mb = QFileInfo(row.fullName).size() / 1e6;
        VideoImportRun importRun(engine, catalogue.KT_VLIB());
        QElapsedTimer t;
        t.start();
        importRun.start({ row }, {}, out);
        wait(&importRun);
        const double ours = mb / (t.nsecsElapsed() / 1e9);
        t.restart();
        const bool ok = run(QStringLiteral("cp"), { row.fullName, out + QStringLiteral("cp.avi") });
        const double cp = ok ? mb / (t.nsecsElapsed() / 1e9) : 0;
        QDir(out).removeRecursively();
        return { ours, cp };
    }

    std::pair<double, double> recompress(CaptureEngine &engine, const QString &source)
    {
        const QString out
            = work.filePath(QStringLiteral("rec%1/").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(out);
        engine.SetVideoCodecIndex(0);
        engine.SetAudioCodecIndex(0);
        engine.SetVideoCodecQuality(80);
        const double before = cpuSeconds(RUSAGE_SELF);
        QEventLoop loop;
        QObject::connect(&engine, &CaptureEngine::OnRecompressCompleted, &loop, &QEventLoop::quit);
        if (engine.Recompress(source, out + QStringLiteral("ours.avi")))
            loop.exec();
        const double ours = cpuSeconds(RUSAGE_SELF) - before;
        const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
        run(QStringLiteral("gst-launch-1.0"),
            { QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + source,
                QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("!"),
                QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("jpegenc"),
                QStringLiteral("quality=80"), QStringLiteral("!"), QStringLiteral("avimux"),
                QStringLiteral("!"), QStringLiteral("filesink"),
                QStringLiteral("location=") + out + QStringLiteral("ref.avi") });
        const double ref = cpuSeconds(RUSAGE_CHILDREN) - childBefore;
        QDir(out).removeRecursively();
        return { ours, ref };
    }
};

void line(const char *what, const Figures &ratio, double target, bool atLeast, bool *all)
{
    const double m = ratio.median();
    const bool met = atLeast ? m >= target : m <= target;
    *all = *all && met;
    std::printf("%-34s ratio median %.2f (spread %s), target %s %.1f: %s\n", what, m,
        qPrintable(ratio.spread()), atLeast ? ">=" : "<=", target, met ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("FW_PROGRAM_TEMPLATE", FW_PROGRAM_DIR);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool full = args.contains(QStringLiteral("--full"));
    const int photos = full ? 300 : 40;
    const qint64 videoBytes = (full ? 1024LL : 256LL) << 20;
    Bench bench;
    const int at = int(args.indexOf(QStringLiteral("--runs")));
    if (at > 0 && at + 1 < args.size())
        bench.runs = std::max(1, args.at(at + 1).toInt());
    if (!bench.open()) {
        std::printf("the catalogue cannot be opened\n");
        return 1;
    }
    std::printf("machine: %d cores; other work on it makes every figure noisy\n",
        QThread::idealThreadCount());

    const QString photoFolder = bench.work.filePath(QStringLiteral("photos/"));
    QDir().mkpath(photoFolder);
    makePhotos(photoFolder, photos);
    QList<ImportRow> rows;
    QStringList files;
    for (int i = 0; i < photos; ++i) {
        files << photoFolder + QStringLiteral("photo%1.jpg").arg(i);
        rows << ImportRow::fromFile(QFileInfo(files.last()));
    }

    const QString clip = bench.work.filePath(QStringLiteral("clip.avi"));
    const QString big = bench.work.filePath(QStringLiteral("big.avi"));
    if (!run(QStringLiteral("gst-launch-1.0"),
            { QStringLiteral("-q"), QStringLiteral("videotestsrc"),
                QStringLiteral("num-buffers=300"), QStringLiteral("!"),
                QStringLiteral("video/x-raw,width=640,height=480,framerate=25/1"),
                QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
                QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
                QStringLiteral("location=") + clip })) {
        std::printf("gst-launch-1.0 cannot make the test clip\n");
        return 1;
    }
    // The large video: the clip followed by filler up to the size wanted.
    QFile::copy(clip, big);
    {
        QFile f(big);
        f.open(QIODevice::Append);
        QByteArray chunk(1 << 20, '\0');
        for (auto &b : chunk)
            b = char(QRandomGenerator::global()->bounded(256));
        while (f.size() < videoBytes)
            f.write(chunk);
    }

    CaptureEngine engine;
    Figures pictureRatio, videoRatio, cpuRatio;
    for (int r = 0; r < bench.runs; ++r) {
        const auto [ours, vips] = bench.pictures(rows, files, photos);
        std::printf("pictures run %d: ours %.1f/s, vipsthumbnail %.1f/s\n", r + 1, ours, vips);
        if (vips > 0)
            pictureRatio.values << ours / vips;
        const auto [oursMb, cpMb] = bench.video(engine, ImportRow::fromFile(QFileInfo(big)));
        std::printf("video run %d: ours %.0f MB/s, cp %.0f MB/s\n", r + 1, oursMb, cpMb);
        if (cpMb > 0)
            videoRatio.values << oursMb / cpMb;
        const auto [oursCpu, refCpu] = bench.recompress(engine, clip);
        std::printf(
            "recompress run %d: ours %.2f s CPU, gst-launch %.2f s CPU\n", r + 1, oursCpu, refCpu);
        if (refCpu > 0)
            cpuRatio.values << oursCpu / refCpu;
    }
    bool all = true;
    line("picture import / vipsthumbnail", pictureRatio, 0.5, true, &all);
    line("video import / cp", videoRatio, 0.8, true, &all);
    line("recompression CPU / gst-launch", cpuRatio, 1.2, false, &all);
    std::printf("import and export speed targets: %s\n", all ? "met" : "missed");
    return 0;
}

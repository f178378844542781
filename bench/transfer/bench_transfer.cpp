// Import speed against vipsthumbnail, cp and gst-launch-1.0 (see README.md).
#include "TestProgramFolder.h"
#include "capture/engine/CaptureEngine.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/FileTransfer.h"
#include "transfer/ImportRecords.h"
#include "transfer/ImportRow.h"
#include "transfer/PictureImportRun.h"
#include "transfer/VideoImportRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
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

// Bytes this process has read so far (through read(2) and its kin).
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : io.readAll().split('\n'))
        if (l.startsWith("rchar:"))
            return l.mid(6).trimmed().toLongLong();
    return 0;
}

// Writes everything the system holds back to the disk (not timed), so each
// timed copy starts with no write-back of an earlier one under way.
void flushDisk()
{
    run(QStringLiteral("sync"), {});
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

    // Megabytes per second of our import and of cp, each done twice in the
    // order ours, cp, cp, ours. Neither forces the copy onto the disk; each
    // starts with the source in the page cache, no write-back of an earlier
    // copy under way, and the earlier copies deleted: on this machine a copy
    // that needs page-cache memory not used for a while (the fourth 1 GB
    // copy kept in a row) runs up to ten times slower, whoever makes it.
    std::pair<double, double> video(CaptureEngine &engine, const ImportRow &row)
    {
        const QString out
            = work.filePath(QStringLiteral("vid%1/").arg(QRandomGenerator::global()->generate()));
        const qint64 bytes = QFileInfo(row.fullName).size();
        QList<double> oursSeconds;
        QList<double> cpSeconds;
        bool ok = true;
        // The copy must be whole, then it goes with its folder (not timed).
        auto check = [&] {
            QDirIterator files(out, QDir::Files, QDirIterator::Subdirectories);
            ok = files.hasNext() && QFileInfo(files.next()).size() == bytes && ok;
            QDir(out).removeRecursively();
        };
        auto importing = [&] {
            VideoImportRun importRun(engine, catalogue.KT_VLIB());
            QDir().mkpath(out);
            flushDisk();
            QElapsedTimer t;
            t.start();
            importRun.start({ row }, {}, out);
            wait(&importRun);
            oursSeconds << t.nsecsElapsed() / 1e9;
            check();
        };
        auto copying = [&] {
            QDir().mkpath(out);
            flushDisk();
            QElapsedTimer t;
            t.start();
            ok = run(QStringLiteral("cp"), { row.fullName, out + QStringLiteral("cp.avi") }) && ok;
            cpSeconds << t.nsecsElapsed() / 1e9;
            check();
        };
        // Not counted: the first copy after other work meets memory that
        // the later ones find recycled (see README.md).
        copying();
        cpSeconds.clear();
        importing();
        copying();
        copying();
        importing();
        std::printf("video copies: ours %.2f + %.2f s, cp %.2f + %.2f s\n", oursSeconds.at(0),
            oursSeconds.at(1), cpSeconds.at(0), cpSeconds.at(1));
        if (!ok)
            return { 0, 0 };
        const double ours = oursSeconds.at(0) + oursSeconds.at(1);
        const double cp = cpSeconds.at(0) + cpSeconds.at(1);
        return { 2 * bytes / 1e6 / ours, 2 * bytes / 1e6 / cp };
    }

    // The steps of one video import taken one by one: the copy, the
    // engine's look at the source (what it costs and how much it reads) and
    // the record's commit to the catalogue right after the copy.
    void videoSteps(CaptureEngine &engine, const QString &file)
    {
        const QString out = work.filePath(QStringLiteral("steps/"));
        QDir().mkpath(out);
        flushDisk();
        QElapsedTimer t;
        t.start();
        QString error;
        FileTransfer::copy(file, out + QStringLiteral("copy.avi"), &error, {}, nullptr,
            FileTransfer::Durability::Cached);
        const double copyMs = t.nsecsElapsed() / 1e6;
        ImportRecords::Video record;
        record.file = out + QStringLiteral("copy.avi");
        t.restart();
        ImportRecords::appendVideo(catalogue.KT_VLIB(), ImportRow::fromFile(QFileInfo(file)),
            record, QDateTime::currentDateTime());
        const double recordMs = t.nsecsElapsed() / 1e6;
        QList<double> ms;
        const qint64 readBefore = bytesRead();
        auto step = [&](auto &&f) {
            t.restart();
            f();
            ms << t.nsecsElapsed() / 1e6;
        };
        int length = 0, width = 0, height = 0;
        QImage frame;
        engine.PlayerSetMute(true);
        step([&] { engine.PlayerOpen(file); });
        step([&] { length = engine.PlayerGetLenMS(); });
        step([&] { engine.PlayerSetPos(3000); });
        step([&] {
            engine.PlayerGetVideoSize(width, height);
            frame = engine.CurrentFrame();
        });
        step([&] { engine.PlayerClose(); });
        const double readMb = (bytesRead() - readBefore) / 1e6;
        std::printf("video import steps (%.0f MB file): copy %.0f ms, record %.0f ms; probe: open "
                    "%.0f ms, length "
                    "%.0f ms, seek %.0f ms, frame %.0f ms, close %.0f ms, read %.1f MB "
                    "(length %d ms, %dx%d, frame %s)\n",
            QFileInfo(file).size() / 1e6, copyMs, recordMs, ms[0], ms[1], ms[2], ms[3], ms[4],
            readMb, length, width, height, frame.isNull() ? "missing" : "taken");
        QDir(out).removeRecursively();
    }

    // CPU seconds of one gst-launch-1.0 process that starts GStreamer and
    // runs an empty pipeline: what the reference pays before transcoding.
    double launchCpu()
    {
        Figures cpu;
        for (int i = 0; i < 3; ++i) {
            const double before = cpuSeconds(RUSAGE_CHILDREN);
            run(QStringLiteral("gst-launch-1.0"),
                { QStringLiteral("-q"), QStringLiteral("fakesrc"), QStringLiteral("num-buffers=1"),
                    QStringLiteral("!"), QStringLiteral("fakesink") });
            cpu.values << cpuSeconds(RUSAGE_CHILDREN) - before;
        }
        return cpu.median();
    }

    // CPU seconds of our recompression and of the same transcode (decoder,
    // colour conversion to I420, Motion JPEG at quality 80, AVI) by
    // gst-launch-1.0, less its start-up: ours runs in a program that has
    // GStreamer loaded. Sizes of both outputs, to show they are alike.
    struct Recompression {
        double ours = 0;
        double reference = 0;
        qint64 oursBytes = 0;
        qint64 referenceBytes = 0;
    };
    Recompression recompress(
        CaptureEngine &engine, const QString &source, double startup, bool referenceFirst)
    {
        const QString out
            = work.filePath(QStringLiteral("rec%1/").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(out);
        engine.SetVideoCodecIndex(0);
        engine.SetAudioCodecIndex(0);
        engine.SetVideoCodecQuality(80);
        flushDisk(); // the video copies' write-back would compete for the CPU
        Recompression r;
        auto ours = [&] {
            const double before = cpuSeconds(RUSAGE_SELF);
            QEventLoop loop;
            QObject::connect(
                &engine, &CaptureEngine::OnRecompressCompleted, &loop, &QEventLoop::quit);
            if (engine.Recompress(source, out + QStringLiteral("ours.avi")))
                loop.exec();
            r.ours = cpuSeconds(RUSAGE_SELF) - before;
        };
        auto reference = [&] {
            const double before = cpuSeconds(RUSAGE_CHILDREN);
            run(QStringLiteral("gst-launch-1.0"),
                { QStringLiteral("-q"), QStringLiteral("filesrc"),
                    QStringLiteral("location=") + source, QStringLiteral("!"),
                    QStringLiteral("decodebin"), QStringLiteral("!"),
                    QStringLiteral("videoconvert"), QStringLiteral("!"),
                    QStringLiteral("video/x-raw,format=I420"), QStringLiteral("!"),
                    QStringLiteral("jpegenc"), QStringLiteral("quality=80"), QStringLiteral("!"),
                    QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
                    QStringLiteral("location=") + out + QStringLiteral("ref.avi") });
            r.reference = cpuSeconds(RUSAGE_CHILDREN) - before - startup;
        };
        // Alternating which goes first, so that neither always meets the
        // other users' load at the same moment.
        if (referenceFirst) {
            reference();
            ours();
        } else {
            ours();
            reference();
        }
        r.oursBytes = QFileInfo(out + QStringLiteral("ours.avi")).size();
        r.referenceBytes = QFileInfo(out + QStringLiteral("ref.avi")).size();
        QDir(out).removeRecursively();
        return r;
    }
};

struct Target {
    const char *name;
    Figures ratio;
    double limit;
    bool atLeast;
    bool measured = true;
    bool met() const
    {
        const double m = ratio.median();
        return !ratio.values.isEmpty() && (atLeast ? m >= limit : m <= limit);
    }
    QString text() const
    {
        if (!measured)
            return QStringLiteral("%1 not measured").arg(QLatin1String(name));
        return QStringLiteral("%1 %2 (spread %3, target %4 %5) %6")
            .arg(QLatin1String(name))
            .arg(ratio.median(), 0, 'f', 2)
            .arg(ratio.spread())
            .arg(QLatin1String(atLeast ? ">=" : "<="))
            .arg(limit, 0, 'f', 1)
            .arg(QLatin1String(met() ? "met" : "missed"));
    }
};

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
    // --only pictures|video|recompression: one comparison alone.
    const int onlyAt = int(args.indexOf(QStringLiteral("--only")));
    const QString only = onlyAt > 0 && onlyAt + 1 < args.size() ? args.at(onlyAt + 1) : QString();
    auto measuring
        = [&](const char *what) { return only.isEmpty() || only == QLatin1String(what); };
    if (!bench.open()) {
        std::printf("the catalogue cannot be opened\n");
        return 1;
    }
    std::printf("machine: %d cores; other work on it makes every figure noisy\n",
        QThread::idealThreadCount());

    const QString photoFolder = bench.work.filePath(QStringLiteral("photos/"));
    QDir().mkpath(photoFolder);
    if (measuring("pictures"))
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
                QStringLiteral("num-buffers=%1").arg(full ? 750 : 300), QStringLiteral("!"),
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
    if (measuring("video"))
        bench.videoSteps(engine, big);
    // One recompression before the runs, so that ours does not pay for
    // loading the plugins that the reference's start-up pays for.
    double startup = 0;
    if (measuring("recompression")) {
        startup = bench.launchCpu();
        bench.recompress(engine, clip, startup, false);
        std::printf(
            "gst-launch-1.0 start-up: %.3f s CPU, taken off each reference figure\n", startup);
    }
    Target pictures { "picture import/vipsthumbnail", {}, 0.5, true };
    Target video { "video import (copy)/cp", {}, 0.8, true };
    Target cpu { "recompression CPU/gst-launch", {}, 1.2, false };
    for (int r = 0; r < bench.runs; ++r) {
        if (measuring("pictures")) {
            const auto [ours, vips] = bench.pictures(rows, files, photos);
            std::printf("pictures run %d: ours %.1f/s, vipsthumbnail %.1f/s\n", r + 1, ours, vips);
            if (vips > 0)
                pictures.ratio.values << ours / vips;
        }
        if (measuring("video")) {
            const auto [oursMb, cpMb] = bench.video(engine, ImportRow::fromFile(QFileInfo(big)));
            std::printf("video run %d: ours %.0f MB/s, cp %.0f MB/s (neither syncs)\n", r + 1,
                oursMb, cpMb);
            if (cpMb <= 0)
                std::printf("video run %d: a copy is missing or incomplete\n", r + 1);
            else
                video.ratio.values << oursMb / cpMb;
        }
        // Three pairs a run: a transcode is short, and the CPU time of two
        // processes on a shared machine varies more than the work does.
        for (int pair = 0; pair < (measuring("recompression") ? 3 : 0); ++pair) {
            const auto rec = bench.recompress(engine, clip, startup, pair % 2 == 1);
            std::printf("recompress run %d.%d: ours %.2f s CPU, gst-launch %.2f s CPU; output "
                        "%.2f MB, reference %.2f MB\n",
                r + 1, pair + 1, rec.ours, rec.reference, rec.oursBytes / 1e6,
                rec.referenceBytes / 1e6);
            if (rec.reference > 0 && rec.oursBytes > 0 && rec.referenceBytes > 0)
                cpu.ratio.values << rec.ours / rec.reference;
        }
    }
    pictures.measured = measuring("pictures");
    video.measured = measuring("video");
    cpu.measured = measuring("recompression");
    const bool all = (pictures.met() || !pictures.measured) && (video.met() || !video.measured)
        && (cpu.met() || !cpu.measured);
    std::printf("import speed: %s; %s; %s: %s\n", qPrintable(pictures.text()),
        qPrintable(video.text()), qPrintable(cpu.text()), all ? "met" : "missed");
    return 0;
}

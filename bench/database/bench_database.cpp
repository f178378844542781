// Catalogue speed against raw SQL on the same file, in the same run.
//
//   bench_database            small catalogue (20,000 videos, 20,000 pictures)
//   bench_database --full     100,000 videos and 100,000 pictures
//   bench_database --videos N --pictures N --reps N --keep DIR
//
// Each operation runs alternately through our layer and as the raw SQL doing
// the same work on a second connection to the same file; the median of the
// repetitions is printed with the ratio ours/raw (target: at most 2).

#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/CatalogueSchema.h"
#include "database/TextForms.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

const char *const kViewCategory = " GENERAL";

// A raw connection with no layer of ours in between.
class Raw {
public:
    Raw(const QString &file, const QString &password)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = password.toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        exec("SELECT count(*) FROM sqlite_master");
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    ~Raw() { sqlite3_close_v2(m_db); }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Runs a query and collects the first column as integers.
    std::vector<sqlite3_int64> ids(
        const char *sql, const QList<QByteArray> &texts = {}, int lengthParam = 0)
    {
        std::vector<sqlite3_int64> out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        int p = 1;
        if (lengthParam)
            sqlite3_bind_int(st, p++, lengthParam);
        for (const QByteArray &t : texts)
            sqlite3_bind_text(st, p++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    void update(const char *sql, const QByteArray &text)
    {
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (!text.isNull())
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        exec("COMMIT");
    }

private:
    sqlite3 *m_db = nullptr;
};

QList<QByteArray> makeThumbnails(int count)
{
    QList<QByteArray> out;
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        QImage img(83, 62, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 360 / count, 160, 200));
        QPainter p(&img);
        for (int k = 0; k < 40; ++k)
            p.fillRect(rng->bounded(83), rng->bounded(62), 8, 6, QColor::fromRgb(rng->generate()));
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", 85);
        out << jpeg;
    }
    return out;
}

QString categoryOf(int i, int total, int viewSize)
{
    const int step = qMax(1, total / viewSize);
    if (i % step == 0 && i / step < viewSize)
        return QString::fromLatin1(kViewCategory);
    return QStringLiteral("Trips->City %1->Day %2").arg(i % 40).arg(i % 7);
}

void fill(const QString &file, int videos, int pictures, int viewSize)
{
    const QList<QByteArray> thumbs = makeThumbnails(64);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = DatabasePassword::builtIn().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto insert = [&](const char *sql, int count, const char *prefix) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (int i = 0; i < count; ++i) {
            const QByteArray id = QByteArray(prefix) + QByteArray::number(i);
            const QByteArray cat = categoryOf(i, count, viewSize).toUtf8();
            const QByteArray path = "/home/user/Media/06_05_2008/" + id + ".dat";
            const QByteArray &thumb = thumbs.at(i % thumbs.size());
            sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, cat.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, path.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 4, thumb.constData(), int(thumb.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 5, i % 3 == 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    insert("INSERT INTO V_Lib (ID, Cat, File, MinFrame, Status1, Status, Length, Date, Time, "
           "Descp, Vx, Vy, Size) VALUES (?, ?, ?, ?, ?, 0, '00:01:00', '2008-06-05', "
           "'14:21:10', 'Captured Video File', 640, 480, '1,500Kb')",
        videos, "CAP");
    insert("INSERT INTO I_Lib (ID, Cat, File, Thumbnail, Status1, Status, Name, Size, Ix, Iy, "
           "Date, Time, Descp) VALUES (?, ?, ?, ?, ?, 0, 'x.jpg', '120Kb', 640, 480, "
           "'2008-06-05', '14:21:10', 'Captured Picture')",
        pictures, "P");
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Row {
    QString name;
    double ours;
    double raw;
};

void print(const QList<Row> &rows)
{
    std::printf("\n%-40s %12s %12s %8s\n", "operation", "ours (ms)", "raw (ms)", "ratio");
    for (const Row &r : rows)
        std::printf("%-40s %12.2f %12.2f %8.2f%s\n", qPrintable(r.name), r.ours, r.raw,
            r.raw > 0 ? r.ours / r.raw : 0.0,
            r.raw > 0 && r.ours / r.raw > 2.0 ? "  (over 2x)" : "");
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : Catalogue::databaseFileNames()) {
        QFile::remove(to + "/" + name);
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    }
    return true;
}

// The page cursors' views as the program opens them.
void openRawViews(Raw &raw)
{
    raw.ids("SELECT rowid FROM \"V_Lib\" WHERE \"Cat\" = ? ORDER BY rowid", { " INBOX" });
    raw.ids("SELECT rowid FROM \"V_Favorites\" WHERE 1 ORDER BY rowid");
    raw.ids("SELECT rowid FROM \"I_Lib\" WHERE \"Cat\" = ? ORDER BY rowid", { " INBOX" });
    raw.ids("SELECT rowid FROM \"Schedule\" WHERE 1 ORDER BY \"aDate\",\"aTime\",rowid");
    raw.ids("SELECT rowid FROM \"Schedule\" WHERE 1 ORDER BY rowid");
}

void rawUpgrade(Raw &raw)
{
    for (const char *t : { "V_Lib", "I_Lib", "V_Favorites", "Schedule" })
        raw.ids(QByteArray("PRAGMA table_info(\"") + t + "\")");
    raw.exec("BEGIN IMMEDIATE");
    for (const char *t : { "V_Lib", "I_Lib" })
        for (const char *f :
            { "DRIVE VARCHAR(3)", "DRIVETYPE INTEGER", "VOL VARCHAR(255)", "DISCSN VARCHAR(255)" })
            raw.exec(QByteArray("ALTER TABLE \"") + t + "\" ADD COLUMN " + f);
    raw.exec("ALTER TABLE V_Favorites ADD COLUMN DRIVETYPE INTEGER");
    for (const char *f : { "VideoInput", "AudioInput", "Channel" })
        raw.exec(QByteArray("ALTER TABLE Schedule ADD COLUMN ") + f + " INTEGER");
    raw.exec("COMMIT");
    for (const char *t : { "V_Lib", "I_Lib", "V_Favorites", "Schedule" })
        raw.ids(QByteArray("PRAGMA table_info(\"") + t + "\")");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "full", "100,000 videos and 100,000 pictures" });
    parser.addOption({ "videos", "number of videos", "n", "20000" });
    parser.addOption({ "pictures", "number of pictures", "n", "20000" });
    parser.addOption({ "reps", "repetitions per operation", "n", "5" });
    parser.addOption({ "dir", "work folder (default: a temporary one)", "path" });
    parser.process(app);
    const bool full = parser.isSet("full");
    const int videos = full ? 100000 : parser.value("videos").toInt();
    const int pictures = full ? 100000 : parser.value("pictures").toInt();
    const int reps = qMax(1, parser.value("reps").toInt());
    const int viewSize = qMin(10000, videos);
    const QString password = DatabasePassword::builtIn();

    QTemporaryDir temp(parser.isSet("dir") ? parser.value("dir") + "/fwbench-XXXXXX"
                                           : QDir::tempPath() + "/fwbench-XXXXXX");
    const QString pristine = temp.path() + "/pristine";
    const QString ours = temp.path() + "/ours";
    const QString rawDir = temp.path() + "/raw";
    QString error;
    if (!CatalogueSchema::writeShippedFiles(pristine, password, &error)) {
        std::fprintf(stderr, "cannot write catalogue: %s\n", qPrintable(error));
        return 1;
    }
    const QString data = pristine + "/Data";
    std::printf("building %d videos and %d pictures with thumbnails ...\n", videos, pictures);
    std::fflush(stdout);
    QElapsedTimer build;
    build.start();
    fill(data + "/DATA.DAT", videos, pictures, viewSize);
    const qint64 size = QFileInfo(data + "/DATA.DAT").size();
    std::printf("built in %.1f s; DATA.DAT is %s (%.1f MB)\n", build.elapsed() / 1000.0,
        qPrintable(TextForms::bytesText(size)), size / 1e6);

    QList<Row> rows;
    // Opening and upgrading a fresh copy of the shipped-format file.
    {
        std::vector<double> o, r;
        for (int i = 0; i < qMin(reps, 3); ++i) {
            copyFolder(data, ours);
            copyFolder(data, rawDir);
            Catalogue catalogue;
            catalogue.KT_VLIB().setFilter(Filter::equal("Cat", " INBOX"));
            catalogue.KT_ILIB().setFilter(Filter::equal("Cat", " INBOX"));
            o.push_back(timeMs([&] { catalogue.open(ours, password); }));
            r.push_back(timeMs([&] {
                Raw raw(rawDir + "/DATA.DAT", password);
                Raw io(rawDir + "/IO.DAT", password);
                for (const char *t : { "vIMPORT", "iIMPORT", "vEXPORT", "iEXPORT" })
                    io.ids(QByteArray("SELECT 1 FROM sqlite_master WHERE name='") + t + "'");
                rawUpgrade(raw);
                openRawViews(raw);
            }));
        }
        rows << Row { "open + upgrade (DATA.DAT, IO.DAT)", median(o), median(r) };
    }

    // The rest on one file, through both roads.
    Catalogue catalogue;
    if (!catalogue.open(ours, password).isEmpty()) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(catalogue.errorText()));
        return 1;
    }
    Raw raw(ours + "/DATA.DAT", password);
    Cursor &page = catalogue.KT_VLIB();
    const QByteArray prefix = "Trips->City 1";
    const QByteArray exact = kViewCategory;
    const auto measure = [&](const QString &name, const std::function<void()> &mine,
                             const std::function<void()> &theirs) {
        // Cheap operations: many runs, so the median is steady.
        std::vector<double> o, r;
        for (int i = 0; i < reps * 20; ++i) {
            o.push_back(timeMs(mine));
            r.push_back(timeMs(theirs));
        }
        rows << Row { name, median(o), median(r) };
    };
    measure(
        "switch page to a category (exact)",
        [&] {
            page.setFilter(Filter::equal("Cat", QString::fromUtf8(exact)));
            page.setPartialMatch(false);
            page.refresh();
        },
        [&] { raw.ids("SELECT rowid FROM V_Lib WHERE Cat = ? ORDER BY rowid", { exact }); });
    measure(
        "switch page to a category (prefix)",
        [&] {
            page.setFilter(Filter::equal("Cat", QString::fromUtf8(prefix)));
            page.setPartialMatch(true);
            page.refresh();
        },
        [&] {
            QByteArray upper = prefix;
            upper[upper.size() - 1] = char(upper.at(upper.size() - 1) + 1);
            raw.ids("SELECT rowid FROM V_Lib WHERE Cat >= ? AND Cat < ? ORDER BY rowid",
                { prefix, upper });
        });
    page.setFilter(Filter::equal("Cat", QString::fromLatin1(kViewCategory)));
    page.setPartialMatch(false);
    page.refresh();
    const int viewCount = page.recordCount();
    const QByteArray view = kViewCategory;
    // Select-all and deselect-all alternate, so every run changes every item.
    {
        std::vector<double> so, sr, doo, dr;
        const char *viewSql = "SELECT rowid FROM V_Lib WHERE Cat = ? ORDER BY rowid";
        for (int i = 0; i < reps; ++i) {
            so.push_back(timeMs([&] {
                page.setAll("Status", true);
                page.refresh();
            }));
            doo.push_back(timeMs([&] {
                page.setAll("Status", false);
                page.refresh();
            }));
            sr.push_back(timeMs([&] {
                raw.update("UPDATE V_Lib SET Status = 1 WHERE Cat = ? AND Status IS NOT 1", view);
                raw.ids(viewSql, { view });
            }));
            dr.push_back(timeMs([&] {
                raw.update("UPDATE V_Lib SET Status = 0 WHERE Cat = ? AND Status IS NOT 0", view);
                raw.ids(viewSql, { view });
            }));
        }
        rows << Row { QStringLiteral("select all (%1 items)").arg(viewCount), median(so),
            median(sr) };
        rows << Row { QStringLiteral("deselect all (%1 items)").arg(viewCount), median(doo),
            median(dr) };
    }
    // Search-mark reset; a third of the items carry a mark before each run.
    {
        std::vector<double> o, r;
        const auto mark
            = [&] { raw.update("UPDATE V_Lib SET Status1 = 1 WHERE rowid % 3 = 0", QByteArray()); };
        for (int i = 0; i < reps; ++i) {
            mark();
            o.push_back(timeMs([&] {
                Cursor &kt = catalogue.KT();
                kt.close();
                kt.setTableName("V_Lib");
                kt.setFilter(Filter());
                kt.open();
                kt.setAll("Status1", false);
                kt.close();
            }));
            mark();
            r.push_back(timeMs([&] {
                raw.ids("SELECT rowid FROM V_Lib ORDER BY rowid");
                raw.update("UPDATE V_Lib SET Status1 = 0 WHERE Status1 IS NOT 0", QByteArray());
            }));
        }
        rows << Row { "search-mark reset (V_Lib)", median(o), median(r) };
    }
    print(rows);
    std::printf("\nfile: DATA.DAT %s (%.1f MB) for %d videos and %d pictures\n",
        qPrintable(TextForms::bytesText(QFileInfo(ours + "/DATA.DAT").size())),
        QFileInfo(ours + "/DATA.DAT").size() / 1e6, videos, pictures);
    return 0;
}

// Catalogue speed against raw SQL on the same file, in the same run.
//
//   bench_database            small catalogue (20,000 videos, 20,000 pictures)
//   bench_database --full     100,000 videos and 100,000 pictures
//   bench_database --videos N --pictures N --reps N --dir DIR
//   bench_database --full --naive-reps 1   the slow naive reference once
//
// Each operation runs alternately through our layer and as the raw SQL doing
// the same work on a second connection to the same file; the median of the
// repetitions is printed with the ratio ours/raw (target: at most 2).
//
// Bulk changes (ticking every item of a view, search marks, moving a
// category) run on a view of --view items (all of them with --full) three
// ways: through the library layer on our file, as the same UPDATE on a file
// of the earlier layout (pictures inside the records: the naive reference),
// and as the same UPDATE on a table holding only those fields (the floor of
// what the file format can do). Target: under 150 ms each on 100,000 items.

#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/CatalogueSchema.h"
#include "database/TextForms.h"
#include "library/LibraryTable.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// SQLITE_HAS_CODEC is defined before sqlite3.h is included so that the header declares
// sqlite3_key, which every raw connection here calls right after opening the file.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

// The category that categoryOf gives to the items of the bulk-change view. The exact page switch
// selects it, and the move renames it to "Moved" and back again.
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
    // Statements cached by bindRun are finalized before the close, so sqlite3_close_v2 does not
    // have to keep the connection alive for them.
    ~Raw()
    {
        for (sqlite3_stmt *st : std::as_const(m_cached))
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    // Runs one or more statements with no callback, and the result code is dropped.
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Runs a query and collects the first column as integers.
    std::vector<sqlite3_int64> ids(
        const char *sql, const QList<QByteArray> &texts = {}, int lengthParam = 0)
    {
        std::vector<sqlite3_int64> out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        int p = 1;
        // Parameters are numbered in order: a non-zero lengthParam takes ?1 and the texts follow
        // it. For the prefix switch, with no length given, prefix is bound to ?1 and upper to ?2.
        if (lengthParam)
            sqlite3_bind_int(st, p++, lengthParam);
        for (const QByteArray &t : texts)
            sqlite3_bind_text(st, p++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    // Wraps one statement in its own BEGIN IMMEDIATE / COMMIT, so each timing includes the commit.
    // A null text leaves ?1 unbound, which the Status1 reset relies on because that statement has
    // no parameter.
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

    // Prepares each distinct SQL text once and keeps it in m_cached. After each step the statement
    // is reset, so the next key can be bound to the same statement. No transaction is opened here;
    // rawForKeys supplies it.
    void bindRun(const char *sql, qint64 key)
    {
        // operator[] inserts a null pointer for SQL text it has not seen, so the check below
        // prepares exactly once per text.
        sqlite3_stmt *&st = m_cached[QByteArray(sql)];
        if (!st)
            sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, key);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // The target is bound to ?1 and the source to both ?2 (its length decides the cut) and ?3 (the
    // match). From " GENERAL" (8 characters) to "Moved": substr(Cat, 9) is empty, so the category
    // becomes "Moved". The outer substr keeps the result to at most 255 characters.
    void move(const char *sql, const QByteArray &to, const QByteArray &from)
    {
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        exec("COMMIT");
    }

private:
    // The connection owned by this object, closed in the destructor.
    sqlite3 *m_db = nullptr;
    // Statements prepared by bindRun, keyed by their SQL text and finalized in the destructor.
    QHash<QByteArray, sqlite3_stmt *> m_cached;
};

// Builds count small JPEGs at quality 85. Each has a base hue plus 40 randomly placed and coloured
// rectangles, so the images differ from each other and from run to run.
QList<QByteArray> makeThumbnails(int count)
{
    QList<QByteArray> out;
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        QImage img(83, 62, QImage::Format_RGB32);
        // Hues are spread evenly over the circle. With count 64, image 32 gets hue 180.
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

// Every step-th item goes into the view until viewSize items have it; the rest get a Trips path
// from i % 40 and i % 7. With total 20000 and viewSize 10000, step is 2 and items 0, 2, …, 19998
// form the view. With total 100000 and viewSize 100000, step is 1 and every item is in it.
// viewSize must be positive.
QString categoryOf(int i, int total, int viewSize)
{
    const int step = qMax(1, total / viewSize);
    if (i % step == 0 && i / step < viewSize)
        return QString::fromLatin1(kViewCategory);
    return QStringLiteral("Trips->City %1->Day %2").arg(i % 40).arg(i % 7);
}

// Fills an existing file (no create flag) with videos CAP0…, then pictures P0…, all in one
// transaction. Each row cycles through 64 thumbnails, and Status1 is set on every third item.
// Pictures use categoryOf too, so the view category also appears in I_Lib.
void fill(const QString &file, int videos, int pictures, int viewSize)
{
    const QList<QByteArray> thumbs = makeThumbnails(64);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = DatabasePassword::builtIn().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The binds are ?1 id, ?2 category, ?3 path, ?4 thumbnail blob and ?5 Status1. For videos the
    // blob goes into MinFrame, for pictures into Thumbnail.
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

// Takes a copy so the caller's samples stay unsorted. An even count picks the upper middle (4
// samples give index 2), and an empty list gives 0.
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
    // Converts nanoseconds to milliseconds.
    return double(t.nsecsElapsed()) / 1e6;
}

struct Row {
    QString name;
    double ours;
    double raw;
};

// Prints ours/raw and flags any ratio over 2. A raw time of 0 prints the ratio as 0 and is never
// flagged.
void print(const QList<Row> &rows)
{
    std::printf("\n%-40s %12s %12s %8s\n", "operation", "ours (ms)", "raw (ms)", "ratio");
    for (const Row &r : rows)
        std::printf("%-40s %12.2f %12.2f %8.2f%s\n", qPrintable(r.name), r.ours, r.raw,
            r.raw > 0 ? r.ours / r.raw : 0.0,
            r.raw > 0 && r.ours / r.raw > 2.0 ? "  (over 2x)" : "");
}

// Copies only the files that Catalogue::databaseFileNames lists. Each target is removed first
// because QFile::copy does not overwrite. The copy stops at the first file that fails.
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

// The page cursors' views as the program opens them (the library views'
// keys straight from the tables holding the categories).
void openRawViews(Raw &raw)
{
    // Binds the same " INBOX" category that the ours side sets as the filter of KT_VLIB and
    // KT_ILIB before opening.
    raw.ids("SELECT rowid FROM \"V_Lib_Flags\" WHERE \"Cat\" = ? ORDER BY rowid", { " INBOX" });
    raw.ids("SELECT rowid FROM \"V_Favorites\" WHERE 1 ORDER BY rowid");
    raw.ids("SELECT rowid FROM \"I_Lib_Flags\" WHERE \"Cat\" = ? ORDER BY rowid", { " INBOX" });
    raw.ids("SELECT rowid FROM \"Schedule\" WHERE 1 ORDER BY \"aDate\",\"aTime\",rowid");
    raw.ids("SELECT rowid FROM \"Schedule\" WHERE 1 ORDER BY rowid");
}

// Reads the columns of four tables, adds the columns in one transaction, then reads them again.
// exec drops errors, so an ALTER on a column that already exists fails quietly and its cost still
// counts.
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

// A table holding only what the bulk changes touch, filled like V_Lib: the
// least the file format can do for the same change.
void makeFloor(const QString &file, int videos, int viewSize)
{
    // The file is removed first, so the open below creates it new and the rowids start at 1 in
    // insert order.
    QFile::remove(file);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray key = DatabasePassword::builtIn().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    // The table and its Cat index are created first, and the trailing BEGIN opens the transaction
    // for the inserts. Status starts at 0 and Status1 follows fill's i % 3 == 0 rule.
    sqlite3_exec(db,
        "CREATE TABLE V_Lib (Cat TEXT, Status BOOLEAN, Status1 BOOLEAN);"
        "CREATE INDEX V_Lib_Cat ON V_Lib (Cat); BEGIN",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO V_Lib VALUES (?, 0, ?)", -1, &st, nullptr);
    for (int i = 0; i < videos; ++i) {
        const QByteArray cat = categoryOf(i, videos, viewSize).toUtf8();
        sqlite3_bind_text(st, 1, cat.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i % 3 == 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// Millisecond samples for each of the three roads. naive holds fewer when naiveReps < reps, and a
// move records two samples per repetition (there and back).
struct Bulk {
    QString name;
    std::vector<double> ours, naive, floor;
};

// The same change on the naive and the floor file: one UPDATE per key, in
// one transaction, as a program without windows of keys would do it.
void rawForKeys(Raw &raw, const char *sql, const QList<qint64> &keys)
{
    // One transaction around all the keys, so the cost is the per-key statements plus one commit.
    raw.exec("BEGIN IMMEDIATE");
    for (qint64 key : keys)
        raw.bindRun(sql, key);
    raw.exec("COMMIT");
}

QList<Bulk> bulkChanges(
    LibraryTable &table, Raw &naive, Raw &floor, int viewSize, int reps, int naiveReps)
{
    const QString view = QString::fromLatin1(kViewCategory);
    const QByteArray viewBytes = kViewCategory;
    const Filter inView = Filter::equal("Cat", view);
    QList<qint64> third;
    // The view's rowids in the floor file, keeping those with rowid % 3 == 1. With a step of 2 the
    // view holds rowids 1, 3, 5, 7…, which keeps 1, 7, 13…, every third item. The same list is
    // passed to the naive file and to table.updateKeys.
    for (qint64 key :
        floor.ids("SELECT rowid FROM V_Lib WHERE Cat = ? ORDER BY rowid", { viewBytes }))
        if (key % 3 == 1)
            third << key;
    Bulk select { QStringLiteral("select all"), {}, {}, {} };
    Bulk deselect { QStringLiteral("deselect all"), {}, {}, {} };
    Bulk marks { QStringLiteral("search marks (a third)"), {}, {}, {} };
    Bulk reset { QStringLiteral("search-mark reset"), {}, {}, {} };
    Bulk move { QStringLiteral("move the category"), {}, {}, {} };
    // ?1 is the new name, ?2 the old name whose length is cut off, and ?3 the old name to match.
    const char *moveSql = "UPDATE V_Lib SET Cat = substr(? || substr(Cat, length(?) + 1), 1, 255) "
                          "WHERE Cat = ?";
    // Each change is undone by the next, so every run changes every item.
    for (int i = 0; i < reps; ++i) {
        // Within each repetition the naive file runs first, then the floor, then our layer.
        for (Raw *raw : { &naive, &floor }) {
            // Past naiveReps the naive file is skipped, because each change takes seconds there at
            // full scale.
            if (raw == &naive && i >= naiveReps)
                continue;
            auto &s = raw == &naive ? select.naive : select.floor;
            auto &d = raw == &naive ? deselect.naive : deselect.floor;
            auto &m = raw == &naive ? marks.naive : marks.floor;
            auto &r = raw == &naive ? reset.naive : reset.floor;
            auto &mv = raw == &naive ? move.naive : move.floor;
            // IS NOT also matches NULL, which != would not.
            s.push_back(timeMs([&] {
                raw->update(
                    "UPDATE V_Lib SET Status = 1 WHERE Cat = ? AND Status IS NOT 1", viewBytes);
            }));
            d.push_back(timeMs([&] {
                raw->update(
                    "UPDATE V_Lib SET Status = 0 WHERE Cat = ? AND Status IS NOT 0", viewBytes);
            }));
            m.push_back(timeMs(
                [&] { rawForKeys(*raw, "UPDATE V_Lib SET Status1 = 1 WHERE rowid = ?", third); }));
            r.push_back(timeMs([&] {
                // The reset has no category condition: it clears Status1 across the whole table,
                // including the rows fill marked, and binds nothing.
                raw->update("UPDATE V_Lib SET Status1 = 0 WHERE Status1 IS NOT 0", QByteArray());
            }));
            // The move there and the move back are timed separately, and both go into the move
            // samples.
            mv.push_back(timeMs([&] { raw->move(moveSql, "Moved", viewBytes); }));
            mv.push_back(timeMs([&] { raw->move(moveSql, viewBytes, "Moved"); }));
        }
        select.ours.push_back(timeMs([&] { table.update(inView, false, { { "Status", true } }); }));
        deselect.ours.push_back(timeMs([&] {
            table.update(inView, false, { { "Status", false } });
        }));
        marks.ours.push_back(timeMs([&] { table.updateKeys(third, { { "Status1", true } }); }));
        // An empty filter here stands against the raw reset, which has no WHERE on Cat.
        reset.ours.push_back(timeMs([&] { table.update({}, false, { { "Status1", false } }); }));
        move.ours.push_back(timeMs([&] { table.moveSubtree(view, "Moved"); }));
        move.ours.push_back(timeMs([&] { table.moveSubtree("Moved", view); }));
    }
    // third.size() is cast to qint64 to match %lld.
    std::printf("\nbulk changes on a view of %d items (marks on %lld of them)\n", viewSize,
        qint64(third.size()));
    return { select, deselect, marks, reset, move };
}

// Shows the range from the fastest to the slowest sample to one decimal, or "-" when there are no
// samples.
QString spread(std::vector<double> v)
{
    if (v.empty())
        return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1..%2").arg(v.front(), 0, 'f', 1).arg(v.back(), 0, 'f', 1);
}

void printBulk(const QList<Bulk> &bulk)
{
    std::printf("%-24s %10s %14s %10s %10s %10s\n", "change", "ours (ms)", "spread", "naive (ms)",
        "floor (ms)", "ours/floor");
    for (const Bulk &b : bulk) {
        // The ours/floor ratio is printed as 0 when the floor median is 0.
        const double o = median(b.ours), n = median(b.naive), f = median(b.floor);
        std::printf("%-24s %10.1f %14s %10.1f %10.1f %10.2f\n", qPrintable(b.name), o,
            qPrintable(spread(b.ours)), n, f, f > 0 ? o / f : 0.0);
    }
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
    parser.addOption({ "naive-reps",
        "repetitions of the naive reference's bulk changes (default: --reps; each takes "
        "seconds on 100,000 items)",
        "n" });
    parser.addOption({ "view", "items in the view of bulk changes", "n" });
    parser.addOption({ "dir", "work folder (default: a temporary one)", "path" });
    parser.process(app);
    const bool full = parser.isSet("full");
    // --full overrides --videos and --pictures.
    const int videos = full ? 100000 : parser.value("videos").toInt();
    const int pictures = full ? 100000 : parser.value("pictures").toInt();
    const int reps = qMax(1, parser.value("reps").toInt());
    const int naiveReps
        = parser.isSet("naive-reps") ? qBound(1, parser.value("naive-reps").toInt(), reps) : reps;
    // Line buffering makes each progress line appear as soon as it is printed during long builds.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // With the defaults, 20000 videos give a view of 10000. --full gives 100000. --view 500000
    // with 20000 videos is cut to 20000.
    const int viewSize = parser.isSet("view") ? qBound(1, parser.value("view").toInt(), videos)
        : full                                ? videos
                                              : qMin(10000, videos);
    const QString password = DatabasePassword::builtIn();

    // A new fwbench-XXXXXX folder under --dir or the system temporary folder. It is removed with
    // everything in it when temp goes out of scope.
    QTemporaryDir temp(parser.isSet("dir") ? parser.value("dir") + "/fwbench-XXXXXX"
                                           : QDir::tempPath() + "/fwbench-XXXXXX");
    const QString pristine = temp.path() + "/pristine";
    const QString ours = temp.path() + "/ours";
    const QString rawDir = temp.path() + "/raw";
    QString error;
    // The pristine folder holds the shipped files. Its DATA.DAT is replaced below and later serves
    // as the naive reference.
    if (!CatalogueSchema::writeShippedFiles(pristine, password, &error)) {
        std::fprintf(stderr, "cannot write catalogue: %s\n", qPrintable(error));
        return 1;
    }
    const QString data = pristine + "/Data";
    // DATA.DAT as earlier versions wrote it: pictures and flags inside the
    // records (the naive reference, and the file the first start upgrades).
    QFile::remove(data + "/DATA.DAT");
    if (!CatalogueSchema::createEarlierFile(
            data + "/DATA.DAT", password, CatalogueSchema::upgradedDataTables(), &error)) {
        std::fprintf(stderr, "cannot write catalogue: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("building %d videos and %d pictures with thumbnails ...\n", videos, pictures);
    std::fflush(stdout);
    QElapsedTimer build;
    build.start();
    // Opens the earlier-layout file just created and fills it, so the build time covers only the
    // inserts.
    fill(data + "/DATA.DAT", videos, pictures, viewSize);
    const qint64 size = QFileInfo(data + "/DATA.DAT").size();
    std::printf("built in %.1f s; DATA.DAT is %s (%.1f MB)\n", build.elapsed() / 1000.0,
        qPrintable(TextForms::bytesText(size)), size / 1e6);

    // The first start of this version on such a file moves the pictures and
    // then the flags out of the records, once.
    const QString current = temp.path() + "/current";
    // The first open works on a copy, so data keeps the earlier layout for the naive file later.
    copyFolder(data, current);
    {
        // The block ends first's lifetime before current is copied below.
        Catalogue first;
        const double ms = timeMs([&] { first.open(current, password); });
        std::printf("first open of the earlier layout (moves %d + %d pictures and their flags, "
                    "once): %.0f ms\n",
            videos, pictures, ms);
    }

    QList<Row> rows;
    // Opening (and checking the fields of) a fresh copy of the file.
    {
        std::vector<double> o, r;
        // At most 3 repetitions, since each one copies the whole folder twice.
        for (int i = 0; i < qMin(reps, 3); ++i) {
            // Both roads start each repetition from an identical fresh copy of current.
            copyFolder(current, ours);
            copyFolder(current, rawDir);
            Catalogue catalogue;
            // The filters are set before open, so opening fills the views that openRawViews reads
            // on the raw side.
            catalogue.KT_VLIB().setFilter(Filter::equal("Cat", " INBOX"));
            catalogue.KT_ILIB().setFilter(Filter::equal("Cat", " INBOX"));
            o.push_back(timeMs([&] { catalogue.open(ours, password); }));
            r.push_back(timeMs([&] {
                // The connections live inside the timed lambda, so opening, key checks and closing
                // all count toward the raw time.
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
    // open returns an empty text on success; anything else is printed through errorText and ends
    // the run.
    if (!catalogue.open(ours, password).isEmpty()) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(catalogue.errorText()));
        return 1;
    }
    // A second connection to the same DATA.DAT that the catalogue has open.
    Raw raw(ours + "/DATA.DAT", password);
    Cursor &page = catalogue.KT_VLIB();
    const QByteArray prefix = "Trips->City 1";
    const QByteArray exact = kViewCategory;
    // Ours and raw alternate on each iteration, so any drift in the machine weighs on both. reps 5
    // gives 100 samples each.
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
        [&] { raw.ids("SELECT rowid FROM V_Lib_Flags WHERE Cat = ? ORDER BY rowid", { exact }); });
    measure(
        "switch page to a category (prefix)",
        [&] {
            page.setFilter(Filter::equal("Cat", QString::fromUtf8(prefix)));
            page.setPartialMatch(true);
            page.refresh();
        },
        [&] {
            // Raises the last byte to make an exclusive upper bound: "Trips->City 1" becomes
            // "Trips->City 2". The range covers "Trips->City 1->Day 3" and also "Trips->City 10…"
            // and up.
            QByteArray upper = prefix;
            upper[upper.size() - 1] = char(upper.at(upper.size() - 1) + 1);
            raw.ids("SELECT rowid FROM V_Lib_Flags WHERE Cat >= ? AND Cat < ? ORDER BY rowid",
                { prefix, upper });
        });
    print(rows);
    std::printf("\nfile: DATA.DAT %s (%.1f MB) for %d videos and %d pictures\n",
        qPrintable(TextForms::bytesText(QFileInfo(ours + "/DATA.DAT").size())),
        QFileInfo(ours + "/DATA.DAT").size() / 1e6, videos, pictures);

    // rawDir gets the earlier-layout folder back (pictures inside the records), which replaces
    // what the open timings left there.
    copyFolder(data, rawDir);
    const QString floorFile = temp.path() + "/floor.dat";
    // makeFloor uses the same videos and viewSize as fill, so categoryOf gives the floor file the
    // same view.
    makeFloor(floorFile, videos, viewSize);
    Raw naive(rawDir + "/DATA.DAT", password);
    Raw floor(floorFile, password);
    LibraryTable table(catalogue.EDB(), "V_Lib");
    const QList<Bulk> bulk = bulkChanges(table, naive, floor, viewSize, reps, naiveReps);
    printBulk(bulk);

    // The worst ratio counts only the catalogue operations in rows; the bulk changes are judged by
    // their slowest median.
    double worstRatio = 0;
    for (const Row &r : rows)
        worstRatio = std::max(worstRatio, r.raw > 0 ? r.ours / r.raw : 0.0);
    double slowest = 0;
    for (const Bulk &b : bulk)
        slowest = std::max(slowest, median(b.ours));
    // The target can only be met when the view has at least 100000 items, which in practice means
    // --full.
    const bool atScale = viewSize >= 100000;
    const bool met = worstRatio <= 2.0 && atScale && slowest < 150.0;
    std::printf(
        "\ncatalogue operations at most 2x raw SQL (worst %.2fx); bulk changes under 150 ms "
        "on 100,000 items (slowest median %.1f ms on %d items%s): %s\n",
        worstRatio, slowest, viewSize, atScale ? "" : ", run --full for the target",
        met ? "met" : "missed");
    // Exit code 3 means the target was missed, including any run below full scale.
    return met ? 0 : 3;
}

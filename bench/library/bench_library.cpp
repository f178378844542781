// Switching category, toggling sub-categories, Select all and a search on a
// large library, each against raw SQL doing the same work in the same run;
// and the memory a page over the whole library holds. The raw SQL reads and
// writes the category, tick and mark in their own table, as a program that
// knows how the library is stored would, not through the V_Lib view, and
// like the program they leave alone the records already holding the value.

#include "TestPictures.h"
#include "core/DatabasePassword.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"
#include "database/Database.h"
#include "database/Statement.h"
#include "database/Transaction.h"
#include "library/LibraryItemModel.h"
#include "library/LibrarySearch.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "library/ui/LibraryGridView.h"
#include "library/ui/LibraryHost.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

// The root category: fill files items under it as " ALL CATEGORIES->CatN", the sub-category prefix
// is built from it, and Select all and search match on it, so its leading space is part of every
// stored category below it.
const QString all = QStringLiteral(" ALL CATEGORIES");

// One function-local stream on stdout, made on first call; report flushes it after each line so
// results appear while later operations still run.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Operations of a few milliseconds are run more often: their median is
// otherwise one run's noise.
constexpr int quickRuns = 9;

// The median of a few timed runs, with the fastest and the slowest.
struct Timing {
    double median = 0;
    double low = 0;
    double high = 0;
};

// Runs the work the given number of times, timing each run on its own, then sorts the times and
// takes index runs / 2 as the median; with 9 runs that is the fifth fastest, with 3 the middle
// one. Runs must be at least one, or the list read below is empty.
Timing medianMs(const std::function<void()> &work, int runs = 3)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        // Nanoseconds over 1e6 keep the fraction, e.g. 2 500 000 ns becomes 2.5 ms.
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return { times[runs / 2], times.first(), times.last() };
}

// The second field of /proc/self/statm is the resident size in pages, so pages times page size
// over 1024 gives KiB, e.g. 5000 pages of 4096 bytes is 20000 KiB; without the file or its second
// field the result is 0.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) / 1024 : 0;
}

// Steps the query to its end and keeps column 0 of each row as an integer, so the raw side pays
// for reading every matching key as the program would.
QList<qint64> rawKeys(Database &db, const QString &sql, const QVariantList &params)
{
    Statement st(db, sql);
    st.bindAll(params);
    QList<qint64> keys;
    while (st.step())
        keys << st.integer(0);
    return keys;
}

// Each raw write gets its own transaction and commit, so its time includes the commit.
void rawRun(Database &db, const QString &sql, const QVariantList &params)
{
    Transaction tx(db);
    Statement st(db, sql);
    st.bindAll(params);
    st.run();
    tx.commit();
}

// Inserts all rows through V_Lib in one transaction with one prepared statement reset for each
// row. Every tenth item (i % 10 == 0) goes to " INBOX"; the rest go to group i % 50 under the
// root, and those with i % 3 == 0 one level further down: i = 7 gives " ALL CATEGORIES->Cat7", i =
// 21 gives " ALL CATEGORIES->Cat21->Sub", i = 30 goes to the inbox. Items of Cat7 end in 7, so
// none of them is in the inbox.
void fill(Database &db, int items)
{
    const QByteArray png = testpictures::thumbnailPng(Qt::darkCyan);
    Transaction tx(db);
    Statement st(db,
        QStringLiteral("INSERT INTO V_Lib (ID, Cat, Status, Status1, File, Descp, Date, Time, "
                       "Length, MinFrame) VALUES (?, ?, 0, 0, ?, ?, '2008-06-05', ?, "
                       "'00:20:00', ?)"));
    for (int i = 0; i < items; ++i) {
        const int group = i % 50;
        const QString cat = i % 10 == 0 ? QStringLiteral(" INBOX")
                                        : all + QStringLiteral("->Cat%1").arg(group)
                + (i % 3 == 0 ? QStringLiteral("->Sub") : QString());
        // The statement must be reset before new values are bound and it is run again.
        st.reset();
        // Time is built from i % 24 and i % 60, each padded to two digits: i = 125 gives
        // "05:05:00".
        st.bindAll({ QStringLiteral("CAP%1").arg(i), cat,
            QStringLiteral("/videos/%1/C%2.avi").arg(group).arg(i),
            QStringLiteral("Captured Video File %1").arg(i),
            QStringLiteral("%1:%2:00")
                .arg(i % 24, 2, 10, QChar('0'))
                .arg(i % 60, 2, 10, QChar('0')),
            png });
        st.run();
    }
    tx.commit();
}

// A host with no user interface: messages come back as their keys, errors and status are dropped
// and every yes/no question is answered Yes, so nothing waits on a dialog while being timed.
class BenchHost : public LibraryHost {
public:
    explicit BenchHost(const QString &db)
        : m_db(db)
    {
    }
    QString message(const QString &key) const override { return key; }
    void showError(QWidget *, const QString &) override { }
    Answer askYesNo(QWidget *, const QString &, bool) override { return Answer::Yes; }
    void showStatus(const QString &, StatusColour) override { }
    QString databaseFolder() const override { return m_db; }
    QString programFolder() const override { return QStringLiteral(FW_PROGRAM_DIR "/"); }

private:
    QString m_db;
};

QString spread(const Timing &t)
{
    return QStringLiteral("%1..%2").arg(t.low, 0, 'f', 1).arg(t.high, 0, 'f', 1);
}

// Prints one operation and returns its entry for the final line.
QString report(const QString &what, const Timing &ours, const Timing &raw)
{
    // A raw median of 0 gives ratio 0 and not a division by zero.
    const double ratio = raw.median > 0 ? ours.median / raw.median : 0;
    // A width of -28 pads the name on the right, so the timings line up in columns.
    out() << QStringLiteral("%1  ours %2 ms (%3)  raw SQL %4 ms (%5)  ratio %6\n")
                 .arg(what, -28)
                 .arg(ours.median, 8, 'f', 1)
                 .arg(spread(ours))
                 .arg(raw.median, 8, 'f', 1)
                 .arg(spread(raw))
                 .arg(ratio, 0, 'f', 2);
    out().flush();
    // The returned entry is the short form that main joins into the final summary line.
    return QStringLiteral("%1 %2x (ours %3 ms, %4)")
        .arg(what)
        .arg(ratio, 0, 'f', 2)
        .arg(ours.median, 0, 'f', 1)
        .arg(spread(ours));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the widgets render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The default run is short; --full runs the target size.
    const QStringList args = app.arguments();
    int items = args.contains(QStringLiteral("--full")) ? 100000 : 20000;
    // --items overrides either size; i > 0 skips the program name, and a number must follow. A
    // value that is not a number gives 0 items.
    if (const int i = args.indexOf(QStringLiteral("--items")); i > 0 && i + 1 < args.size())
        items = args.at(i + 1).toInt();

    QTemporaryDir dir;
    // The shipped database files are copied into the temporary folder, so the rows inserted below
    // never reach them; a non-empty result from open is taken as failure.
    for (const QString &name : Catalogue::databaseFileNames())
        QFile::copy(QStringLiteral(FW_PROGRAM_DIR "/Data/") + name, dir.filePath(name));
    Catalogue catalogue;
    if (!catalogue.open(dir.path(), DatabasePassword::builtIn()).isEmpty()) {
        out() << "cannot open the catalogue: " << catalogue.errorText() << "\n";
        return 1;
    }
    Database &db = catalogue.EDB();
    QElapsedTimer filling;
    filling.start();
    fill(db, items);
    out() << "library of " << items << " videos filled in " << filling.elapsed() << " ms\n";

    // Taken before the form exists, so the difference printed at the end counts what was allocated
    // from here on, the operations in between included.
    const qint64 before = residentKb();
    BenchHost host(dir.path() + QLatin1Char('/'));
    LibraryForm form(LibraryKind::Video, host, catalogue.KT_VLIB());
    form.resize(700, 800);
    form.show();
    // The first showing (polish, layout, first paint of every control) is
    // not part of any of the operations below.
    QApplication::processEvents();
    LibraryView &view = form.view();
    const QString cat7 = all + QStringLiteral("->Cat7");

    // Each run shows Cat7 and then the inbox, refreshing the page and processing events so
    // painting is inside the timing.
    const Timing switchOurs = medianMs(
        [&] {
            view.showCategory(cat7);
            form.refreshPage();
            view.showCategory(QStringLiteral(" INBOX"));
            form.refreshPage();
            QApplication::processEvents();
        },
        quickRuns);
    // Showing a category also reads and decodes what the grid shows.
    const int visible
        = (form.grid().viewport()->height() / form.grid().panelGeometry().panelHeight + 1)
        * form.grid().panelGeometry().columns;
    // The raw counterpart of showing a category: the category's keys in rowid order, then for the
    // first visible ones the columns the grid shows, with the MinFrame blob (column 13) decoded as
    // an image.
    const auto showRaw = [&](const QString &cat) {
        const QList<qint64> keys = rawKeys(db,
            QStringLiteral("SELECT rowid FROM V_Lib_Flags WHERE Cat = ? ORDER BY rowid"), { cat });
        Statement st(db,
            QStringLiteral("SELECT Status, Date, Time, DRIVE, VOL, Descp, File, Cat, Size, DISCSN, "
                           "Length, Vx, Vy, MinFrame FROM V_Lib WHERE rowid = ?"));
        for (int i = 0; i < keys.size() && i < visible; ++i) {
            st.reset();
            st.bind(1, keys[i]);
            if (st.step())
                QImage::fromData(st.blob(13));
        }
    };
    const Timing switchRaw = medianMs(
        [&] {
            showRaw(cat7);
            showRaw(QStringLiteral(" INBOX"));
        },
        quickRuns);
    QStringList ratios;
    ratios << report(QStringLiteral("switch category (x2)"), switchOurs, switchRaw);

    // Both toggles start from the root category.
    view.showCategory(all);
    const Timing subOurs = medianMs(
        [&] {
            view.setShowSubCategories(true);
            form.refreshPage();
            QApplication::processEvents();
            view.setShowSubCategories(false);
            form.refreshPage();
            QApplication::processEvents();
        },
        quickRuns);
    const QString prefix = all + QStringLiteral("->");
    // prefix minus its two "->" characters is as long as the root string, so the first query
    // matches the root and everything below it and the second only the root itself, as showing and
    // hiding sub-categories would.
    const Timing subRaw = medianMs(
        [&] {
            rawKeys(db,
                QStringLiteral(
                    "SELECT rowid FROM V_Lib_Flags WHERE substr(Cat, 1, ?) = ? ORDER BY rowid"),
                { prefix.size() - 2, all });
            rawKeys(db,
                QStringLiteral("SELECT rowid FROM V_Lib_Flags WHERE Cat = ? ORDER BY rowid"),
                { all });
        },
        quickRuns);
    ratios << report(QStringLiteral("toggle sub-categories (x2)"), subOurs, subRaw);

    // Sub-categories stay shown, so Select all and the search cover the whole tree; shown labels
    // the Select all line.
    view.setShowSubCategories(true);
    form.refreshPage();
    const int shown = view.itemCount();
    const Timing selectOurs = medianMs([&] {
        form.SB_VSelectAllClick();
        QApplication::processEvents();
    });
    // Only rows not already ticked are updated (IS NOT 1 also catches NULL), so from the second
    // run on the update finds nothing to change; the keys are then read back as a refreshed page
    // would.
    const Timing selectRaw = medianMs([&] {
        rawRun(db,
            QStringLiteral("UPDATE V_Lib_Flags SET Status = 1 WHERE substr(Cat, 1, ?) = ? "
                           "AND Status IS NOT 1"),
            { all.size(), all });
        rawKeys(db,
            QStringLiteral(
                "SELECT rowid FROM V_Lib_Flags WHERE substr(Cat, 1, ?) = ? ORDER BY rowid"),
            { all.size(), all });
    });
    ratios << report(QStringLiteral("select all (%1 items)").arg(shown), selectOurs, selectRaw);

    LibrarySearch search(LibraryKind::Video);
    SearchCriteria criteria;
    criteria.scope = all;
    // Each run searches a different folder, /videos/0/ to /videos/49/ in turn; round is set back
    // to 0 before the raw side, so both sides search the same names.
    int round = 0;
    const Timing searchOurs = medianMs([&] {
        LibrarySearch::reset(view.table());
        criteria.name = QStringLiteral("/videos/%1/").arg(round++ % 50);
        search.run(view.table(), criteria);
        view.setFilter(LibraryView::searchFilter());
        form.refreshPage();
        QApplication::processEvents();
    });
    round = 0;
    const Timing searchRaw = medianMs([&] {
        // Clears every mark that is not already 0, NULL included, before marking anew.
        rawRun(db, QStringLiteral("UPDATE V_Lib_Flags SET Status1 = 0 WHERE Status1 IS NOT 0"), {});
        // For rows in the root or below it, the mark becomes 1 or 0 as the row's File in
        // V_Lib_Data, matched by RecordKey, contains the name ignoring case; the marked keys are
        // then read as a page would.
        rawRun(db,
            QStringLiteral("UPDATE V_Lib_Flags SET Status1 = (SELECT instr(upper(d.File), "
                           "upper(?)) > 0 FROM V_Lib_Data AS d WHERE d.RecordKey = "
                           "V_Lib_Flags.RecordKey) WHERE Cat = ? OR substr(Cat, 1, ?) = ?"),
            { QStringLiteral("/videos/%1/").arg(round++ % 50), all, prefix.size(), prefix });
        rawKeys(db,
            QStringLiteral("SELECT rowid FROM V_Lib_Flags WHERE Status1 = 1 ORDER BY rowid"), {});
    });
    ratios << report(QStringLiteral("search, reset before (name)"), searchOurs, searchRaw);

    // The whole library in one view, in the thumbnail layout, scrolled
    // from top to bottom.
    view.setFilter(LibraryView::categoryFilter(QString()));
    form.refreshPage();
    form.SB_VListViewClick();
    QApplication::processEvents();
    QScrollBar *bar = form.grid().verticalScrollBar();
    QElapsedTimer scrolling;
    scrolling.start();
    // The step is a two-hundredth of the range, at least 1: a maximum of 10000 steps by 50 through
    // 201 values, a maximum of 150 by 1 through 151.
    for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->maximum() / 200)) {
        bar->setValue(v);
        QApplication::processEvents();
    }
    const qint64 memoryKb = residentKb() - before;
    out() << "view of " << view.itemCount() << " items: scrolled in 200 steps in "
          << scrolling.elapsed() << " ms, thumbnails loaded " << form.itemModel().thumbnailLoads()
          << ", page memory about " << memoryKb << " KiB\n";
    // No speed target is set for these operations: the line says what was
    // measured.
    out() << "library page on " << items
          << " items, median time ours/raw SQL (spread): " << ratios.join(QStringLiteral(", "))
          << "; page memory " << memoryKb << " KiB: no target\n";
    return 0;
}

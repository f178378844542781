// The display area's information panel, the record grids' rows and the size
// the first run opens at, on a screen larger than the default window.
#include "../shell/ShellFixture.h"
#include "app/DetachedWindow.h"
#include "core/LayoutMath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryFile>

namespace {

// Linearises each sRGB channel, with a straight segment below 0.03928 and a 2.4 power above it.
// The weighted sum runs from 0 for black to 1 for white.
double luminance(QColor c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The ratio runs from 1 for equal colours to 21. For white on black, (1 + 0.05) / (0 + 0.05) = 21.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The strongest contrast between the commonest colour of a rendered area
// (its background) and any other pixel in it (its text).
double textContrast(const QImage &image)
{
    // Counts every pixel colour. The most frequent colour is taken as the background, and a tie
    // keeps whichever the hash visits first. best starts at 1, so an area of one colour scores 1.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

// Gives a table's default row height or a list's grid cell height. Any other view gives -1, which
// no row share can equal.
int itemHeight(QWidget *grid)
{
    if (auto *table = qobject_cast<QTableView *>(grid))
        return table->verticalHeader()->defaultSectionSize();
    if (auto *list = qobject_cast<QListView *>(grid))
        return list->gridSize().height();
    return -1;
}

} // namespace

class TestLayoutPanels : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // Without firstRun, a config.ini holding only an empty [GENERAL] section is written, so the
    // program starts as on a later run. With firstRun there is no config at all. m_folder is a
    // member, so it outlives the returned run.
    std::unique_ptr<ShellRun> start(bool firstRun = false)
    {
        m_folder = std::make_unique<TestProgramFolder>();
        if (!firstRun)
            writeFile(m_folder->filePath("config.ini"), "[GENERAL]\n");
        return std::make_unique<ShellRun>(*m_folder);
    }

private slots:
    // The same font as the page tests, so row counts and sizes match.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10)); }

    // In the separate-windows layout the display area shows the video's
    // information; every caption in it must be readable.
    void informationPanelIsLegible()
    {
        // The panel is grabbed once, and each visible captioned label's rectangle, mapped into
        // panel coordinates, is cut from that image. At least 10 captions must be found, so an
        // empty or hidden panel cannot pass.
        auto run = start();
        QTest::mouseClick(run->c<QAbstractButton>("RB_DispWindow"), Qt::LeftButton);
        QTRY_VERIFY(run->window->formP().isVisible());
        QWidget *info = run->c("Panel_Vinfo");
        QVERIFY(info->isVisible());
        const QImage shown = info->grab().toImage();
        int captions = 0;
        for (QLabel *label : info->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++captions;
            const QRect r(label->mapTo(info, QPoint(0, 0)), label->size());
            const double ratio = textContrast(shown.copy(r));
            QVERIFY2(ratio >= 4.5,
                qPrintable(QStringLiteral("\"%1\": contrast %2").arg(label->text()).arg(ratio)));
        }
        QVERIFY(captions >= 10);
    }

    // The grids show as many records as the window's height gives them rows.
    void gridRowsFollowTheWindow_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("favourites") << "Tab_Fav"
                                    << "DBCtrlGrid_Fav" << 43;
        QTest::newRow("videos") << "SB_Video"
                                << "DBCtrlGrid_V" << 67;
        QTest::newRow("pictures") << "SB_Image"
                                  << "DBCtrlGrid_I" << 67;
    }
    void gridRowsFollowTheWindow()
    {
        QFETCH(QString, page);
        QFETCH(QString, grid);
        QFETCH(int, rowHeight);
        // The favourites page comes with the real player engines.
        m_folder = std::make_unique<TestProgramFolder>();
        writeFile(m_folder->filePath("config.ini"), "[GENERAL]\n");
        ScriptedPresenter presenter;
        SessionSecretStore secrets;
        MainWindowSetup setup;
        setup.programFolder = m_folder->path();
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.openUrl = [](const QUrl &) { return true; };
        TFormMain window(setup);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.isLoaded(), 60000);
        // Video and picture pages have sidebar buttons. The favourites page is a tab inside
        // PageControl_Lib on the video page, so its tab is clicked and then confirmed current.
        if (page.startsWith(QLatin1String("SB_"))) {
            QTest::mouseClick(window.control<QAbstractButton>(page), Qt::LeftButton);
        } else {
            QTest::mouseClick(
                window.control<QAbstractButton>(QStringLiteral("SB_Video")), Qt::LeftButton);
            auto *tabs = window.control<QTabWidget>(QStringLiteral("PageControl_Lib"));
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                bar->tabRect(tabs->indexOf(window.control(page))).center());
            QCOMPARE(tabs->currentWidget(), window.control(page));
        }
        auto *view = window.control<QAbstractItemView>(grid);
        QVERIFY(view);
        auto *display = window.control(QStringLiteral("Panel_Display"));
        QVERIFY(display);
        QList<int> seen;
        QSize smallDisplay;
        // Only the height changes, at width 1024. processEvents lets the layouts apply the new
        // size before the grid is measured.
        for (int height : { 742, 900, 1100 }) {
            window.resize(1024, height);
            QTRY_COMPARE(window.height(), height);
            QApplication::processEvents();
            const int rows = LayoutMath::gridRows(view->height(), rowHeight);
            QVERIFY(rows >= 1);
            // The rows share the grid's height.
            QCOMPARE(itemHeight(view), view->viewport()->height() / rows);
            seen << rows;
            // Keeps the display size from the first height, 742, to compare against the large
            // window.
            if (!smallDisplay.isValid())
                smallDisplay = display->size();
        }
        QVERIFY2(seen.first() < seen.last(), "a taller window gives more rows");
        // A larger window gives the video display room both ways.
        window.resize(1500, 1000);
        QTRY_COMPARE(window.size(), QSize(1500, 1000));
        QApplication::processEvents();
        QVERIFY2(
            display->width() > smallDisplay.width() && display->height() > smallDisplay.height(),
            qPrintable(QStringLiteral("display %1x%2 at 1024x742, %3x%4 at 1500x1000")
                           .arg(smallDisplay.width())
                           .arg(smallDisplay.height())
                           .arg(display->width())
                           .arg(display->height())));
    }

    // On a screen larger than the default window, the first run uses it.
    void firstRunUsesTheScreen()
    {
        // Main sets an offscreen screen of 1600x1000, so a first run there must open at 1280x800,
        // centred at (800, 500). A smaller screen gets 1024x742 at the origin.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QSize saved;
        {
            auto run = start(true);
            const QRect g = run->window->geometry();
            if (avail.width() > 1024 && avail.height() > 742) {
                QCOMPARE(g.size(), QSize(avail.width() * 8 / 10, avail.height() * 8 / 10));
                QCOMPARE(g.center(), avail.center());
            } else {
                QCOMPARE(g, QRect(0, 0, 1024, 742));
            }
            run->window->resize(1100, 800);
            // Applying preferences must write config.ini. The window is closed inside the block so
            // this run ends before the second start reads the saved size.
            QTest::mouseClick(run->c<QAbstractButton>("SB_ApplyPref"), Qt::LeftButton);
            QVERIFY(QFile::exists(m_folder->filePath("config.ini")));
            saved = run->window->size();
            run->window->close();
        }
        // The next start restores what was saved.
        ShellRun again(*m_folder);
        QCOMPARE(again.window->size(), saved);
    }
};

// A screen larger than the default window (1600 x 1000), where the tests
// run offscreen.
int main(int argc, char **argv)
{
    QTemporaryFile screens;
    // The screen file must exist and be named in QT_QPA_PLATFORM before QApplication is built,
    // because the platform is read at construction. A custom main is used for that reason. The
    // temporary file lives until main returns.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1600,
            "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestLayoutPanels test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layout_panels.moc"

// Every page of the main window and of its other windows, at the first-run
// size and on a larger screen, idle, recording and playing: each control
// whole, nothing overlapping, no horizontal scrolling. With FW_SCREENSHOT_DIR
// set, each page is also written there as a PNG (scripts/screenshots.sh).
#include "LayoutCheck.h"
#include "TestProgramFolder.h"
#include "app/DetachedWindow.h"
#include "app/DialogPresenter.h"
#include "app/TFormMain.h"
#include "core/SecretStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>
#include <QTabWidget>
#include <QtTest>

namespace {

// Answers every dialog without showing it: a Yes/No question gets Yes and anything else gets Ok,
// so no modal box can stall a test. The texts it was given are kept, so a failure message can list
// them.
class QuietPresenter : public DialogPresenter {
public:
    DialogAnswer show(QWidget *, DialogKind, const QString &text, DialogButtons buttons) override
    {
        texts << text;
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    void showAbout(QWidget *, const QString &, const QString &text) override { texts << text; }
    QStringList texts;
};

// The widest pages and panels, to tell what keeps the window from shrinking.
QString widestParts(QWidget *window)
{
    // Gathers two kinds of width: each named widget of this window (object names starting "qt_"
    // are left out) at the larger of its minimum size hint and minimum width, and each layout
    // item's minimum width, tagged "item name@parent". All are sorted widest first and the top 40
    // are listed as "name width".
    QList<std::pair<int, QString>> parts;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && !w->objectName().isEmpty()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            parts << std::pair { qMax(w->minimumSizeHint().width(), w->minimumWidth()),
                w->objectName() };
    for (QLayout *l : window->findChildren<QLayout *>())
        for (int i = 0; i < l->count(); ++i)
            if (QWidget *w = l->itemAt(i)->widget();
                w && !w->objectName().startsWith(QLatin1String("qt_")))
                parts << std::pair { l->itemAt(i)->minimumSize().width(),
                    QStringLiteral("item ") + w->objectName() + QLatin1Char('@')
                        + l->parentWidget()->objectName() };
    std::sort(parts.begin(), parts.end(), std::greater<>());
    QStringList out;
    for (int i = 0; i < qMin(40, int(parts.size())); ++i)
        out << QStringLiteral("%1 %2").arg(parts[i].second).arg(parts[i].first);
    return out.join(QStringLiteral(", "));
}

// Replaces every character that is not a letter, digit or '-' with '_', so a page name can go into
// a file name. For example "a b/c" becomes "a_b_c".
QString fileSafe(QString name)
{
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name;
}

} // namespace

class TestLayoutPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    QuietPresenter m_presenter;
    SessionSecretStore m_secrets;
    std::unique_ptr<TFormMain> m_window;
    // An empty value turns shoot() into a no-op.
    QString m_shots = qEnvironmentVariable("FW_SCREENSHOT_DIR");
    QString m_size;
    QStringList m_problems;

    // Looks a control up by object name in the main window. A missing one gives a warning and
    // null.
    template<class T = QWidget> T *c(const char *name) const
    {
        T *w = m_window->control<T>(QLatin1String(name));
        if (!w)
            qWarning("missing control %s", name);
        return w;
    }

    // Each call builds a fresh program folder with its own config.ini, then a new main window with
    // the quiet presenter and an openUrl that always succeeds. It waits up to 60 s for loading.
    // m_problems is cleared before the size check, so a window that refuses the size is recorded,
    // with its minimum size hint and widest parts. The page checks still run after that.
    void start(const QSize &size)
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QFile ini(m_folder->filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\nFrame Rate=15\n");
        ini.close();
        MainWindowSetup setup;
        setup.programFolder = m_folder->path();
        setup.presenter = &m_presenter;
        setup.secrets = &m_secrets;
        setup.openUrl = [](const QUrl &) { return true; };
        m_window = std::make_unique<TFormMain>(setup);
        m_window->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isLoaded(), 60000);
        m_size = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        m_problems.clear();
        m_window->setGeometry(QRect(QPoint(0, 0), size));
        if (!QTest::qWaitFor([&] { return m_window->size() == size; }, 3000))
            m_problems << QStringLiteral(
                "[%1] the window cannot take this size (%2x%3, at least %4x%5): %6")
                              .arg(m_size)
                              .arg(m_window->width())
                              .arg(m_window->height())
                              .arg(m_window->minimumSizeHint().width())
                              .arg(m_window->minimumSizeHint().height())
                              .arg(widestParts(m_window.get()));
    }

    // Writes files named size-window-state-page, made file-safe, for example
    // "1024x742-<window>-idle-<page>.png".
    void shoot(QWidget *window, const QString &state, const QString &page)
    {
        if (m_shots.isEmpty())
            return;
        QDir().mkpath(m_shots);
        const QString name = fileSafe(m_size + QLatin1Char('-') + window->objectName()
                                 + QLatin1Char('-') + state + QLatin1Char('-') + page)
            + QStringLiteral(".png");
        window->grab().save(m_shots + QLatin1Char('/') + name);
    }

    // Tags each problem with "[size state page]" so the joined report shows where it arose.
    void check(QWidget *window, const QString &state, const QString &page)
    {
        for (const QString &p : LayoutCheck::problems(window))
            m_problems << QStringLiteral("[%1 %2 %3] %4").arg(m_size, state, page, p);
        shoot(window, state, page);
    }

    void walk(QWidget *window, const QString &state)
    {
        LayoutCheck::walkPages(window, [&](const QString &page) { check(window, state, page); });
    }

    // Acts on a toggle button: it must exist and be enabled. It is clicked only when its checked
    // state differs from down, so asking for the current state does nothing. The state is then
    // confirmed.
    void press(const char *name, bool down)
    {
        auto *b = c<QAbstractButton>(name);
        QVERIFY(b && b->isEnabled());
        if (b->isChecked() != down)
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(b->isChecked(), down);
    }

    // Prints every collected problem before failing, so one run shows them all and not just the
    // first.
    void report()
    {
        if (!m_problems.isEmpty())
            qWarning().noquote() << m_problems.join(QLatin1Char('\n'));
        QVERIFY2(m_problems.isEmpty(),
            qPrintable(QStringLiteral("%1 layout problems").arg(m_problems.size())));
    }

    // Both test functions run once per row: the first-run size and a larger screen.
    void sizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x742") << QSize(1024, 742);
        QTest::newRow("1600x900") << QSize(1600, 900);
    }

private slots:
    // A fixed font makes size hints the same on every machine. The check fails if DejaVu is
    // absent, because a substitute family would change every text width.
    void initTestCase()
    {
        // The desktop's default font.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        QVERIFY2(QFontInfo(QApplication::font()).family().contains(QLatin1String("DejaVu")),
            "fonts-dejavu-core is needed");
    }

    // Destroys the window after each row, so every start() begins from a new window and folder.
    void cleanup() { m_window.reset(); }

    void everyPage_data() { sizes(); }
    // Checks three states in order: every tab and stack page at rest, the library pages' on-demand
    // panels, and each owned top-level window.
    void everyPage()
    {
        QFETCH(QSize, size);
        start(size);
        walk(m_window.get(), QStringLiteral("idle"));
        // The panels the library pages show on demand.
        for (const char *page : { "SB_Video", "SB_Image" }) {
            QTest::mouseClick(c<QAbstractButton>(page), Qt::LeftButton);
            // "SB_Video"[3] is 'V' and "SB_Image"[3] is 'I', which chooses the matching category
            // and search buttons.
            const bool video = page[3] == 'V';
            press(video ? "SB_VCategory" : "SB_iCategory", true);
            press(video ? "SB_VSearch" : "SB_iSearch", true);
            check(m_window.get(), QStringLiteral("panels"), QLatin1String(page));
        }
        // Every other window the main window owns, as it opens.
        for (QObject *o : m_window->children()) {
            // Only direct children that are top-level windows are visited, leaving out menus and
            // detached windows. Each is shown, given 50 ms to lay out, walked and hidden again.
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || !w->isWindow() || w->inherits("QMenu") || w->inherits("DetachedWindow"))
                continue;
            w->show();
            QTest::qWait(50);
            walk(w, QStringLiteral("window"));
            w->hide();
        }
        report();
    }

    void recordingAndPlaying_data() { sizes(); }
    // Records a short clip by connecting and then starting. The 2.5 s wait lets the recording
    // state settle before it is checked. Recording is stopped in the reverse order, so the clip
    // lands in the library grid for playback.
    void recordingAndPlaying()
    {
        QFETCH(QSize, size);
        start(size);
        QTest::mouseClick(c<QAbstractButton>("SB_Video"), Qt::LeftButton);
        press("SB_vrConnect", true);
        press("SB_vrStart", true);
        QTest::qWait(2500);
        check(m_window.get(), QStringLiteral("recording"), QStringLiteral("video"));
        press("SB_vrStart", false);
        press("SB_vrConnect", false);

        // The new recording lies in the inbox: pick it and play it.
        auto *grid = c<QAbstractItemView>("DBCtrlGrid_V");
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() > 0, 10000);
        const QModelIndex first = grid->model()->index(0, 0);
        // Clicks the centre of the first row's cell so that item becomes the one played. An
        // enabled Stop button is the sign that playback began.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        QTest::mouseClick(c<QAbstractButton>("SB_vpPlay"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(c<QAbstractButton>("SB_vpStop")->isEnabled(), 10000);
        QTest::qWait(500);
        check(m_window.get(), QStringLiteral("playing"), QStringLiteral("video"));

        // The separate windows, and the information panel they leave behind.
        QTest::mouseClick(c<QAbstractButton>("SB_Pref"), Qt::LeftButton);
        // Switches to the separate-windows display. If it never appears, the message lists any
        // dialog texts the presenter swallowed.
        c<QAbstractButton>("RB_DispWindow")->click();
        QTRY_VERIFY2(m_window->formP().isVisible(), qPrintable(m_presenter.texts.join('|')));
        check(m_window.get(), QStringLiteral("windows"), QStringLiteral("video"));
        for (QWidget *w : { static_cast<QWidget *>(&m_window->formP()),
                 static_cast<QWidget *>(&m_window->formR()),
                 static_cast<QWidget *>(&m_window->formI()) })
            check(w, QStringLiteral("windows"), w->objectName());
        // Puts the default display back after checking the main window and the three separate
        // windows.
        c<QAbstractButton>("RB_DispDefault")->click();
        report();
    }
};

// Builds the application and runs every private slot, with the data functions giving each row.
QTEST_MAIN(TestLayoutPages)
#include "tst_layout_pages.moc"

/*
 * Drives the scheduler page of the real main window through clicks and key presses: the editor's
 * checks, the controls each action shows, the grid, the filter button and the on/off switch. Tasks
 * run through the real recorder and simulated camera, with the form's clock set to m_now. One
 * RecorderRun lasts for the whole test case, so the Schedule table, the library and the window
 * state carry from one test to the next in declaration order. For example, the filter check relies
 * on the 13:00 task an earlier test ran, and remoteListing relies on the FAILED 14:30 task.
 */
#include "../recorder/RecorderFixture.h"
#include "MediaProbe.h"
#include "app/SchedulerInstall.h"
#include "capture/RemoteCommand.h"
#include "database/Statement.h"
#include "database/TextForms.h"
#include "scheduler/ui/SchedulerForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

// The scheduler page on the real window: the editor driven by clicks and
// keys, the grid, the filter and the switch, and tasks run through the real
// recorder and the simulated camera with a clock the test sets.
class TestSchedulerWindow : public QObject {
    Q_OBJECT

    TestProgramFolder m_folder;
    // Created once in initTestCase and dropped in cleanupTestCase, so every test shares the same
    // window and database.
    std::unique_ptr<RecorderRun> m_run;
    // Starts at 10:00 tomorrow; addTask dates each task with this day, so moving m_now also moves
    // the date of the tasks added next.
    QDateTime m_now;

    RecorderRun &run() { return *m_run; }
    SchedulerInstall &install() { return *run().window->findChild<SchedulerInstall *>(); }
    SchedulerForm &form() { return install().form(); }
    Cursor &view() { return run().window->catalogue().KT_SCH(); }

    // Replaces the field's text the way a user would: select all, Delete, then type each key.
    void type(const char *name, const QString &text)
    {
        auto *e = run().c<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Arrow keys move the combo one step at a time, so it changes as a user's choice would.
    void chooseAction(int index)
    {
        auto *box = run().c<QComboBox>("LCBox_sAction");
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
    }
    void click(const char *name)
    {
        auto *button = run().c<QAbstractButton>(name);
        // A tick box reacts on its box and caption, which need not reach
        // the middle of a stretched control: it is clicked on its box.
        if (qobject_cast<QCheckBox *>(button))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // Fills the editor and presses Add.
    void addTask(const QTime &time, int action, bool daily = false, const QString &split = "1",
        const QString &channel = "5")
    {
        type("L_sHH", QString::number(time.hour()));
        type("L_sMM", QString::number(time.minute()));
        type("L_sSS", QString::number(time.second()));
        run().c<QDateEdit>("LCBox_sDate")->setDate(m_now.date());
        // The tick box is clicked only when its state differs, because each click toggles it.
        if (run().c<QCheckBox>("CB_Everyday")->isChecked() != daily)
            click("CB_Everyday");
        chooseAction(action);
        // The split and channel are typed only for actions that use them; for other actions those
        // fields are hidden or disabled.
        if (ScheduleTask::usesSplit(action))
            type("LMEdit_sSplit", split);
        if (ScheduleTask::usesTv(action))
            type("LMEdit_sTVch", channel);
        click("SB_sAdd");
    }
    // Earlier tests leave rows with the same time key, so the newest row by rowid is read. A NULL
    // status reads as "pending", and no row at all as "missing".
    QString statusOf(const QTime &time)
    {
        Statement st(view().database(),
            "SELECT IFNULL(Status, 'pending') FROM Schedule "
            "WHERE aTime = ? ORDER BY rowid DESC");
        st.bind(1, ScheduleTask::timeKey(time));
        return st.step() ? st.text(0) : QString("missing");
    }
    // Lets the clock reach a moment; the real Timer_Sch ticks meanwhile.
    void clockTo(const QDateTime &t)
    {
        // The clock is set before the wait, so each timer tick during the wait sees the new time.
        m_now = t;
        runFor(250);
    }
    void restartScheduler()
    {
        // Turning it off and on again makes the runner start over from m_now after the test has
        // moved the clock.
        click("SB_EnableSch"); // off
        click("SB_EnableSch"); // on, from the test's clock
    }
    QColor background(const char *name) { return run().c(name)->palette().color(QPalette::Window); }

private slots:
    void initTestCase()
    {
        // A fixed font keeps the size checks on the page repeatable.
        QApplication::setFont(QFont("DejaVu Sans", 10));
        m_run = std::make_unique<RecorderRun>(m_folder);
        QVERIFY(run().window->catalogue().isOpen());
        QVERIFY(run().window->findChild<SchedulerInstall *>());
        m_now = QDateTime(QDate::currentDate().addDays(1), QTime(10, 0));
        form().setClock([this] { return m_now; });
        form().runner().setTunerSettleMs(50);
        run().window->resize(1024, 742);
        // The scheduler page is opened once here; init returns to it before every test.
        click("SB_Schedule");
    }
    void cleanupTestCase() { m_run.reset(); }
    void init()
    {
        // Messages are cleared so each test sees only the ones it caused.
        run().presenter.texts.clear();
        // A recording shows the video library; the editor is on the scheduler page.
        if (run().c<QTabWidget>("PageControl_Right")->currentWidget() != run().c("Tab_Schedule"))
            click("SB_Schedule");
    }

    // When on, the switch shows MSG0105 and the clock as MM/DD/ with the system separator, a
    // two-digit year and the time, with bright colours. When off it shows "START", dimmed colours
    // and a stopped Timer_Sch.
    void switchedOnAtStartUp()
    {
        auto *sw = run().c<QPushButton>("SB_EnableSch");
        QVERIFY(sw->isChecked());
        QCOMPARE(background("Label_RSchedule"), QColor(255, 128, 0));
        QCOMPARE(background("Label_PSchedule"), QColor(0, 255, 0));
        QCOMPARE(sw->palette().color(QPalette::ButtonText), QColor(0, 255, 0));
        const QString stamp
            = TextForms::formatDateTime(m_now, "MM/DD/", TextForms::systemDateSeparator())
            + m_now.toString("yy") + TextForms::formatDateTime(m_now, " HH:MM:SS");
        QTRY_COMPARE(sw->text(), run().text("MSG0105") + stamp);
        click("SB_EnableSch");
        QCOMPARE(sw->text(), QString("START"));
        QCOMPARE(background("Label_RSchedule"), QColor(91, 46, 0));
        QCOMPARE(background("Label_PSchedule"), QColor(0, 91, 0));
        QCOMPARE(sw->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
        QVERIFY(!run().window->findChild<QTimer *>("Timer_Sch")->isActive());
        click("SB_EnableSch");
        QVERIFY(run().window->findChild<QTimer *>("Timer_Sch")->isActive());
        // On again within the same second: the clock shows at once.
        QCOMPARE(sw->text(), run().text("MSG0105") + stamp);
    }

    // With the action that shows every control, each named widget must be visible, lie wholly
    // inside the tab, and be no narrower than its minimum size hint, all at 1024x742. The grid
    // needs at least 150 px of height and shows seven titled columns with whole-row selection.
    void pageFitsTheWindow()
    {
        QWidget *tab = run().c("Tab_Schedule");
        QCOMPARE(run().c<QTabWidget>("PageControl_Right")->currentWidget(), tab);
        chooseAction(ScheduleTask::RecordSplitTv); // every control shown
        QVERIFY(run().window->minimumSizeHint().width() <= 1024);
        QVERIFY(run().window->minimumSizeHint().height() <= 742);
        QCOMPARE(run().window->size(), QSize(1024, 742));
        const QRect page = tab->rect();
        for (const char *n :
            { "SB_EnableSch", "SB_sFilter", "Panel22", "L_sHH", "L_sMM", "L_sSS", "LCBox_sDate",
                "Label_sDate", "CB_Everyday", "LCBox_sAction", "LCBox_sVin", "LMEdit_sVport", "L1",
                "LCBox_sAin", "LMEdit_sAport", "L2", "LMEdit_sTVch", "L3", "L4", "L_every",
                "LMEdit_sSplit", "L_minutes", "SB_sAdd", "SB_sRemove", "DBGrid_Sch" }) {
            QWidget *w = run().c(n);
            QVERIFY2(w->isVisible(), n);
            const QRect r(w->mapTo(tab, QPoint(0, 0)), w->size());
            QVERIFY2(page.contains(r),
                qPrintable(QString("%1 at %2,%3 %4x%5 outside %6x%7")
                               .arg(n)
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())
                               .arg(page.width())
                               .arg(page.height())));
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), n);
        }
        QVERIFY(run().c("DBGrid_Sch")->height() >= 150);
        auto *grid = run().c<QTableView>("DBGrid_Sch");
        QCOMPARE(grid->model()->columnCount(), 7);
        QStringList headers;
        for (int i = 0; i < 7; ++i)
            headers << grid->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList(
                { "DATE", "TIME", "ACTION", "Video Input", "Audio Input", "Channel", "STATUS" }));
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void actionChoosesTheControls()
    {
        // One row per action index: inputs are enabled for 0 to 3, the TV channel for 2 and 3, and
        // the split fields are shown for 1 and 3; index 4, the stop, gets none of them.
        const struct {
            bool inputs, tv, split;
        } table[] = { { true, false, false }, { true, false, true }, { true, true, false },
            { true, true, true }, { false, false, false } };
        for (int i = 0; i < 5; ++i) {
            chooseAction(i);
            for (const char *n :
                { "L1", "LMEdit_sVport", "LCBox_sVin", "L2", "LMEdit_sAport", "LCBox_sAin" })
                QVERIFY2(run().c(n)->isEnabled() == table[i].inputs, n);
            for (const char *n : { "L3", "LMEdit_sTVch", "L4" })
                QVERIFY2(run().c(n)->isEnabled() == table[i].tv, n);
            for (const char *n : { "L_every", "LMEdit_sSplit", "L_minutes" })
                QVERIFY2(run().c(n)->isVisible() == table[i].split, n);
        }
        // Every day disables the date box and its label, and unticking it enables them again.
        click("CB_Everyday");
        QVERIFY(!run().c("LCBox_sDate")->isEnabled() && !run().c("Label_sDate")->isEnabled());
        click("CB_Everyday");
        QVERIFY(run().c("LCBox_sDate")->isEnabled() && run().c("Label_sDate")->isEnabled());
        // The input lists are copies of the device's, with their numbers.
        auto *vin = run().c<QComboBox>("LCBox_sVin");
        QCOMPARE(vin->count(), run().c<QComboBox>("LCBox_VideoInput")->count());
        QVERIFY(vin->count() > 0);
        QCOMPARE(run().c<QLineEdit>("LMEdit_sVport")->text(), QString("0"));
    }

    // A bad hour beeps and puts focus back on the hour field; a bad minute focuses the minute
    // field and bad seconds the seconds field, with no row added. A TV channel of "abc" gives
    // MSG0602 and an empty split MSG0603.
    void addChecksPadsAndReplaces()
    {
        QSignalSpy beeps(&install(), &SchedulerInstall::beeped);
        const int before = view().recordCount();
        type("L_sHH", "24");
        type("L_sMM", "0");
        type("L_sSS", "0");
        click("SB_sAdd");
        QCOMPARE(beeps.size(), 1);
        QCOMPARE(run().window->focusWidget(), run().c("L_sHH"));
        type("L_sHH", "23");
        type("L_sMM", "60");
        click("SB_sAdd");
        QCOMPARE(beeps.size(), 2);
        QCOMPARE(run().window->focusWidget(), run().c("L_sMM"));
        type("L_sMM", "1");
        type("L_sSS", "x");
        click("SB_sAdd");
        QCOMPARE(run().window->focusWidget(), run().c("L_sSS"));
        QCOMPARE(view().recordCount(), before);

        // A TV task with a channel "abc", a split of nothing: refused with a message.
        addTask(QTime(7, 5, 0), ScheduleTask::RecordTv, false, "1", "abc");
        QCOMPARE(run().presenter.texts.last(), run().text("MSG0602"));
        addTask(QTime(7, 5, 0), ScheduleTask::RecordSplitVideo, false, "");
        QCOMPARE(run().presenter.texts.last(), run().text("MSG0603"));
        QCOMPARE(view().recordCount(), before);

        // A valid add writes the fields back padded to two digits, and the grid shows the time as
        // 07:05:00.
        addTask(QTime(7, 5, 0), ScheduleTask::RecordVideo);
        QCOMPARE(run().c<QLineEdit>("L_sHH")->text(), QString("07"));
        QCOMPARE(run().c<QLineEdit>("L_sMM")->text(), QString("05"));
        QCOMPARE(run().c<QLineEdit>("L_sSS")->text(), QString("00"));
        QCOMPARE(view().recordCount(), before + 1);
        auto *grid = run().c<QTableView>("DBGrid_Sch");
        QCOMPARE(grid->model()->index(view().recordCount() - 1, 1).data().toString(),
            QString("07:05:00"));
        // A stop at the same date and time replaces the recording, while the daily stop is added
        // beside it.
        addTask(QTime(7, 5, 0), ScheduleTask::StopRecording);
        QCOMPARE(view().recordCount(), before + 1); // replaced
        addTask(QTime(7, 5, 0), ScheduleTask::StopRecording, true);
        QCOMPARE(view().recordCount(), before + 2); // daily beside one-time

        // Remove, and delete in the grid after a question.
        view().last();
        click("SB_sRemove");
        QCOMPARE(view().recordCount(), before + 1);
        grid->setFocus();
        grid->selectRow(view().recordCount() - 1);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(run().presenter.texts.last(), run().text("MSG0601"));
        QCOMPARE(view().recordCount(), before);
    }

    void pastAndOverlapWarn()
    {
        // A split TV recording from 16:00 on channel 4 raises nothing. A TV task at 16:10 on
        // channel 6 warns with MSG0604, an overlap.
        addTask(QTime(16, 0, 0), ScheduleTask::RecordSplitTv, false, "30", "4");
        QVERIFY2(run().presenter.texts.isEmpty(), qPrintable(run().presenter.texts.join('|')));
        addTask(QTime(16, 10, 0), ScheduleTask::RecordTv, false, "1", "6");
        QCOMPARE(run().presenter.texts.size(), 1);
        QVERIFY(run().presenter.texts.last().startsWith(run().text("MSG0604")));
        // With the clock a day ahead, the 16:30 stop is dated a day later. With the clock back and
        // the date box a day before it, the same editor contents added again are in the past and
        // warn with MSG0605, yet the row is still added.
        m_now = m_now.addDays(1);
        addTask(QTime(16, 30, 0), ScheduleTask::StopRecording);
        m_now = m_now.addDays(-1);
        run().c<QDateEdit>("LCBox_sDate")->setDate(m_now.date().addDays(-1));
        click("SB_sAdd");
        QVERIFY(run().presenter.texts.last().contains(run().text("MSG0605")));
        for (const QTime &t : { QTime(16, 0), QTime(16, 10), QTime(16, 30) }) {
            view().locate("aTime", ScheduleTask::timeKey(t));
            click("SB_sRemove");
        }
        QCOMPARE(statusOf(QTime(16, 30)), QString("pending")); // the one in the past is left
    }

    void recordAndSplitThroughTheRecorder()
    {
        // A split recording at 11:00 with a one-minute split, and a stop 20 s later.
        const QDateTime start(m_now.date(), QTime(11, 0, 0));
        addTask(start.time(), ScheduleTask::RecordSplitVideo, false, "1");
        addTask(start.time().addSecs(20), ScheduleTask::StopRecording);
        m_now = start.addSecs(-2);
        restartScheduler();
        const int before = run().records("V_Lib").size();
        // One second before the start nothing records; at the start, recording begins and the task
        // turns DONE.
        clockTo(start.addSecs(-1));
        QVERIFY(!run().engine().IsCapturing());
        clockTo(start);
        QTRY_VERIFY_WITH_TIMEOUT(run().engine().IsCapturing(), 20000);
        QCOMPARE(statusOf(start.time()), QString("DONE"));
        auto *split = run().window->findChild<QTimer *>("T_VideoSplit");
        QVERIFY(split->isActive());
        // The one-minute split arrives as a 60000 ms interval on T_VideoSplit.
        QCOMPARE(split->interval(), 60000);
        // A minute passes faster here.
        split->setInterval(1500);
        // At least three new library rows show that the recording was split into separate files.
        QTRY_VERIFY_WITH_TIMEOUT(run().records("V_Lib").size() >= before + 3, 30000);
        clockTo(start.addSecs(20));
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().IsCapturing(), 20000);
        split->stop();
        QCOMPARE(statusOf(start.time().addSecs(20)), QString("DONE"));
        const QList<QVariantMap> added = run().records("V_Lib").mid(before);
        QVERIFY(added.size() >= 3);
        // Each split file exists, its record's size catches up with the file on disk, and its
        // length is under ten seconds.
        for (const QVariantMap &r : added) {
            const QString file = r["File"].toString();
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            QTRY_COMPARE_WITH_TIMEOUT(
                run().records("V_Lib").value(before + added.indexOf(r))["Size"].toString(),
                TextForms::sizeText(QFileInfo(file).size()), 10000);
            QVERIFY(r["Length"].toString().startsWith("00:00:0"));
        }
        const MediaProbe probe = MediaProbe::decode(added.first()["File"].toString());
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.videoFrames > 0);
    }

    void tvTaskWithoutATuner()
    {
        const QDateTime start(m_now.date(), QTime(12, 0, 0));
        addTask(start.time(), ScheduleTask::RecordTv, false, "1", "7");
        addTask(start.time().addSecs(5), ScheduleTask::StopRecording);
        // A one-second settle leaves time to see the refused channel and the busy runner before
        // recording starts.
        form().runner().setTunerSettleMs(1000);
        m_now = start.addSecs(-1);
        restartScheduler();
        m_now = start;
        // The channel is refused at once; the recording starts a second later.
        QTRY_COMPARE(run().c<QLabel>("L_Status")->text(), run().text("STA009"));
        QCOMPARE(run().c<QLabel>("Label_Rch")->text(), QString("CH --"));
        QVERIFY(form().runner().isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(run().engine().IsCapturing(), 20000);
        // The settle goes back to 50 ms so later TV tasks in this test case stay quick.
        form().runner().setTunerSettleMs(50);
        QTRY_COMPARE(statusOf(start.time()), QString("DONE"));
        clockTo(start.addSecs(5));
        QTRY_VERIFY_WITH_TIMEOUT(!run().engine().IsCapturing(), 20000);
    }

    // A stop with nothing recording still becomes DONE, adds no library record and shows no
    // message.
    void stopWithNothingRecording()
    {
        const QDateTime at(m_now.date(), QTime(13, 0, 0));
        addTask(at.time(), ScheduleTask::StopRecording);
        m_now = at.addSecs(-1);
        restartScheduler();
        const int before = run().records("V_Lib").size();
        clockTo(at);
        QTRY_COMPARE(statusOf(at.time()), QString("DONE"));
        QVERIFY(!run().engine().IsCapturing());
        QCOMPARE(run().records("V_Lib").size(), before);
        QVERIFY(run().presenter.texts.isEmpty());
    }

    void failedStartIsMarkedFailed()
    {
        // Pointing the video folder at a path under a plain file makes the recorder unable to
        // create its folder, so the start fails.
        QFile blocker(m_folder.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString videoFolder = run().window->videoFolder;
        run().window->videoFolder = blocker.fileName() + "/";
        const QDateTime at(m_now.date(), QTime(14, 30, 0));
        addTask(at.time(), ScheduleTask::RecordVideo);
        m_now = at.addSecs(-1);
        restartScheduler();
        clockTo(at);
        QTRY_COMPARE(statusOf(at.time()), QString("FAILED"));
        // The folder is restored at once so that later recordings work.
        run().window->videoFolder = videoFolder;
        QVERIFY(!run().engine().IsCapturing());
        const QString status = run().c<QLabel>("L_Status")->text();
        QVERIFY2(status.startsWith(run().text("MSG0606")), qPrintable(status));
        QVERIFY2(status.contains(run().text("MSG0031")), qPrintable(status));
        // The recorder's own message was shown as well, after the task.
        QTRY_VERIFY(run().presenter.texts.contains(run().text("MSG0031")));
        // A failed task stays in the pending view.
        click("SB_sFilter");
        QCOMPARE(run().c<QPushButton>("SB_sFilter")->text(), run().text("MSG0097"));
        QVERIFY(view().locate("aTime", ScheduleTask::timeKey(at.time())));
        QVERIFY(!view().locate("aTime", ScheduleTask::timeKey(QTime(13, 0))));
        click("SB_sFilter");
        QCOMPARE(run().c<QPushButton>("SB_sFilter")->text(), run().text("MSG0098"));
        QVERIFY(view().locate("aTime", ScheduleTask::timeKey(QTime(13, 0))));
    }

    void remoteListing()
    {
        // The reply to the remote command is built in process and split into its printed lines. It
        // includes the FAILED 14:30 task, dated with m_now's day as MM/dd/yyyy, and no DONE task.
        const QByteArray answer = SchedulerInstall::remoteAnswer(*run().window);
        const QList<QByteArray> lines = RemoteCommand::printedLines(answer);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.contains(m_now.date().toString("MM/dd/yyyy").toUtf8()
                     + " | 14:30:00 | Record Video | video 0 audio 0 | channel - | FAILED"),
            answer.constData());
        for (const QByteArray &l : lines)
            QVERIFY2(!l.contains("DONE"), l.constData());
    }
};

QTEST_MAIN(TestSchedulerWindow)
#include "tst_scheduler_window.moc"

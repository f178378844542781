#pragma once

#include "scheduler/ScheduleRunner.h"
#include "scheduler/TaskEntry.h"
#include "scheduler/ui/SchedulerHost.h"

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

class Cursor;
class QTimer;
class ScheduleGridModel;

// The scheduler page: the task editor, the grid of tasks, the pending
// filter and the scheduler switch with its indicators on the recorder and
// player displays, and the runner timer Timer_Sch. The controls live in
// the main window (built into Tab_Schedule when missing); the handlers keep
// the names of the controls and events.
class SchedulerForm : public QObject {
    Q_OBJECT
public:
    static const QColor kOnCaption; // lime
    static const QColor kOffCaption; // green
    static const QColor kRecorderOn; // 255, 128, 0
    static const QColor kRecorderOff; // 91, 46, 0
    static const QColor kPlayerOn; // lime
    static const QColor kPlayerOff; // 0, 91, 0

    // view: KT_SCH (the grid's cursor); second: KT_SCH1.
    SchedulerForm(QWidget &window, Cursor &view, Cursor &second, SchedulerHost &host);
    ~SchedulerForm() override;

    // Builds what the window lacks and connects every handler.
    void install();

    ScheduleRunner &runner() const { return *m_runner; }
    // The clock of the runner, the caption and the "past" warning.
    void setClock(ScheduleRunner::Clock clock);
    QDateTime now() const { return m_runner->now(); }
    // The tasks not done, one line each; false (and error) when the
    // schedule cannot be read.
    bool listing(QStringList *lines, QString *error) const;

    template<class T = QWidget> T *control(const char *name) const
    {
        return m_window.findChild<T *>(QLatin1String(name));
    }

public slots:
    void SB_sAddClick();
    void SB_sRemoveClick();
    void SB_EnableSchClick();
    void SB_sFilterClick();
    void CB_EverydayClick();
    void LCBox_sActionChange();
    void LCBox_sVinChange();
    void LCBox_sAinChange();
    void Timer_SchTimer();
    // Delete in the grid: asks first.
    void DBGrid_SchDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildIndicators();
    void connectControls();
    TaskEntry entry() const;
    bool refuse(TaskEntry::Problem problem);
    void warnAbout(const ScheduleTask &task);
    void setSwitchColours(bool on);
    void showCurrentRow();
    void onReport(const QString &key, const QString &detail);

    QWidget &m_window;
    Cursor &m_view;
    Cursor &m_second;
    SchedulerHost &m_host;
    ScheduleRunner *m_runner;
    QTimer *m_timer = nullptr;
    ScheduleGridModel *m_model = nullptr;
    qint64 m_captionSecond = -1;
    QPointer<QAbstractButton> m_enableButton;
};

#pragma once

#include "TestProgramFolder.h"
#include "app/DialogPresenter.h"
#include "app/TFormMain.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "core/SecretStore.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <memory>

// Answers dialogs without showing them and remembers their texts.
class RecordingPresenter : public DialogPresenter {
public:
    DialogAnswer show(QWidget *, DialogKind, const QString &text, DialogButtons buttons) override
    {
        texts << text;
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    void showAbout(QWidget *, const QString &, const QString &text) override { texts << text; }

    QStringList texts;
};

// The main window with the real engines and catalogue on a private program
// folder, with the simulated camera and microphone.
struct RecorderRun {
    // capture: the lines of the "CAPTURE SETTING" section to start with.
    explicit RecorderRun(TestProgramFolder &folder,
        const QByteArray &capture = "Screen X=320\nScreen Y=240\nFrame Rate=15\n")
    {
        QFile ini(folder.filePath("config.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[CAPTURE SETTING]\n" + capture);
        ini.close();
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.openUrl = [](const QUrl &) { return true; };
        setup.chooseFolder = [this](QWidget *, const QString &) { return chosenFolder; };
        window = std::make_unique<TFormMain>(setup);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isLoaded(), 60000);
    }
    ~RecorderRun()
    {
        if (window && window->recorderForm() && engine().IsCapturing())
            engine().StopCapture();
        window.reset();
    }

    RecorderForm &form() const { return *window->recorderForm(); }
    CaptureEngine &engine() const { return form().engine(); }

    template<class T = QWidget> T *c(const char *name) const
    {
        T *w = window->control<T>(QLatin1String(name));
        if (!w)
            qWarning("missing control %s", name);
        return w;
    }

    // Puts a latching button into a state and runs its handler, as a click does.
    void press(const char *name, bool down) const
    {
        auto *b = c<QAbstractButton>(name);
        b->setChecked(down);
        emit b->clicked(down);
    }

    QString text(const char *key) const { return window->messages().text(key); }

    // Every record of a table, in table order.
    QList<QVariantMap> records(const QString &table) const
    {
        Cursor &kt = window->catalogue().KTv();
        kt.close();
        kt.setTableName(table);
        kt.setFilter({});
        QList<QVariantMap> out;
        if (!kt.open())
            return out;
        for (kt.first(); !kt.eof(); kt.next())
            out << kt.record(kt.currentKey(), kt.fieldNames());
        kt.close();
        return out;
    }

    RecordingPresenter presenter;
    SessionSecretStore secrets;
    // What the folder picker answers.
    QString chosenFolder;
    std::unique_ptr<TFormMain> window;
};

// Keeps the Qt loop running for ms milliseconds.
inline void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(qMin<qint64>(20, ms - t.elapsed()));
}

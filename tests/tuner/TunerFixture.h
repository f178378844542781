#pragma once

#include "TestProgramFolder.h"
#include "TunerProbe.h"
#include "app/DialogPresenter.h"
#include "app/Messenger.h"
#include "app/TFormMain.h"
#include "app/TunerInstall.h"
#include "capture/TvTables.h"
#include "capture/engine/CaptureEngine.h"
#include "capture/ui/RecorderForm.h"
#include "capture/ui/TvPanelForm.h"
#include "core/SecretStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Answers dialogs without showing them, Yes or No as told, and keeps their texts.
class AnsweringPresenter : public DialogPresenter {
public:
    DialogAnswer show(QWidget *, DialogKind, const QString &text, DialogButtons buttons) override
    {
        texts << text;
        if (buttons == DialogButtons::YesNo)
            return yes ? DialogAnswer::Yes : DialogAnswer::No;
        return DialogAnswer::Ok;
    }
    void showAbout(QWidget *, const QString &, const QString &text) override { texts << text; }

    QStringList texts;
    bool yes = true;
};

// The main window with the real engines on a private program folder and the
// simulated devices. The settings file is written only when a text is given,
// so a second run on the same folder starts from what the first one left.
struct TunerRun {
    TunerRun(TestProgramFolder &folder, const QByteArray &ini)
    {
        if (!ini.isEmpty()) {
            QFile file(folder.filePath("config.ini"));
            if (file.open(QIODevice::WriteOnly))
                file.write(ini);
        }
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.openUrl = [](const QUrl &) { return true; };
        setup.chooseFolder = [](QWidget *, const QString &) { return QString(); };
        window = std::make_unique<TFormMain>(setup);
        window->resize(1024, 742);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isLoaded(), 60000);
    }
    ~TunerRun()
    {
        if (window && window->recorderForm() && engine().IsCapturing())
            engine().StopCapture();
        window.reset();
    }

    CaptureEngine &engine() const { return window->recorderForm()->engine(); }
    TvPanelForm &tv() const { return window->findChild<TunerInstall *>()->form(); }

    template<class T = QWidget> T *c(const char *name) const
    {
        T *w = window->control<T>(QLatin1String(name));
        if (!w)
            qWarning("missing control %s", name);
        return w;
    }
    // A latching button into a state, and its handler run, as a click does.
    void press(const char *name, bool down) const
    {
        auto *b = c<QAbstractButton>(name);
        b->setChecked(down);
        emit b->clicked(down);
    }
    void click(const char *name) const
    {
        QTest::mouseClick(c<QAbstractButton>(name), Qt::LeftButton);
    }
    // A radio button is hit on its indicator, at its left.
    void clickRadio(const char *name) const
    {
        QWidget *w = c(name);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    void type(const char *name, const QString &text) const
    {
        auto *e = c<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    QString status() const { return c<QLabel>("L_Status")->text(); }
    QString text(const char *key) const { return window->messages().text(key); }
    QString listPath() const { return window->databaseFolder + "vChannels.cat"; }
    QStringList listNames() const
    {
        QStringList names;
        auto *list = c<QTreeWidget>("ElTree_TVch");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }
    // Chooses a country by typing its name into the closed list, as a user does.
    void chooseCountry(const QString &name) const
    {
        auto *box = c<QComboBox>("CB_TVcountry");
        box->setFocus();
        QTest::keyClicks(box, name);
        QTest::qWait(1100); // the type-ahead forgets what was typed
    }
    // Runs a search or scan to its end.
    bool waitForFlow(int timeoutMs = 60000) const
    {
        QSignalSpy done(&tv(), &TvPanelForm::flowFinished);
        return tv().isSearching() ? done.wait(timeoutMs) : true;
    }

    AnsweringPresenter presenter;
    SessionSecretStore secrets;
    std::unique_ptr<TFormMain> window;
};

// A settings file: the capture size, the video device, and "DEVICE SETTING" lines.
inline QByteArray tunerIni(int videoDevice, const QByteArray &device = {})
{
    return "[CAPTURE SETTING]\nScreen X=320\nScreen Y=240\nFrame Rate=15\n[DEVICE SETTING]\n"
           "Video Device="
        + QByteArray::number(videoDevice) + "\n" + device;
}

inline int countryIndex(const QString &name)
{
    const QStringList entries = TvTables::countryEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (TvTables::entryName(entries[i]) == name)
            return i;
    return -1;
}

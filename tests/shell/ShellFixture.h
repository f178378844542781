/*
 * Shared fixture for the shell tests. It provides a presenter that records dialogs and replies
 * from a queue, and engines whose state a test sets through plain fields. ShellRun builds
 * TFormMain on a TestProgramFolder with those pieces plus a session secret store, and records the
 * URLs it opens. Tests write config.ini with writeFile before constructing ShellRun, then read
 * results back with readFile or IniFile.
 */
#pragma once

#include "TestProgramFolder.h"
#include "app/DialogPresenter.h"
#include "app/NoEngines.h"
#include "app/TFormMain.h"
#include "core/SecretStore.h"

#include <QFile>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QtTest>

#include <memory>

// Answers dialogs without showing them and remembers what was asked.
class ScriptedPresenter : public DialogPresenter {
public:
    struct Shown {
        DialogKind kind;
        QString text;
        DialogButtons buttons;
    };

    // Records every call, then pops the next queued answer; with the queue empty it says Yes to
    // YesNo and Ok to anything else, including OkCancel.
    DialogAnswer show(
        QWidget *, DialogKind kind, const QString &text, DialogButtons buttons) override
    {
        shown.append({ kind, text, buttons });
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    void showAbout(QWidget *, const QString &title, const QString &text) override
    {
        // Stored as one Information entry whose text is the title and body joined by a newline, so
        // texts() lists them together.
        shown.append({ DialogKind::Information, title + '\n' + text, DialogButtons::Ok });
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }

    QList<Shown> shown;
    QList<DialogAnswer> answers;
};

// Engines whose state a test sets: capturing, connected, playing, and two
// plain widgets standing for the player and recorder videos.
class TestEngines : public NoEngines {
public:
    bool recorderCapturing() const override { return capturing; }
    bool recorderConnected() const override { return connected; }
    void disconnectRecorder() override
    {
        connected = false;
        ++disconnects;
    }
    // Reports 2 while playing is set and 0 otherwise.
    int playerState() const override { return playing ? 2 : 0; }
    // The video view reports a double click.
    void doubleClick() const
    {
        // Does nothing until a handler has been set.
        if (m_doubleClick)
            m_doubleClick();
    }
    QWidget *recorderWidget() const override { return recorder; }
    QWidget *playerWidget() const override { return player; }
    // A QPointer becomes null once the window has deleted its widget, and deleting null does
    // nothing, so neither widget is freed twice.
    ~TestEngines() override
    {
        // Whichever goes first, the main window or these engines, takes the widgets.
        delete recorder;
        delete player;
    }

    bool capturing = false;
    bool connected = false;
    bool playing = false;
    int disconnects = 0;
    QPointer<QWidget> recorder = named("VCX_Rec");
    QPointer<QWidget> player = named("VCX1");

private:
    static QWidget *named(const char *name)
    {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        return w;
    }
};

// One main window on a private program folder.
struct ShellRun {
    // beforeShow runs on the constructed window before it is shown and before loading is awaited,
    // for setup that must come before the first show.
    explicit ShellRun(TestProgramFolder &folder, const QStringList &args = {},
        std::function<void(TFormMain &)> beforeShow = {})
    {
        MainWindowSetup setup;
        setup.programFolder = folder.path();
        setup.userArguments = args;
        setup.presenter = &presenter;
        setup.secrets = &secrets;
        setup.engines = &engines;
        setup.openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        window = std::make_unique<TFormMain>(setup);
        if (beforeShow)
            beforeShow(*window);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isLoaded(), 20000);
    }

    template<class T = QWidget> T *c(const char *name) const
    {
        T *w = window->control<T>(QLatin1String(name));
        // Warns with the name before returning null, so a failing test shows which control was
        // missing.
        if (!w)
            qWarning("missing control %s", name);
        return w;
    }

    ScriptedPresenter presenter;
    SessionSecretStore secrets;
    TestEngines engines;
    QList<QUrl> opened;
    // Last member, so it is destroyed before the presenter, secrets and engines it was given
    // pointers to.
    std::unique_ptr<TFormMain> window;
};

inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // WriteOnly truncates the file; if opening fails, QVERIFY returns from this function and marks
    // the test failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QShortcut;
class QWidget;

// F1 for the whole desktop: on X11 a passive key grab on the root window
// (so F1 works while another application has the focus); elsewhere an
// application-wide shortcut of the main window.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotKey(QWidget *window);
    ~GlobalHotKey() override;

    void registerF1();
    bool isSystemWide() const { return m_keycode != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activated();

private:
    void ungrab();

    QWidget *m_window;
    QShortcut *m_shortcut = nullptr;
    unsigned m_keycode = 0;
    unsigned m_root = 0;
};

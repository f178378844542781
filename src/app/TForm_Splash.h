#pragma once

#include <QWidget>

class QLabel;

// The start-up window: a picture, the banner and the progress text.
class TForm_Splash : public QWidget {
    Q_OBJECT
public:
    TForm_Splash();

    static QString version() { return QStringLiteral("4.4"); }
    static QString release() { return QStringLiteral("080605"); }
    QString banner() const;

    void setProgress(const QString &text);
    // Sets the progress text and paints it at once.
    void showProgress(const QString &text);
    QString progress() const;

private:
    QLabel *m_banner;
    QLabel *m_loading;
};

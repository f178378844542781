#include "app/TForm_Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPixmap splashPicture()
{
    QPixmap pm(401, 233);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 401, 233);
    g.setColorAt(0, QColor(20, 20, 40));
    g.setColorAt(1, QColor(91, 46, 0));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 128, 0));
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Framewarden"));
    return pm;
}

} // namespace

TForm_Splash::TForm_Splash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TForm_Splash"));
    setFixedSize(401, 277);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(splashPicture());
    picture->setFixedSize(401, 233);
    layout->addWidget(picture);

    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    strip->setPalette(white);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    stripLayout->setSpacing(0);
    m_banner = new QLabel(strip);
    m_banner->setObjectName(QStringLiteral("Label1"));
    m_banner->setAlignment(Qt::AlignCenter);
    QFont bold = m_banner->font();
    bold.setBold(true);
    m_banner->setFont(bold);
    m_loading = new QLabel(QStringLiteral("Initializing system ..."), strip);
    m_loading->setObjectName(QStringLiteral("L_Loading"));
    m_loading->setAlignment(Qt::AlignCenter);
    QPalette blue = m_loading->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_loading->setPalette(blue);
    stripLayout->addWidget(m_banner);
    stripLayout->addWidget(m_loading);
    layout->addWidget(strip);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_banner->setText(banner());
}

QString TForm_Splash::banner() const
{
    return QStringLiteral("FRAMEWARDEN  VERSION ") + version() + QStringLiteral("  RELEASE ")
        + release();
}

void TForm_Splash::setProgress(const QString &text)
{
    m_loading->setText(text);
}

QString TForm_Splash::progress() const
{
    return m_loading->text();
}

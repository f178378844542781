/*
 * Builds the frameless, always-on-top start-up window: a picture with the program name in orange
 * over a diagonal dark shade, and below it a white strip holding the bold banner and a blue
 * progress line. The picture is computed once in the constructor, and the banner is built from the
 * static version and release. setProgress only changes the progress text. showProgress also
 * repaints that one label at once, so the text appears while the loading sequence keeps the event
 * loop busy.
 */
#include "app/TForm_Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The diagonal shade behind the name, worked out pixel by pixel: the
// painter's gradient fill hands its lines to the toolkit's worker threads and
// waits for them, which at start-up means waiting behind the work started
// ahead.
QImage splashBackground(int width, int height, QColor from, QColor to)
{
    // Each pixel's shade t is its centre projected onto the top-left to bottom-right diagonal,
    // divided by the diagonal's squared length, so t runs from near 0 at the top-left to near 1 at
    // the bottom-right. For the 401 by 233 picture, length2 is 215090. Pixel (0,0) gives
    // 317/215090, about 0.0015, and pixel (400,232) gives 214773/215090, about 0.9985.
    QImage image(width, height, QImage::Format_RGB32);
    const double dx = width, dy = height;
    const double length2 = dx * dx + dy * dy;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double t = std::clamp(((x + 0.5) * dx + (y + 0.5) * dy) / length2, 0.0, 1.0);
            // Blends each channel linearly and rounds to the nearest value: red going from 20 to
            // 91 at t = 0.5 gives int(20 + 35.5 + 0.5) = 56.
            auto mix = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
            line[x] = qRgb(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
        }
    }
    return image;
}

QPixmap splashPicture()
{
    QImage picture = splashBackground(401, 233, QColor(20, 20, 40), QColor(91, 46, 0));
    QPainter p(&picture);
    p.setPen(QColor(255, 128, 0));
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Framewarden"));
    // Ends painting before the image is converted and moved, so the painter no longer holds it.
    p.end();
    return QPixmap::fromImage(std::move(picture));
}

} // namespace

TForm_Splash::TForm_Splash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TForm_Splash"));
    // The height is 233 for the picture plus 44 for the banner and progress strip.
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

    // Centres the fixed-size window on the primary screen; with no screen it keeps its default
    // position.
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

void TForm_Splash::showProgress(const QString &text)
{
    setProgress(text);
    // Only the line that changed: the loading sequence is waiting.
    m_loading->repaint();
}

QString TForm_Splash::progress() const
{
    return m_loading->text();
}

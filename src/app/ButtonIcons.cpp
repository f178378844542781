/*
 * Gives the tool buttons of a window icons and shows them as icons only, looking each button up by
 * object name in a fixed table. apply() first may switch the icon theme, then indexes the table
 * under both the video name and the picture-page name of each row. For each matching button, one
 * IconCache picks the icon in a fixed order: the desktop theme icon, then the style's standard
 * pixmap, then a glyph painted in the button's text colour. The cache lives for one apply() call,
 * so theme lookups, style icons and glyph pixmaps are made at most once per call.
 */
#include "app/ButtonIcons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

// Marks a row with no style icon, so iconFor skips straight from the theme to the glyph.
constexpr int kNone = -1;

// One table row; name is the video-page object name, and the other three fields are tried in the
// order theme, standard, glyph.
struct ButtonIcon {
    const char *name;
    const char *theme;
    int standard; // a QStyle::StandardPixmap, or kNone
    const char *glyph; // drawn when neither the theme nor the style has one
};

// Library page buttons are listed by their video names; the picture page's
// have "i" for "V" after the prefix.
const ButtonIcon kIcons[] = {
    { "SB_vpPlay", "media-playback-start", QStyle::SP_MediaPlay, "\u25B6" },
    { "SB_vpStop", "media-playback-stop", QStyle::SP_MediaStop, "\u25A0" },
    { "SB_vpPause", "media-playback-pause", QStyle::SP_MediaPause, "\u2016" },
    { "SB_vpRepeat", "media-playlist-repeat", kNone, "\u21BB" },
    { "SB_vpFPre", "media-skip-backward", QStyle::SP_MediaSkipBackward, "\u25C0|" },
    { "SB_vpFNext", "media-skip-forward", QStyle::SP_MediaSkipForward, "|\u25B6" },
    { "SB_vpMute", "audio-volume-muted", QStyle::SP_MediaVolumeMuted, "\u00D8" },
    { "SB_vpZoomIn", "zoom-in", kNone, "+" },
    { "SB_vpZoomOut", "zoom-out", kNone, "\u2212" },
    { "SB_vpFitWindow", "zoom-fit-best", kNone, "\u2922" },
    { "SB_vpReset", "zoom-original", kNone, "1:1" },
    { "SB_vpFullScreen", "view-fullscreen", kNone, "\u25A1" },
    { "SB_vpUpdateIcon", "insert-image", kNone, "\u25A3" },
    { "SB_vpMin", "go-first", kNone, "[" },
    { "SB_vpMout", "go-last", kNone, "]" },
    { "SB_vpAddFav", "bookmark-new", kNone, "\u2605" },
    { "SB_vpCapFrame", "camera-photo", kNone, "\u25C9" },
    { "SB_vpCap2mem", "edit-copy", kNone, "\u2398" },
    { "SB_vpBroadcast", "network-transmit", kNone, "\u21C5" },
    { "SB_VSelectAll", "edit-select-all", kNone, "\u2611" },
    { "SB_VUnselectAll", "edit-clear", kNone, "\u2610" },
    { "SB_VDelete", "edit-delete", QStyle::SP_TrashIcon, "\u2715" },
    { "SB_VEmpty", "user-trash-full", QStyle::SP_TrashIcon, "\u2298" },
    { "SB_VListView", "view-list-icons", QStyle::SP_FileDialogListView, "\u2637" },
    { "SB_VDetailView", "view-list-details", QStyle::SP_FileDialogDetailedView, "\u2630" },
    { "SB_VShowSub", "view-list-tree", QStyle::SP_DirOpenIcon, "\u2261" },
    { "SB_VCategory", "folder", QStyle::SP_DirIcon, "\u25A4" },
    { "SB_VSearch", "edit-find", QStyle::SP_FileDialogContentsView, "?" },
};

// Swaps the character at index 3 only when the name starts with "SB_V", as in "SB_VDelete" to
// "SB_iDelete". The match is case sensitive, so the "SB_vp..." player names come back unchanged
// and apply() inserts them twice under the same key.
QString pictureName(const QString &videoName)
{
    QString name = videoName;
    if (name.size() > 3 && name.startsWith(QLatin1String("SB_V")))
        name[3] = QLatin1Char('i');
    return name;
}

// One of our own: the glyph drawn in the button text colour.
QIcon glyphIcon(const QString &glyph, const QPalette &palette)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setBold(true);
    // Longer glyphs get the smaller size so they fit the 40-pixel square: "1:1" has three
    // characters and is drawn at 16 pixels, while a one- or two-character glyph is drawn at 28.
    font.setPixelSize(glyph.size() > 2 ? 16 : 28);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Icons made once per apply(): the video and picture pages share most of
// them, and reading a style's icon files is not free.
class IconCache {
public:
    // The result of hasThemeIcon is cached per theme name, so each name is queried once per
    // apply(). Style icons are keyed by the button's style pointer, because buttons can have
    // different styles. Glyph icons are keyed by the glyph text plus the button text colour, so
    // buttons with different palettes each get a pixmap in their own colour.
    QIcon iconFor(const ButtonIcon &b, const QWidget &button)
    {
        const QString theme = QLatin1String(b.theme);
        if (!m_hasTheme.contains(theme))
            m_hasTheme.insert(theme, QIcon::hasThemeIcon(theme));
        if (m_hasTheme.value(theme))
            return QIcon::fromTheme(theme);
        if (b.standard != kNone) {
            const auto key = std::make_pair(button.style(), b.standard);
            auto it = m_standard.find(key);
            if (it == m_standard.end())
                it = m_standard.insert(key,
                    button.style()->standardIcon(
                        QStyle::StandardPixmap(b.standard), nullptr, &button));
            return *it;
        }
        const QString glyph = QString::fromUtf8(b.glyph);
        const QRgb colour = button.palette().color(QPalette::ButtonText).rgba();
        const QString key = glyph + QLatin1Char('\n') + QString::number(colour);
        auto it = m_glyphs.find(key);
        if (it == m_glyphs.end())
            it = m_glyphs.insert(key, glyphIcon(glyph, button.palette()));
        return *it;
    }

private:
    // Theme name mapped to whether the current theme has that icon.
    QHash<QString, bool> m_hasTheme;
    QHash<std::pair<const QStyle *, int>, QIcon> m_standard;
    QHash<QString, QIcon> m_glyphs;
};

// Leaves any theme alone unless it is empty or "hicolor". In that case it picks Adwaita only if an
// index.theme for it exists under some search path; otherwise nothing changes, and the style icons
// and glyphs fill the gaps.
void useDesktopTheme()
{
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    for (const QString &path : QIcon::themeSearchPaths())
        if (QFile::exists(path + QLatin1String("/Adwaita/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
}

// An existing tooltip is kept; only an empty one takes the caption. The caption itself stays on
// the button and becomes its accessible name.
void iconOnly(QToolButton *button, const ButtonIcon &b, IconCache &icons)
{
    button->setIcon(icons.iconFor(b, *button));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QString caption = button->text();
    button->setAccessibleName(caption);
    if (button->toolTip().isEmpty())
        button->setToolTip(caption);
    // Panels on pages not shown yet keep the sizes they worked out with the
    // captions until told.
    for (QWidget *w = button; w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

} // namespace

// Calls useDesktopTheme before any lookup, so the hasThemeIcon checks see the chosen theme.
// Buttons whose object name is not in the table are left untouched.
void ButtonIcons::apply(QWidget &window)
{
    useDesktopTheme();
    // Holds pointers into the static table, so they stay valid beyond this call.
    QHash<QString, const ButtonIcon *> byName;
    for (const ButtonIcon &b : kIcons) {
        const QString name = QLatin1String(b.name);
        byName.insert(name, &b);
        byName.insert(pictureName(name), &b);
    }
    IconCache icons;
    for (QToolButton *button : window.findChildren<QToolButton *>())
        if (const ButtonIcon *b = byName.value(button->objectName()))
            iconOnly(button, *b, icons);
}

// The tape-item branch of Play: a library item that stands for a stretch of
// camcorder tape goes to the camcorder controls instead of the player.
#include "PlayerForm.h"
#include "capture/engine/CaptureEngine.h"
#include "database/Catalogue.h"
#include "playback/TapeItem.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

void pressAndRun(QAbstractButton *b)
{
    if (!b)
        return;
    if (b->isCheckable()) {
        b->setChecked(true);
        emit b->clicked(true);
    } else {
        b->click();
    }
}

void setText(QWidget &window, const char *name, const QString &text)
{
    if (auto *e = window.findChild<QLineEdit *>(QLatin1String(name)))
        e->setText(text);
}

} // namespace

void PlayerForm::playTapeItem()
{
    CaptureEngine *rec = m_engines.recorder;
    if (!rec)
        return;
    if (!rec->Connected())
        pressAndRun(button("SB_vrConnect"));
    if (rec->VCRSetMode(0) == -1) {
        error(QStringLiteral("MSG0019"));
        return;
    }
    Cursor &vlib = m_catalogue.KT_VLIB();
    if (rec->VCRSetMode(0) == 0) {
        m_host.show(&m_window, PlaybackHost::Kind::Error,
            m_host.message(QStringLiteral("MSG0020")) + vlib.value(QStringLiteral("VOL")).toString()
                + m_host.message(QStringLiteral("MSG0021")),
            false);
        return;
    }
    if (rec->IsCapturing()) {
        m_host.show(&m_window, PlaybackHost::Kind::Warning,
            m_host.message(QStringLiteral("MSG0022")), false);
        return;
    }
    const auto tape = TapeItem::parse(vlib.value(QStringLiteral("File")).toString());
    if (!tape)
        return;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    setText(m_window, "Edit_HH", two(tape->in.hours));
    setText(m_window, "Edit_MM", two(tape->in.minutes));
    setText(m_window, "Edit_SS", two(tape->in.seconds));
    setText(m_window, "Edit_FF", two(tape->in.frames));
    if (QAbstractButton *in = button("SB_VCRmin")) {
        in->setToolTip(QStringLiteral("Mark in [") + tape->in.text + QStringLiteral("]"));
        in->setProperty("tag", tape->in.tag());
    }
    if (QAbstractButton *out = button("SB_VCRmout")) {
        out->setToolTip(QStringLiteral("Mark out [") + tape->out.text + QStringLiteral("]"));
        out->setProperty("tag", tape->out.tag());
    }
    // The camcorder controls wind to the mark in, start the webcast or wait
    // a moment, play, and stop at the mark out, without holding up the window.
    QAbstractButton *broadcast = button("SB_vpBroadcast");
    if (QObject *camcorder = m_window.findChild<QObject *>(QStringLiteral("DvForm")))
        QMetaObject::invokeMethod(
            camcorder, "playTapeSection", Q_ARG(bool, broadcast && broadcast->isChecked()));
}

/*
 * Implements each of the engine's dialog requests by building the matching Qt dialog on the stack,
 * modal to the parent window given at construction, and running it to completion. Each dialog
 * lives only for the one call, so no state is kept between requests.
 */
#include "EngineDialogSet.h"

#include "AudioFormatDialog.h"
#include "CodecDialog.h"
#include "SourceDialog.h"
#include "TunerDialog.h"
#include "VideoFormatDialog.h"

namespace {

// Gives 1 only when the user accepts and the dialog's apply reports that the engine took a change.
// Cancelling, closing, or an accepted dialog whose apply returns false all give 0.
template<typename Dialog> int runDialog(Dialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.apply() ? 1 : 0;
}

} // namespace

EngineDialogSet::EngineDialogSet(QWidget *parent)
    : m_parent(parent)
{
}

int EngineDialogSet::showVideoSource(CaptureEngine &engine)
{
    SourceDialog dialog(engine, SourceDialog::Video, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showAudioSource(CaptureEngine &engine)
{
    SourceDialog dialog(engine, SourceDialog::Audio, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showVideoCodec(CaptureEngine &engine)
{
    CodecDialog dialog(engine, CodecDialog::Video, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showAudioCodec(CaptureEngine &engine)
{
    CodecDialog dialog(engine, CodecDialog::Audio, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showVideoFormat(CaptureEngine &engine)
{
    VideoFormatDialog dialog(engine, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showAudioFormat(CaptureEngine &engine)
{
    AudioFormatDialog dialog(engine, m_parent);
    return runDialog(dialog);
}

int EngineDialogSet::showTuner(CaptureEngine &engine)
{
    TunerDialog dialog(engine, m_parent);
    return runDialog(dialog);
}

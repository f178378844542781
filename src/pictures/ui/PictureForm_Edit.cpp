/*
 * Runs PictureForm's editing commands, its effect and colour dialogs, and the picture view's keys
 * and double click. Each edit first passes editable, which refuses an empty view or a reduced
 * copy. It then goes through applyEdit, which pushes the current image on m_undo, puts the edited
 * image into the view and enables the update button through markModified. Undo pops m_undo back
 * into the view. The filter dialog is held in m_dialog, so a second one is not opened while the
 * first is still open, and its applied signal feeds applyEdit.
 */
#include "pictures/PictureEdits.h"
#include "pictures/ui/FilterDialog.h"
#include "pictures/ui/FilterPages.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PictureForm.h"
#include "pictures/ui/PictureHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#define S QStringLiteral

// ---- editing commands ---------------------------------------------------------

bool PictureForm::editable()
{
    // A view with no picture has nothing to edit, and this check comes first so that no status
    // message is shown in that case.
    if (m_view.image().isNull())
        return false;
    // While the view holds a reduced copy the command is refused, and status MSG0708 is shown with
    // the hint flag set.
    if (m_view.isReducedCopy()) {
        // The full picture is still on its way from the file.
        m_host.showStatus(S("MSG0708"), true);
        return false;
    }
    return true;
}

void PictureForm::saveUndo()
{
    m_undo.push(m_view.image());
}

void PictureForm::markModified()
{
    m_update->setEnabled(true);
    setModified(true);
}

void PictureForm::applyEdit(const QImage &edited)
{
    // A null result changes nothing: no undo step is pushed and the modified state stays as it
    // was.
    if (edited.isNull())
        return;
    // The push comes before replaceImage so that the stack holds the picture as it was before this
    // edit.
    saveUndo();
    m_view.replaceImage(edited);
    markModified();
}

void PictureForm::SB_icZoomClick()
{
    // Pushes the current picture as an undo step only when a full picture is shown; the picture
    // itself is neither changed nor marked modified here.
    if (!m_view.image().isNull() && !m_view.isReducedCopy())
        saveUndo();
}

void PictureForm::SB_icAutoFitClick()
{
    const QSize size = m_view.pictureSize();
    // A picture that fits the view panel in both directions is shown at 100 %. For example,
    // 800x600 in a 1024x768 panel stays at actual size, while 2000x600 is fitted.
    if (size.width() <= m_viewPanel.width() && size.height() <= m_viewPanel.height())
        m_view.setZoom(100.0);
    else
        m_view.fit();
}

void PictureForm::SB_icCropClick()
{
    // Cropping needs a selection in the view; without one the click is ignored.
    if (!editable() || !m_view.hasSelection())
        return;
    applyEdit(PictureEdits::cropped(m_view.image(), m_view.selection()));
}

void PictureForm::SB_icAlphaClick()
{
    // The alpha display follows the checked state of the SB_icAlpha button, found by object name
    // in the control panel.
    m_view.setAlphaDisplay(control<QToolButton>("SB_icAlpha")->isChecked());
}

void PictureForm::SB_iUndoClick()
{
    // Undo is refused while a reduced copy is shown. The popped image goes straight into the view
    // without changing the modified state or the update button.
    if (m_undo.canUndo() && !m_view.isReducedCopy())
        m_view.replaceImage(m_undo.pop());
}

void PictureForm::SB_icFlipClick(bool horizontal)
{
    if (editable())
        applyEdit(PictureEdits::mirrored(m_view.image(), horizontal));
}

void PictureForm::SB_icRotateClick(int degrees)
{
    if (editable())
        applyEdit(PictureEdits::rotated(m_view.image(), degrees));
}

void PictureForm::SB_icRFreeClick()
{
    const QString text = control<QLineEdit>("LMEdit_Rotate")->text();
    bool ok = false;
    // Spaces around the number are allowed, so ' 45 ' gives 45. '45.5' or an empty field fails
    // toInt, and the error quotes the typed text before MSG0709; this parse runs before editable,
    // so bad text is reported even with no picture.
    const int degrees = text.trimmed().toInt(&ok);
    if (!ok) {
        m_host.show(m_viewPanel.window(), PictureHost::Kind::Error,
            S("'%1' ").arg(text) + m_host.message(S("MSG0709")), false);
        return;
    }
    if (editable())
        applyEdit(PictureEdits::rotated(m_view.image(), degrees));
}

// ---- effect and colour dialogs ----------------------------------------------

void PictureForm::SB_icEffectClick()
{
    openFilterDialog(true);
}

void PictureForm::SB_icAdjustClick()
{
    openFilterDialog(false);
}

FilterDialog *PictureForm::openDialog() const
{
    return m_dialog.data();
}

void PictureForm::openFilterDialog(bool effects)
{
    // Refused when the view isn't editable and while a dialog from either button is still open.
    // m_dialog turns null once the dialog deletes itself on close.
    if (!editable() || m_dialog)
        return;
    // Effects and colour adjustments share FilterDialog and differ only in object name, title and
    // page set. Both take the view's image and are parented to the view panel's window.
    m_dialog = effects ? new FilterDialog(S("EffectDialog"), S("Effects"), FilterPages::effects(),
                   m_view.image(), m_viewPanel.window())
                       : new FilterDialog(S("ColorDialog"), S("Color"), FilterPages::colours(),
                           m_view.image(), m_viewPanel.window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Cancel leaves the picture and its modified state alone.
    connect(m_dialog, &FilterDialog::applied, this, &PictureForm::applyEdit);
    // open shows the dialog window-modal and returns at once; its result arrives later through
    // applied.
    m_dialog->open();
}

// ---- keys and double click ----------------------------------------------------

void PictureForm::iViewKeyUp(int key)
{
    // Moves the list's current item and shows the new one; a negative key from an empty list
    // leaves the view alone.
    auto move = [this](PictureHost::Move m) {
        const qint64 k = m_host.moveInList(m);
        if (k >= 0)
            DBImage_IClick(k);
    };
    // Zoom keys switch the view to the scroll tool and select the hand button, so that the tool
    // buttons agree with the view.
    auto toHand = [this] {
        m_view.setTool(IView::Tool::Scroll);
        selectTool(control<QToolButton>("SB_icHand"));
    };
    switch (key) {
    case Qt::Key_PageDown:
        move(PictureHost::Move::Next);
        break;
    case Qt::Key_PageUp:
        move(PictureHost::Move::Prior);
        break;
    case Qt::Key_Home:
        move(PictureHost::Move::First);
        break;
    case Qt::Key_End:
        move(PictureHost::Move::Last);
        break;
    case Qt::Key_Minus:
        // Zoom changes by 10 per key: 100 becomes 90 with Minus and 110 with Plus or Equal. Any
        // limit is left to the view.
        m_view.setZoom(m_view.zoom() - 10);
        toHand();
        break;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        m_view.setZoom(m_view.zoom() + 10);
        toHand();
        break;
    case Qt::Key_Slash:
        m_view.setZoom(100);
        toHand();
        break;
    case Qt::Key_Backslash:
        m_view.fit();
        break;
    case Qt::Key_F11:
        // F11 goes full screen only in a detached, sizeable window; otherwise it falls through and
        // acts like Escape, leaving full screen.
        if (m_host.isDetached() && m_host.detachedSizeable()) {
            m_host.setDetachedFullScreen(true);
            m_view.setFocus();
            break;
        }
        [[fallthrough]];
    case Qt::Key_Escape:
        m_host.setDetachedFullScreen(false);
        m_view.setFocus();
        break;
    default:
        break;
    }
}

void PictureForm::iViewDblClick()
{
    // Moves the panel between the display area and the detached window, refits the picture to its
    // new room, and clears any override cursor as well as the window's own cursor.
    m_host.toggleDetached();
    m_view.fit();
    QApplication::restoreOverrideCursor();
    m_view.window()->unsetCursor();
}

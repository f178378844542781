#pragma once

#include "pictures/UndoStack.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class Cursor;
class FilterDialog;
class IView;
class PictureHost;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// The picture viewer and editor: shows the current picture library item in
// the picture view with its EXIF data and record fields, runs the editing
// commands and saves the result. Handlers carry the control names.
class PictureForm : public QObject {
    Q_OBJECT
public:
    // Builds the tool buttons and the information pages into controls
    // (the picture control panel) and drives view.
    PictureForm(PictureHost &host, Cursor &pictures, IView &view, QWidget &viewPanel,
        QVBoxLayout &controls, QObject *parent = nullptr);

    IView &view() const { return m_view; }
    PictureHost &host() const { return m_host; }
    qint64 shownKey() const { return m_key; }
    bool modified() const;
    QWidget *controlPanel() const { return m_panel; }
    FilterDialog *openDialog() const;

    // Another picture takes the view (the slide show): the shown item's
    // unsaved edits are dropped and a full picture still loading for it is
    // not put into the view.
    void releaseView();

    // Handlers.
    void DBImage_IClick(qint64 key);
    void ShowPictureExif(const QString &path);
    void SB_icEffectClick();
    void SB_icAdjustClick();
    void SB_icZoomClick();
    void SB_icAutoFitClick();
    void SB_icCropClick();
    void SB_icAlphaClick();
    void SB_iUndoClick();
    void SB_icFlipClick(bool horizontal);
    void SB_icRotateClick(int degrees);
    void SB_icRFreeClick();
    void SB_iiUpdateClick();
    void suiMemo_iiDescpKeyUp();
    // The picture list's thumbnails lost the focus to focusNow.
    void DBImage_IExit(QWidget *focusNow);
    void iViewKeyUp(int key);
    void iViewDblClick();

signals:
    // After a picture was shown, with its file (the slide show and the
    // scanner listen).
    void pictureShown(const QString &path);

private:
    void build(QVBoxLayout &controls);
    QWidget *buildTools(QWidget *parent);
    QWidget *buildExifPage(QWidget *parent);
    QWidget *buildGeneralPage(QWidget *parent);
    QToolButton *tool(QWidget *parent, const char *name, const QString &caption,
        const QString &hint, void (PictureForm::*handler)());
    void selectTool(QToolButton *button);
    void fillGeneral(qint64 key);
    void showFailed(qint64 key, const QString &errorKey);
    void loadFullPicture(const QString &path);
    bool editable();
    void saveUndo();
    void markModified();
    void setModified(bool modified);
    // Replaces the picture with an edit of it, one undo step before.
    void applyEdit(const QImage &edited);
    void openFilterDialog(bool effects);
    bool writePicture(const QString &path);
    void error(const QString &key, const QString &detail = QString());
    template<typename T = QWidget> T *control(const char *name) const
    {
        return m_panel->findChild<T *>(QLatin1String(name));
    }

    PictureHost &m_host;
    Cursor &m_cursor;
    IView &m_view;
    QWidget &m_viewPanel;
    QWidget *m_panel = nullptr;
    QTabWidget *m_pages = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QToolButton *m_update = nullptr;
    QHash<QString, QLabel *> m_exif;
    QHash<QString, QLabel *> m_general;
    QList<QToolButton *> m_tools;
    UndoStack m_undo;
    qint64 m_key = -1;
    QString m_file;
    int m_loadGeneration = 0;
    QPointer<FilterDialog> m_dialog;
};

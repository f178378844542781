#pragma once

#include <QObject>

class Cursor;
class TForm_iExport;
class TForm_iImport;
class TForm_vExport;
class TForm_vImport;
class TFormMain;

// Puts the import and export wizards into their secondary windows and
// wires them to the library pages' Import and Export buttons and the File
// menu. Found later with main.findChild<TransferInstall *>() (the webcast
// files its broadcast copy through videoImport().importFile(path)).
class TransferInstall : public QObject {
    Q_OBJECT
public:
    static TransferInstall *install(TFormMain &main);

    TForm_vImport &videoImport() const { return *m_vImport; }
    TForm_vExport &videoExport() const { return *m_vExport; }
    TForm_iImport &pictureImport() const { return *m_iImport; }
    TForm_iExport &pictureExport() const { return *m_iExport; }

    void SB_VImportClick();
    void SB_vExportClick();
    void SB_iImportClick();
    void SB_iExportClick();

private:
    explicit TransferInstall(TFormMain &main);
    Cursor &ioCursor(const QString &table);
    void addButtons();
    void connectMenus();

    class Host;
    TFormMain &m_main;
    Host *m_host = nullptr;
    TForm_vImport *m_vImport = nullptr;
    TForm_vExport *m_vExport = nullptr;
    TForm_iImport *m_iImport = nullptr;
    TForm_iExport *m_iExport = nullptr;
};

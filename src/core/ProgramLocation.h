#pragma once

#include <QString>
#include <QStringList>

// Where one run keeps its program folder, and where its media go by default.
//
// A build tree (or any folder that holds System.dat beside the executable)
// keeps everything beside the executable, as it always has. An installed
// program has its executable in <prefix>/lib/framewarden and its shipped,
// read-only files in <prefix>/share/framewarden; each user then gets a
// program folder of their own, $XDG_DATA_HOME/framewarden, made from the
// shipped files on the first run, and the media go to the user's Videos and
// Pictures folders. "--program-folder DIR" and FRAMEWARDEN_HOME win over both.
class ProgramLocation {
public:
    // arguments: argv[0] first.
    static ProgramLocation resolve(const QStringList &arguments, const QString &executableDir);

    // Ends in '/'.
    QString folder() const { return m_folder; }
    // The installed program's shipped files this folder is made from; empty
    // when the folder is not a per-user one.
    QString shippedFolder() const { return m_shipped; }
    bool isPerUser() const { return !m_shipped.isEmpty(); }
    // Defaults of the video and picture folders; empty means inside the
    // program folder.
    QString videoFolderDefault() const { return m_video; }
    QString imageFolderDefault() const { return m_image; }

    // Makes a per-user folder that does not exist yet from the shipped files,
    // whole or not at all. An existing folder is left as it is. False, with
    // the reason in *error, when the folder cannot be made.
    bool prepare(QString *error) const;

    // The shipped files of an installed program beside this executable, or
    // empty (build tree, unpacked folder).
    static QString installedShippedFolder(const QString &executableDir);
    // $XDG_DATA_HOME/framewarden/ (~/.local/share/framewarden/ by default).
    static QString perUserFolder();

private:
    QString m_folder;
    QString m_shipped;
    QString m_video;
    QString m_image;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVersionNumber>

// The update manifest: a small JSON text listing the new version's files,
// signed with Ed25519. Only a manifest whose signature checks out against
// the updater's public key is read at all.
//
//   {"version": "4.5",
//    "files": [{"path": "framewarden", "size": 123, "sha256": "<64 hex>",
//               "executable": true}, ...]}
//
// Paths are relative to the program's folder, plain names separated by "/",
// never absolute and never "." or "..".
struct UpdateFile {
    QString path;
    qint64 size = 0;
    QByteArray sha256; // raw 32 bytes
    bool executable = false;
};

class UpdateManifest {
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr qint64 kMaxFileBytes = qint64(2) << 30;
    static constexpr int kMaxFiles = 200;

    // True when signature (raw 64 bytes or their base64) is publicKey's
    // (raw 32 bytes) Ed25519 signature of text.
    static bool verify(const QByteArray &text, const QByteArray &signature,
        const QByteArray &publicKey, QString *error);
    // Reads a verified manifest; false with *error for anything out of form.
    bool parse(const QByteArray &text, QString *error);

    QVersionNumber version() const { return m_version; }
    const QList<UpdateFile> &files() const { return m_files; }
    qint64 totalBytes() const;

    static bool isSafePath(const QString &path);

private:
    QVersionNumber m_version;
    QList<UpdateFile> m_files;
};

#pragma once

#include "pictures/scan/ScanProtocol.h"

#include <QCborMap>

#include <atomic>

class QImage;

// The scanning program's side of the conversation (see ScanProtocol): says
// hello, reads one request, answers it through SANE and delivers the answer
// before the device is closed, so an answer is never held back by a backend
// that hangs while shutting down.
class ScanCompanion {
public:
    ScanCompanion(int input, int output);
    // The exit code.
    int run();

private:
    bool send(const QCborMap &message);
    bool read(QCborMap *message);
    void watchForCancel();
    bool list();
    bool options(const QCborMap &request);
    bool scan(const QCborMap &request);
    bool sendError(const QString &text);
    QCborMap writePage(const QImage &page, const QString &folder, QString *error);

    int m_input;
    int m_output;
    ScanProtocol::FrameReader m_reader;
    std::atomic_bool m_cancel = false;
};

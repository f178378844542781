/*
 * Runs each request in a separate scanning process and reports the result with a single ended
 * signal. start launches the process. handle waits for "hello", checks its version, then writes
 * the request and takes progress messages and one answer. After the answer or a cancel, the
 * process's input is closed and m_leave gives it leaveMs to exit; m_silence fails the session when
 * nothing arrives in time. finish runs once per request, guarded by m_running, and releaseProcess
 * kills a process that is still running without waiting for it.
 */
#include "pictures/scan/ScanSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#define S QStringLiteral

namespace {

// After its answer (or a cancel) the scanning program closes the device
// and leaves; it is ended when that takes longer than this.
constexpr int leaveMs = 3000;

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString ScanSession::findProgram(const QString &programFolder)
{
    // The environment variable wins and is returned without checking that the file exists.
    const QString named = qEnvironmentVariable("FRAMEWARDEN_SCAN_PROGRAM");
    if (!named.isEmpty())
        return named;
    const QString name = S("framewarden-scan");
    // The given folder is tried before the application's folder; an empty folder is skipped.
    for (const QString &folder : { programFolder, QCoreApplication::applicationDirPath() }) {
        const QString path = QDir(folder).filePath(name);
        if (!folder.isEmpty() && isProgram(path))
            return path;
    }
    return {};
}

ScanSession::ScanSession(const QString &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
{
    m_silence.setSingleShot(true);
    m_leave.setSingleShot(true);
    m_leave.setInterval(leaveMs);
    connect(&m_silence, &QTimer::timeout, this, &ScanSession::silent);
    connect(&m_leave, &QTimer::timeout, this, &ScanSession::finish);
}

ScanSession::~ScanSession()
{
    releaseProcess();
}

void ScanSession::setSilenceLimits(int startMs, int readMs)
{
    m_startLimit = startMs;
    m_readLimit = readMs;
}

qint64 ScanSession::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void ScanSession::listDevices()
{
    start(ScanProtocol::message("list"));
}

void ScanSession::readOptions(const QString &device)
{
    QCborMap request = ScanProtocol::message("options");
    request.insert(S("device"), device);
    start(request);
}

void ScanSession::scan(const QString &device, const ScanSettings &settings)
{
    // Each scan gets a fresh temporary folder, removed in finish; if it cannot be made, an empty
    // folder name is sent.
    m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(S("framewarden-scan-XXXXXX")));
    QCborMap request = ScanProtocol::message("scan");
    request.insert(S("device"), device);
    request.insert(S("settings"), ScanProtocol::fromSettings(settings));
    request.insert(S("folder"), m_folder->isValid() ? m_folder->path() : QString());
    start(request);
}

void ScanSession::start(QCborMap request)
{
    // Only one request at a time: the next may start once ended has been emitted.
    Q_ASSERT(!m_running && !m_process);
    request.insert(S("v"), ScanProtocol::version);
    m_request = request;
    m_type = ScanProtocol::type(request);
    m_running = true;
    m_process = new QProcess(this);
    // The scanning program's error output goes straight to this program's, so standard output
    // carries only frames.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ScanSession::readAnswers);
    connect(m_process, &QProcess::finished, this, &ScanSession::exited);
    // Queued: every end is reported from the event loop, never from within
    // the call that starts the session.
    connect(
        m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                fail("MSG0974");
        },
        Qt::QueuedConnection);
    // The start limit covers the wait for "hello".
    m_silence.start(m_startLimit);
    if (m_program.isEmpty()) {
        // A missing program fails through the event loop, just as FailedToStart does.
        QTimer::singleShot(0, this, [this] { fail("MSG0974"); });
        return;
    }
    m_process->start(m_program, {});
}

void ScanSession::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    // After an answer the process is already leaving under m_leave.
    if (m_answered)
        return;
    // Before the request has gone out, the end of its input is enough.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The cancel message is sent only after "hello", when the request has gone out.
        if (m_greeted)
            m_process->write(ScanProtocol::frame(ScanProtocol::message("cancel")));
        m_process->closeWriteChannel();
    }
    m_silence.stop();
    // If the process does not leave within leaveMs, finish ends the session as cancelled.
    m_leave.start();
}

void ScanSession::readAnswers()
{
    if (!m_process || m_answered)
        return;
    // One read may hold several frames or only part of one; the reader keeps the remainder.
    m_reader.add(m_process->readAllStandardOutput());
    for (;;) {
        QCborMap message;
        const auto next = m_reader.next(&message);
        if (next == ScanProtocol::FrameReader::Next::None)
            return;
        if (next == ScanProtocol::FrameReader::Next::Broken || !handle(message)) {
            fail("MSG0975");
            return;
        }
        // Stops once an answer is in or a failure has ended the session.
        if (m_answered || !m_running)
            return;
    }
}

// False when the message makes no sense here.
bool ScanSession::handle(const QCborMap &message)
{
    const QString type = ScanProtocol::type(message);
    if (!m_greeted) {
        if (type != S("hello"))
            return false;
        // The mismatch is reported as MSG0974 and true is returned, so readAnswers does not also
        // report MSG0975.
        if (message.value(S("v")).toInteger() != ScanProtocol::version) {
            // A scanning program of another version of this program.
            fail("MSG0974");
            return true;
        }
        m_greeted = true;
        // A session cancelled before "hello" never sends its request.
        if (!m_cancelled) {
            m_process->write(ScanProtocol::frame(m_request));
            m_silence.start(m_startLimit);
        }
        return true;
    }
    // Progress counts only for scans; each one restarts the silence timer with the read limit, and
    // a missing p is passed on as -1.
    if (type == S("progress") && m_type == S("scan")) {
        if (!m_cancelled)
            m_silence.start(m_readLimit);
        emit progressed(int(message.value(S("p")).toInteger(-1)));
        return true;
    }
    // An error or a cancellation is accepted as the answer to any request; devices, options and
    // page count only when they match the request.
    if (type == S("error"))
        m_reply.outcome.error = message.value(S("text")).toString();
    else if (type == S("cancelled"))
        m_reply.outcome.cancelled = true;
    else if (type == S("devices") && m_type == S("list"))
        m_reply.devices = ScanProtocol::toDevices(message);
    else if (type == S("options") && m_type == S("options"))
        m_reply.options = ScanProtocol::toOptions(message);
    else if (type != S("page") || m_type != S("scan") || !takePage(message))
        return false;
    // The answer is in: the scanning program closes the device and leaves.
    m_answered = true;
    m_silence.stop();
    m_process->closeWriteChannel();
    m_leave.start();
    return true;
}

bool ScanSession::takePage(const QCborMap &message)
{
    const QString file = message.value(S("file")).toString();
    const qint64 width = message.value(S("w")).toInteger();
    const qint64 height = message.value(S("h")).toInteger();
    const qint64 perLine = message.value(S("bpl")).toInteger();
    // Only a file in this session's own folder is read.
    if (!m_folder
        || QFileInfo(file).absolutePath() != QFileInfo(m_folder->path()).absoluteFilePath()
        || width <= 0 || height <= 0 || width > 100000 || height > 100000)
        return false;
    QImage page(int(width), int(height), QImage::Format_RGB32);
    QFile in(file);
    // The line length must equal QImage's, and the file size the whole image's: 1000 × 1500 RGB32
    // means 4000 bytes per line and 6,000,000 bytes in all.
    if (page.isNull() || perLine != page.bytesPerLine() || !in.open(QIODevice::ReadOnly)
        || in.size() != page.sizeInBytes())
        return false;
    const bool whole
        = in.read(reinterpret_cast<char *>(page.bits()), page.sizeInBytes()) == page.sizeInBytes();
    // The file is removed whether or not it was read whole.
    in.remove();
    if (!whole)
        return false;
    m_reply.outcome.image = page;
    return true;
}

void ScanSession::exited()
{
    // Exits reported after finish are ignored.
    if (!m_running)
        return;
    if (!m_answered) {
        // Whatever came before it left still counts.
        readAnswers();
        if (!m_running)
            return;
    }
    // Leaving without an answer or a cancel is a failure; otherwise the reply stands.
    if (!m_answered && !m_cancelled)
        fail("MSG0975");
    else
        finish();
}

void ScanSession::silent()
{
    fail("MSG0973");
}

void ScanSession::fail(const char *key)
{
    if (!m_running)
        return;
    if (m_cancelled && !m_answered) {
        // A cancelled scan ends as cancelled, however the program left.
        finish();
        return;
    }
    // A failure discards anything received so far, so only the key is reported.
    m_reply = ScanReply();
    m_reply.outcome.errorKey = QString::fromLatin1(key);
    finish();
}

void ScanSession::finish()
{
    if (!m_running)
        return;
    // A cancel before the answer wins, and a cancelled reply carries no picture or error.
    if (m_cancelled && !m_answered)
        m_reply.outcome.cancelled = true;
    if (m_reply.outcome.cancelled) {
        m_reply.outcome.image = QImage();
        m_reply.outcome.error.clear();
        m_reply.outcome.errorKey.clear();
    }
    m_running = false;
    m_silence.stop();
    m_leave.stop();
    // The process is released before the folder goes, which deletes any page file left in it.
    // ended comes last, after the state is reset, so a slot connected to it may start the next
    // request.
    releaseProcess();
    m_folder.reset();
    emit ended(m_reply);
}

void ScanSession::releaseProcess()
{
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    // Disconnected so that late signals from the old process never reach this session.
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Never wait for it: a process stuck in the kernel takes its time to go
    // even after SIGKILL. It is reaped, and its QProcess deleted, once gone.
    process->setParent(nullptr);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

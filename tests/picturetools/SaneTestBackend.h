#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// A private SANE configuration naming only the "test" backend, so scans
// come from its simulated scanners and never from the machine's, and the
// build tree's scanning program, which reads it. SANE reads
// SANE_CONFIG_DIR once per process, so the folder is set once
// (useForThisProcess) and each fixture rewrites the files in it: while one
// lives, two test scanners are there; afterwards none. Extra lines go into
// test.conf. Pages are kept small: the test backend's reader thread is
// stopped the hard way at the end of a page, which is only safe once it has
// written the whole page into its pipe.
class SaneTestBackend {
public:
    static void useForThisProcess()
    {
        qputenv("FRAMEWARDEN_SCAN_PROGRAM", FW_SCAN_PROGRAM);
        qputenv("SANE_CONFIG_DIR", folder().path().toLocal8Bit());
        write("dll.conf", "# no scanners\n");
    }

    explicit SaneTestBackend(const QByteArray &testConf = {})
    {
        useForThisProcess();
        write("dll.conf", "test\n");
        write("test.conf",
            "number_of_devices 2\nmode Color\ndepth 8\nresolution 50.0\n"
            "test-picture \"Color pattern\"\ngeometry_min 0.0\ngeometry_max 200.0\n"
            "tl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\n"
                + testConf);
    }
    ~SaneTestBackend() { write("dll.conf", "# no scanners\n"); }

    // Every read fails as when the scanner is unplugged mid-scan.
    static QByteArray failingReads()
    {
        return "enable-test-options true\nread-status-code \"SANE_STATUS_IO_ERROR\"\n";
    }

private:
    static QTemporaryDir &folder()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static void write(const char *name, const QByteArray &text)
    {
        QFile f(folder().filePath(QLatin1String(name)));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }
};

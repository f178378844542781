/*
 * Reads a process's user and system CPU ticks from its /proc stat line and divides their sum by
 * the clock-tick rate to get seconds.
 */
#include "ProcessCpu.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

double processCpu(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

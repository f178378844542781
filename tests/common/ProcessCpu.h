#pragma once

#include <QtGlobal>

// CPU seconds (user and system) a running process has used so far, read from
// /proc; 0 when the process is gone.
double processCpu(qint64 pid);

// The scanning program: runs one SANE session for the program (list the
// scanners, read a scanner's options or scan one page) and answers on its
// standard output. See pictures/scan/ScanProtocol.h.
#include "pictures/scan/companion/ScanCompanion.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

int main()
{
    // Never outlive the program, even when a backend hangs.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    // The answers get a descriptor of their own; whatever a backend prints
    // goes to the error channel instead of into the conversation.
    const int answers = dup(STDOUT_FILENO);
    if (answers < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    ScanCompanion companion(STDIN_FILENO, answers);
    const int code = companion.run();
    // Threads may still wait for input; nothing is left to tidy up.
    _exit(code);
}

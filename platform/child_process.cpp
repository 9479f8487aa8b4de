// Tying a child's life to its parent's.
#include "platform/child_process.h"

#include <signal.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace gw {

void endWithParent(pid_t parent) {
#if defined(__linux__)
    // SIGKILL, not a signal the child could handle or ignore: every store write is committed
    // when it returns, so a kill loses nothing the run was told was saved.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The parent may have died between the fork and the call above; then the child was handed
    // to another process and no signal will come.
    if (::getppid() != parent) ::_exit(128 + SIGKILL);
}

}  // namespace gw

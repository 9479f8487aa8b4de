// Child processes that never outlive the process that started them.
#pragma once

#include <sys/types.h>

namespace gw {

// Called in a child right after fork(), with the parent's process id as it was before the fork:
// the child is killed when the parent ends, however it ends (a signal, SIGKILL, a crash), so no
// orphan goes on writing the files the parent's run named. A parent already gone by now ends
// the child at once.
void endWithParent(pid_t parent);

}  // namespace gw

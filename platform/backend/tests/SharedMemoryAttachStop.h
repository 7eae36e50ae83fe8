// The frames probe's stop at the moment the backend asks the X server to
// attach a segment of shared memory: the segment is made and mapped by the
// program, and not yet held by the server. A test kills the probe there.
#pragma once

// From now on the process, once it has asked the server to attach a
// segment, says "attaching PID SEGMENT" on stdout and stops (SIGSTOP).
void StopAtSharedMemoryAttach();

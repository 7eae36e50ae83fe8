// What a process leaves under /proc of the way its frames reach the X
// server: the System V shared memory segments it maps and makes, and the
// bytes it writes (its requests to the server among them).
#pragma once

#include <sys/shm.h>
#include <sys/types.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The ids of the segments this process has mapped.
inline std::vector<int> SharedSegmentsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::set<int> ids;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/SYSV") == std::string::npos) continue;
        // address, permissions, offset, device, then the inode: the segment's id.
        std::istringstream fields(line);
        std::string address, permissions, offset, device;
        int id = -1;
        if (fields >> address >> permissions >> offset >> device >> id) ids.insert(id);
    }
    return {ids.begin(), ids.end()};
}

// Whether the segment goes once the last process that maps it lets go.
inline bool MarkedForRemoval(int id) {
    shmid_ds status{};
    return shmctl(id, IPC_STAT, &status) == 0 && (status.shm_perm.mode & SHM_DEST) != 0;
}

// The ids of the segments that process `maker` made and that are still there.
inline std::vector<int> SegmentsMadeBy(pid_t maker) {
    std::ifstream table("/proc/sysvipc/shm");
    std::string heading;
    std::getline(table, heading);
    std::vector<int> ids;
    for (std::string line; std::getline(table, line);) {
        // key, id, permissions, size, then the pid of the process that made it.
        std::istringstream fields(line);
        long long key = 0, size = 0;
        int id = -1;
        std::string permissions;
        pid_t madeBy = 0;
        if (fields >> key >> id >> permissions >> size >> madeBy && madeBy == maker) ids.push_back(id);
    }
    return ids;
}

// The bytes the process has written so far, to files and sockets alike.
inline long long BytesWritten() {
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        long long bytes = 0;
        io >> bytes;
        if (field == "wchar:") return bytes;
    }
    return 0;
}

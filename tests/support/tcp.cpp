/*
 * Reserves a loopback port by binding without listening, and finds another process's listening
 * port by matching socket inodes. The second takes two steps through /proc: the process's
 * descriptors give the inodes, and the kernel's TCP tables tell which of them listens and where.
 */
#include "support/tcp.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace bw::test {

UnusedTcpPort::UnusedTcpPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back. If a step fails, port() stays 0.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port_ = ntohs(a.sin_port);
}

UnusedTcpPort::~UnusedTcpPort() {
    if (fd_ >= 0) ::close(fd_);
}

int ListeningTcpPort(pid_t pid) {
    namespace fs = std::filesystem;
    // The process's sockets, by inode ("socket:[12345]").
    std::set<std::string> inodes;
    // With an error code, a process that is gone or unreadable gives an empty walk and so the
    // result 0, not an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(entry.path(), linkError).string();
        // Cuts off the 8 leading characters and the closing bracket: "socket:[12345]" has 14
        // characters, and 14 - 9 = 5 leaves "12345".
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    // Lines of /proc/net/tcp: "sl local rem st ... uid timeout inode", addresses as HEX:PORT.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string sl, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            constexpr const char* kListen = "0A";
            if (state != kListen || inodes.count(inode) == 0) continue;
            const std::size_t colon = local.rfind(':');
            if (colon == std::string::npos) continue;
            // The port is in hexadecimal: "0100007F:1F90" gives 8080.
            return static_cast<int>(std::stoul(local.substr(colon + 1), nullptr, 16));
        }
    }
    return 0;
}

} // namespace bw::test

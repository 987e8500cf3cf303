#pragma once
// Which socket picture the main window shows.

#include <string>

namespace bw {

// The picture resource for the selected chip's SOCKETIMAGE code (-1: no chip selected, the
// blank "sockets"), the ICSP Mode check mark and the programmer model. Empty for a code without
// a picture: the image then stays black.
std::string SocketPictureName(int socketCode, bool icspMode, int model);

} // namespace bw

#include "app/socket_picture.h"

namespace bw {

std::string SocketPictureName(int socketCode, bool icspMode, int model) {
    if (socketCode < 0) return "sockets";
    if (icspMode || socketCode == 0) {
        if (model == 0) return "icspalder";
        if (model == 5) return "icsprowan";
        return "icsp";
    }
    const bool birchA = model == 1;
    switch (socketCode) {
    case 1:
        return birchA ? "pin811" : "pin813";
    case 2:
        return "pin18";
    case 3:
        return "pin28n";
    case 4:
        return "pin28w";
    case 5:
        return "pin40";
    case 8:
        return birchA ? "pin1411" : "pin1413";
    case 9:
        return birchA ? "pin840" : "pin837";
    default:
        return "";
    }
}

} // namespace bw

#pragma once
// The settings and events of a serial port, shared by TSerial and its transports.

#include <cstdint>

namespace bw {

enum eParity { paNone, PaOdd, paEven, paMark, paSpace };
enum eDataBits { d7bit, d8bit };
enum eStopBits { st1bit, st2bit };
enum eFlowControl { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOF };
enum eOpModes { rxNormal, rxMessage };
enum eNotifyErr { neDialog, neEvent, neNone };
enum eModemInSignal { CTS = 0, DSR = 1, RLSD = 2 };

// A transport's own failure without an errno value: the server's name does not resolve.
constexpr int kErrUnknownHost = -3;

// Output lines that SetSignal drives.
enum class ModemLine { Rts, Dtr };

// What a transport applies at every opening.
struct LineSettings {
    int baudrate = 9600;
    eParity parity = paNone;
    eDataBits dataBits = d7bit;
    eStopBits stopBits = st1bit;
    eFlowControl flowMode = fcNone;
    bool checkParity = true;
    int rxQueueSize = 1024;
    int txQueueSize = 1024;
    std::uint32_t timeoutMs = 10000;
};

// One wake-up's worth of port events, raised in this order: CTS, DSR, RLSD, tx empty, break,
// ring, received data.
struct PortEvents {
    bool ctsChanged = false;
    bool ctsOn = false;
    bool dsrChanged = false;
    bool dsrOn = false;
    bool rlsdChanged = false;
    bool rlsdOn = false;
    bool txEmpty = false;
    bool breakSeen = false;
    bool ring = false;
    bool rxChar = false;
    int error = 0; // errno of a failure the wake-up met (device gone, connection lost)

    bool any() const {
        return ctsChanged || dsrChanged || rlsdChanged || txEmpty || breakSeen || ring || rxChar ||
               error != 0;
    }
};

} // namespace bw

#pragma once
// A serial line behind an RFC 2217 server (ser2net, or the stand-in board's executable): line
// settings, DTR and RTS through SET-CONTROL, data with telnet escaping both ways.
//
// Opening only begins in open(): the name lookup, the connection and the COM-PORT handshake run
// on a thread of their own, so the caller (the window's thread) never waits for the network.
// Until the line is there, writes, line changes and purges are held in their order and leave
// behind the line's settings once it is.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "common/unique_fd.h"
#include "serial/transport.h"
#include "telnet/telnet_codec.h"

namespace bw {

class Rfc2217Transport : public SerialTransport {
  public:
    Rfc2217Transport(std::string host, int tcpPort);
    ~Rfc2217Transport() override;

    int open(const LineSettings& settings) override;
    void close() override;
    int openFd() const override { return opened_.get(); }
    int finishOpen() override;
    int write(const std::uint8_t* data, std::size_t size) override;
    int flush() override;
    std::size_t queued() override;
    int writeFd() const override { return fd_; }
    int read(std::uint8_t* data, std::size_t max, std::size_t* got) override;
    int setLine(ModemLine line, bool on) override;
    int purge(bool rx, bool tx) override;
    int rxWaiting(int* count) override;
    int txWaiting(int* count) override;
    void setWantTxEmpty(bool want) override { wantTxEmpty_ = want; }

    int eventFd() const override { return fd_; }
    PortEvents service(std::uint32_t readiness) override;
    // 0 while something received must still be told (data queued during the handshake, or a
    // hang-up held back behind the data that came before it), else -1.
    int serviceTimeoutMs() override;

    // How long the opening waits for the server to agree to the COM-PORT option.
    static constexpr int kHandshakeMs = 3000;
    // How long close() waits for the server to end the session.
    static constexpr int kCloseWaitMs = 1000;
    // Received data kept beyond this is dropped, as a full receive queue would drop it.
    static constexpr std::size_t kMaxQueued = 1 << 20;

  protected:
    // Reaches the server, on the opening's thread: a connected, non-blocking descriptor in *fd,
    // or an errno value (ECANCELED once cancelFd() has turned readable).
    virtual int connectToServer(std::uint32_t timeoutMs, int* fd);
    // Readable once close() wants the opening to give up.
    int cancelFd() const { return cancel_.get(); }
    std::string appliedSettings() override;
    std::string name() const override;

  private:
    // The opening's thread: connection, handshake, settings, then what was held.
    void openInBackground(LineSettings settings, bool wantTxEmpty);
    int handshake();
    // Drops the connection and everything that belonged to it.
    void reset();
    // With mutex_ held: sends every byte (waiting up to timeoutMs for room); for the handshake
    // and the end of the session only.
    int sendLocked(const telnet::Bytes& bytes, std::uint32_t timeoutMs);
    // With mutex_ held: what the caller sends; held while the opening runs, else on the wire.
    int queueLocked(const telnet::Bytes& bytes);
    // With mutex_ held: queues the bytes on the wire behind what waits and sends what the socket
    // takes.
    int wireLocked(const telnet::Bytes& bytes);
    int flushLocked();
    int sendCommand(const telnet::Bytes& bytes);
    // With mutex_ held: reads what the socket holds and handles it; data joins the receive queue
    // and is marked unreported.
    PortEvents receiveLocked();
    // Whether open() has begun an opening that finishOpen() has not ended yet.
    bool opening() const { return opener_.joinable(); }

    std::string host_;
    int tcpPort_;
    // The connection as this object's owner sees it: set once the opening has ended well.
    int fd_ = -1;
    bool wantTxEmpty_ = false;
    std::uint32_t timeoutMs_ = 10000;

    std::thread opener_;
    UniqueFd opened_;    // written by the opener when it is done
    UniqueFd cancel_;    // written by close() to make the opener give up
    int openResult_ = 0; // the opener's result; read after it has been joined

    // Shared with the event thread and the opener.
    std::mutex mutex_;
    int sock_ = -1;           // the connection as the opener and the I/O below use it
    bool connecting_ = false; // what the caller sends is held in heldWire_
    telnet::Bytes heldWire_;
    std::deque<std::uint8_t> rxQueue_;
    // Everything to the server, data and commands in their order, that the socket had no room
    // for yet.
    telnet::Bytes outWire_;
    telnet::Decoder decoder_;
    telnet::OptionPolicy policy_;
    bool comPortRefused_ = false;
    bool comPortAgreed_ = false; // the server said DO COM-PORT-OPTION
    std::uint8_t modemState_ = 0;
    // The line settings as the server acknowledged them (0: no acknowledgement yet).
    std::uint32_t ackBaud_ = 0;
    std::uint8_t ackDataSize_ = 0, ackParity_ = 0, ackStopSize_ = 0;
    // Data was queued that no service() has reported yet.
    bool rxUnreported_ = false;
    // The server hung up (or the connection failed) right behind data that was still unreported:
    // the data goes out in one wake-up and this error in the next, so a handler that closes the
    // port on the error still sees the server's last reply.
    int heldError_ = 0;
};

} // namespace bw

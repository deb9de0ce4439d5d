// An inherited socket with telnet on it, on top of the plain socket line: either the caller's
// raw telnet stream, where the door speaks telnet, or a socket whose telnet the board already
// speaks, where commands that still arrive are only taken out of the input.
#include "toolkit/line/line.h"
#include "toolkit/line/telnet_filter.h"
#include "toolkit/run/debug_log.h"

namespace {

enum class Telnet { kSpoken, kFilteredOnly };

class TelnetLine final : public Line {
 public:
  TelnetLine(std::unique_ptr<Line> socket, Telnet telnet)
      : socket_(std::move(socket)), telnet_(telnet) {}

  SendResult Send(std::string_view bytes) override {
    socket_->SetStallTimeout(stall_timeout_);
    if (telnet_ == Telnet::kFilteredOnly) return socket_->Send(bytes);
    return socket_->Send(telnet::Filter::Escape(bytes));
  }

  int InputDescriptor() const override { return socket_->InputDescriptor(); }

  bool Receive(std::string& keys) override {
    std::string raw;
    bool up = socket_->Receive(raw);
    std::string replies;
    filter_.Receive(raw, keys, replies);
    if (up && telnet_ == Telnet::kSpoken && !replies.empty()) {
      socket_->SetStallTimeout(stall_timeout_);
      up = socket_->Send(replies) != SendResult::kCarrierLost;
    }
    return up;
  }

  bool CarrierLost() override { return socket_->CarrierLost(); }
  void Close(bool keep_open) override { socket_->Close(keep_open); }

  SendResult Start() { return socket_->Send(filter_.Offers()); }

 private:
  std::unique_ptr<Line> socket_;
  Telnet telnet_;
  telnet::Filter filter_;
};

}  // namespace

std::unique_ptr<Line> OpenTelnetLine(int fd) {
  std::unique_ptr<Line> socket = OpenSocketLine(fd);
  if (!socket) return nullptr;
  auto line = std::make_unique<TelnetLine>(std::move(socket), Telnet::kSpoken);
  // A caller gone already shows as a lost carrier at the first key wait.
  if (line->Start() == SendResult::kSent) DebugLog("Telnet line: offered echo and no go-ahead");
  return line;
}

std::unique_ptr<Line> OpenBoardTelnetSocketLine(int fd) {
  std::unique_ptr<Line> socket = OpenSocketLine(fd);
  if (!socket) return nullptr;
  DebugLog("Socket line: telnet commands taken out of the input, none sent");
  return std::make_unique<TelnetLine>(std::move(socket), Telnet::kFilteredOnly);
}

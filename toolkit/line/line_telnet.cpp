// An inherited socket carrying the caller's raw telnet stream: the door speaks telnet on top
// of the plain socket line.
#include "toolkit/door_toolkit.h"
#include "toolkit/line/line.h"
#include "toolkit/line/telnet_filter.h"

namespace {

class TelnetLine final : public Line {
 public:
  explicit TelnetLine(std::unique_ptr<Line> socket) : socket_(std::move(socket)) {}

  SendResult Send(std::string_view bytes) override {
    socket_->SetStallTimeout(stall_timeout_);
    return socket_->Send(telnet::Filter::Escape(bytes));
  }

  int InputDescriptor() const override { return socket_->InputDescriptor(); }

  bool Receive(std::string& keys) override {
    std::string raw;
    bool up = socket_->Receive(raw);
    std::string replies;
    filter_.Receive(raw, keys, replies);
    if (up && !replies.empty()) {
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
  telnet::Filter filter_;
};

}  // namespace

std::unique_ptr<Line> OpenTelnetLine(int fd) {
  std::unique_ptr<Line> socket = OpenSocketLine(fd);
  if (!socket) return nullptr;
  auto line = std::make_unique<TelnetLine>(std::move(socket));
  // A caller gone already shows as a lost carrier at the first key wait.
  if (line->Start() == SendResult::kSent) DebugLog("Telnet line: offered echo and no go-ahead");
  return line;
}

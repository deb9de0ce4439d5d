#include "toolkit/line/telnet_filter.h"

namespace telnet {

namespace {

// A party that keeps asking after this many answers for one option is ignored for it.
constexpr std::uint8_t kMaxAnswers = 4;

bool WeDo(std::uint8_t option) {
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}

bool WeAccept(std::uint8_t option) {
  // The caller's echo is refused: both sides echoing would double every key.
  return option == kSuppressGoAhead || option == kBinary;
}

void Put(std::string& out, std::uint8_t verb, std::uint8_t option) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

std::string Filter::Offers() {
  std::string out;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead}) {
    if (ours_.state[option] != OptionState::kNo) continue;
    ours_.state[option] = OptionState::kWantYes;
    Put(out, kWill, option);
  }
  return out;
}

void Filter::Receive(std::string_view bytes, std::string& keys, std::string& replies) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else if (byte == 0 && after_cr_) {
          after_cr_ = false;  // CR NUL is a bare CR
        } else {
          keys += c;
          after_cr_ = byte == '\r';
        }
        break;
      case State::kCommand:
        if (byte == kIac) {
          keys += c;
          after_cr_ = false;
          state_ = State::kData;
        } else {
          Command(byte);
        }
        break;
      case State::kOption:
        Negotiate(verb_, byte, replies);
        state_ = State::kData;
        break;
      case State::kSubnegotiation:
        // Nothing the door does needs the contents: they are skipped, not stored.
        if (byte == kIac) state_ = State::kSubnegotiationIac;
        break;
      case State::kSubnegotiationIac:
        if (byte == kSe) {
          state_ = State::kData;
        } else if (byte == kIac) {
          state_ = State::kSubnegotiation;  // an escaped 0xFF inside the subnegotiation
        } else {
          Command(byte);  // an unterminated subnegotiation: take the command as it comes
        }
        break;
    }
  }
}

void Filter::Command(std::uint8_t byte) {
  if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSubnegotiation;
  } else {
    state_ = State::kData;  // NOP, GA, AYT, BRK and unknown commands are dropped
  }
}

void Filter::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies) {
  bool asks_us = verb == kDo || verb == kDont;
  Side& side = asks_us ? ours_ : theirs_;
  OptionState& state = side.state[option];
  bool wants_on = verb == kDo || verb == kWill;
  if (wants_on) {
    if (state == OptionState::kYes) return;
    if (state == OptionState::kWantYes) {  // the answer to our own offer
      state = OptionState::kYes;
      return;
    }
    if (asks_us ? WeDo(option) : WeAccept(option)) {
      state = OptionState::kYes;
      Answer(side, asks_us ? kWill : kDo, option, replies);
    } else {
      Answer(side, asks_us ? kWont : kDont, option, replies);
    }
    return;
  }
  if (state == OptionState::kNo) return;
  bool was_on = state == OptionState::kYes;
  state = OptionState::kNo;
  if (was_on) Answer(side, asks_us ? kWont : kDont, option, replies);
}

void Filter::Answer(Side& side, std::uint8_t verb, std::uint8_t option, std::string& replies) {
  if (side.answers[option] >= kMaxAnswers) return;
  ++side.answers[option];
  Put(replies, verb, option);
}

std::string Filter::Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace telnet

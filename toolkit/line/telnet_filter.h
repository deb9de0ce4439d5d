#pragma once
// The telnet protocol between the door and a caller's raw telnet stream: commands and
// subnegotiations taken out of the input, option requests answered, 0xFF escaped on output.
// Pure: bytes in, keys and answers out, so any byte sequence can be fed to it.
//
// The door offers to echo and to suppress go-ahead, accepts binary transmission either way
// and the caller's suppress-go-ahead, and refuses everything else. Each option is answered
// only when its state changes, and only a few times in all, so two parties cannot talk each
// other into a loop.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;

class Filter {
 public:
  /// The door's offers at the start of the call (WILL ECHO, WILL SUPPRESS-GO-AHEAD).
  std::string Offers();
  /// Takes bytes from the peer: the caller's data is appended to keys (IAC IAC as 0xFF, CR NUL
  /// as CR), the answers to send back to replies. A sequence split between calls is resumed.
  void Receive(std::string_view bytes, std::string& keys, std::string& replies);
  /// Output with every 0xFF doubled.
  static std::string Escape(std::string_view bytes);

 private:
  enum class State : std::uint8_t { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };
  enum class OptionState : std::uint8_t { kNo, kYes, kWantYes };
  struct Side {
    std::array<OptionState, 256> state{};
    std::array<std::uint8_t, 256> answers{};
  };

  void Command(std::uint8_t byte);
  void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies);
  static void Answer(Side& side, std::uint8_t verb, std::uint8_t option, std::string& replies);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  bool after_cr_ = false;
  Side ours_;    // options the door performs (the peer's DO/DONT)
  Side theirs_;  // options the peer performs (the peer's WILL/WONT)
};

}  // namespace telnet

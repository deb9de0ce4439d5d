/*
 * Checks that KeyDecoder turns terminal bytes into PC keys, either plain codes or extended scan
 * codes. Tests feed bytes with a made-up clock in milliseconds and take keys with Next, so no test
 * has to wait. DecodeAll does this for the table tests by asking once at the feed time and once
 * after the escape timeout. Other tests set the times themselves to check held escapes, split
 * UTF-8 characters and random input.
 */
#include "toolkit/console/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

using namespace std::string_literals;

namespace {

// Leaves out the source of a DoorKey, which DecodeAll checks by itself, so the tables list only
// code and kind.
struct Key {
  int code;
  bool extended;
  bool operator==(const Key&) const = default;
};

// Lets a failed comparison show readable keys: F1 prints as "#0 #59" and Enter as "#13".
std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << (key.extended ? "#0 #" : "#") << key.code;
}

Key Ext(int scan) {
  return {scan, true};
}
Key Plain(int code) {
  return {code, false};
}

// Every key the bytes give, once the escape timeout has passed.
std::vector<Key> DecodeAll(KeyDecoder& decoder, std::string_view bytes, std::int64_t at = 0) {
  decoder.Feed(bytes, at);
  std::vector<Key> keys;
  // The first pass takes what is complete, the second what only the timeout settles. A lone Esc
  // gives nothing at first and 27 on the second pass. The decoder isn't reset, so bytes fed
  // earlier still count.
  for (std::int64_t now : {at, at + KeyDecoder::kEscapeTimeoutMs})
    while (std::optional<DoorKey> key = decoder.Next(now)) {
      EXPECT_EQ(key->source, KeySource::kLocal);
      keys.push_back({key->code, key->extended});
    }
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoderTest, TerminalSequencesBecomePcKeys) {
  // In the Enter case, CR LF and CR NUL each count as one key, then LF, CR and CR give one each,
  // five in all. The s suffix keeps the NUL from ending the string. Modifiers are dropped:
  // ESC[1;2P is still F1, scan code 59.
  const Case cases[] = {
      {"xterm F1-F4", "\eOP\eOQ\eOR\eOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"xterm F5-F10",
       "\e[15~\e[17~\e[18~\e[19~\e[20~\e[21~",
       {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
      {"Linux console F1-F5",
       "\e[[A\e[[B\e[[C\e[[D\e[[E",
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"rxvt F1-F5",
       "\e[11~\e[12~\e[13~\e[14~\e[15~",
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"modified function keys", "\e[1;2P\e[15;5~\e[21;3~", {Ext(59), Ext(63), Ext(68)}},
      {"F11 F12", "\e[23~\e[24~", {Ext(133), Ext(134)}},
      {"cursor keys",
       "\e[A\e[B\e[D\e[C\eOA\eOB\eOD\eOC\e[1;5A",
       {Ext(72), Ext(80), Ext(75), Ext(77), Ext(72), Ext(80), Ext(75), Ext(77), Ext(72)}},
      {"home and end",
       "\e[H\e[F\eOH\eOF\e[1~\e[4~\e[7~\e[8~",
       {Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"editing keys", "\e[5~\e[6~\e[2~\e[3~", {Ext(73), Ext(81), Ext(82), Ext(83)}},
      {"Alt-C and Alt-D, either case", "\ec\eC\ed\eD", {Ext(46), Ext(46), Ext(32), Ext(32)}},
      {"Enter forms", "\r\n\r\0\n\r\r"s, {Plain(13), Plain(13), Plain(13), Plain(13), Plain(13)}},
      {"backspace forms", "\x7f\b", {Plain(8), Plain(8)}},
      {"keypad Enter", "\eOM", {Plain(13)}},
      {"text and control keys", "aZ \x03", {Plain('a'), Plain('Z'), Plain(' '), Plain(3)}},
      {"Esc Esc then a key", "\e\e[A", {Plain(27), Ext(72)}},
      {"Esc before a non-letter", "\e1", {Plain(27), Plain('1')}},
      {"unknown sequences dropped whole",
       "\e[99~x\e[?1;2cy\e[<0;10;5Mz\e[[Z\eOZ!",
       {Plain('x'), Plain('y'), Plain('z'), Plain('!')}},
      {"a sequence broken by a control byte", "\e[1\ra", {Plain(13), Plain('a')}},
      {"lone Esc after the timeout", "\e", {Plain(27)}},
      {"ESC O alone is Alt-O", "\eO", {Ext(24)}},
      {"unfinished CSI dropped", "\e[1;", {}},
      {"code page 437 bytes as they are", "\x82\xdb", {Plain(0x82), Plain(0xdb)}},
  };
  for (const Case& c : cases) {
    // A new decoder for each case keeps an unfinished sequence from leaking into the next.
    KeyDecoder decoder;
    EXPECT_EQ(DecodeAll(decoder, c.bytes), c.keys) << c.what;
  }
}

TEST(KeyDecoderTest, AltLetterGivesThePcScanCode) {
  // Scan codes run along the keyboard rows: Q to P are 16 to 25, A to L 30 to 38, Z to M 44 to 50.
  std::istringstream table(
      "Q16 W17 E18 R19 T20 Y21 U22 I23 O24 P25 A30 S31 D32 F33 G34 H35 J36 K37 L38 Z44 X45 C46 "
      "V47 B48 N49 M50");
  std::string entry;
  int letters = 0;
  while (table >> entry) {
    // Entry Q16 sends ESC q and expects extended code 16.
    char letter = static_cast<char>(entry[0] + ('a' - 'A'));
    int scan = std::stoi(entry.substr(1));
    KeyDecoder decoder;
    EXPECT_EQ(DecodeAll(decoder, std::string{'\e', letter}), std::vector<Key>{Ext(scan)}) << entry;
    ++letters;
  }
  // Guards the table itself, as a missing letter would otherwise go unnoticed.
  EXPECT_EQ(letters, 26);
}

TEST(KeyDecoderTest, TimeoutTellsLoneEscFromASequence) {
  KeyDecoder decoder;
  // -1 means nothing is held, 0 that a key can be taken now, and a positive number the
  // milliseconds left.
  EXPECT_EQ(decoder.TimeoutMs(0), -1);
  decoder.Feed("\e", 1000);
  EXPECT_FALSE(decoder.Next(1000));
  EXPECT_EQ(decoder.TimeoutMs(1000), KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(decoder.TimeoutMs(1030), KeyDecoder::kEscapeTimeoutMs - 30);
  // The literal times here and at 2060 suit only a timeout above 49 and no greater than 60.
  EXPECT_FALSE(decoder.Next(1049));
  // The rest of the sequence arrives in a second read, within the timeout of the last byte.
  decoder.Feed("[1", 1040);
  // Completes ESC[15~, which is F5, 80 ms after the Esc but only 40 ms after the feed before it.
  decoder.Feed("5~", 1080);
  EXPECT_FALSE(decoder.Next(1080) == std::nullopt);
  EXPECT_EQ(decoder.TimeoutMs(1080), -1);

  // Once its time is up, an Esc held is a key of its own; what is typed next stands alone.
  decoder.Feed("\e", 2000);
  EXPECT_EQ(decoder.TimeoutMs(2060), 0);
  // Taken before the c is fed, so that Esc and c aren't read together as Alt-C.
  std::optional<DoorKey> esc = decoder.Next(2060);
  decoder.Feed("c", 2100);
  std::optional<DoorKey> c = decoder.Next(2100);
  // Stops the test before either empty optional could be dereferenced below.
  ASSERT_TRUE(esc && c);
  EXPECT_EQ(Key(esc->code, esc->extended), Plain(27));
  EXPECT_EQ(Key(c->code, c->extended), Plain('c'));

  // A complete key is ready at once.
  decoder.Feed("x", 3000);
  EXPECT_EQ(decoder.TimeoutMs(3000), 0);
}

TEST(KeyDecoderTest, Utf8TerminalKeysBecomeCodePage437) {
  // The euro sign has no code page 437 form, so its three bytes vanish and only the a remains.
  // Literals are split before a and b because a hex escape would swallow those letters as digits.
  const Case cases[] = {
      {"e acute", "\xc3\xa9", {Plain(0x82)}},
      {"block", "\xe2\x96\x88", {Plain(0xdb)}},
      {"no code page 437 form",
       "\xe2\x82\xac"
       "a",
       {Plain('a')}},
      {"stray continuation byte",
       "\xa9"
       "b",
       {Plain('b')}},
      {"cut short", "\xc3", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(KeyCharset::kUtf8);
    EXPECT_EQ(DecodeAll(decoder, c.bytes), c.keys) << c.what;
  }
  KeyDecoder split(KeyCharset::kUtf8);
  // The first byte of é is held without giving a key; the second, 20 ms later, completes it as
  // 0x82.
  split.Feed("\xc3", 0);
  EXPECT_FALSE(split.Next(10));
  EXPECT_EQ(DecodeAll(split, "\xa9", 20), std::vector<Key>{Plain(0x82)});
}

TEST(KeyDecoderTest, NoiseNeverHangsOrInventsText) {
  std::mt19937 random(7);
  for (KeyCharset charset : {KeyCharset::kCodePage437, KeyCharset::kUtf8}) {
    KeyDecoder decoder(charset);
    std::int64_t now = 0;
    for (int round = 0; round < 2000; ++round) {
      std::string chunk(random() % 8, '\0');
      // About a third of the bytes are Esc, so sequences are often started and broken off.
      for (char& b : chunk)
        b = static_cast<char>(random() % 3 == 0 ? '\e' : random() % 256);
      // Steps of 0 to 79 ms fall on both sides of the escape timeout.
      now += static_cast<std::int64_t>(random() % 80);
      decoder.Feed(chunk, now);
      int keys = 0;
      // A chunk has at most 7 bytes, so the limit of 9 keys leaves room for held ones and also
      // ends a loop that would never run dry.
      while (decoder.Next(now))
        ASSERT_LT(++keys, 10);
      ASSERT_GE(decoder.TimeoutMs(now), -1);
    }
  }
}

}  // namespace

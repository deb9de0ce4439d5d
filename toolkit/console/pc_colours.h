#pragma once
// The PC's sixteen text colours by the numbers DoorWrite, the display files and the local
// console give them (backgrounds take the first eight).

inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                     kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

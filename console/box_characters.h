// The characters of code page 437 that the screens draw their boxes, rules and shades with.
#pragma once

namespace console {

constexpr char cp437(int code) {
  return static_cast<char>(static_cast<unsigned char>(code));
}

constexpr char kSmilingFace = cp437(2);  // the prompt marker's face
constexpr char kLightShade = cp437(176);
constexpr char kMediumShade = cp437(177);

// The single-line box: its edges, its corners and the tees where a rule meets a side.
constexpr char kThinVertical = cp437(179);
constexpr char kThinHorizontal = cp437(196);
constexpr char kThinTopLeft = cp437(218);
constexpr char kThinTopRight = cp437(191);
constexpr char kThinBottomLeft = cp437(192);
constexpr char kThinBottomRight = cp437(217);
constexpr char kThinLeftTee = cp437(195);
constexpr char kThinRightTee = cp437(180);

// The double-line box.
constexpr char kDoubleVertical = cp437(186);
constexpr char kDoubleHorizontal = cp437(205);
constexpr char kDoubleTopLeft = cp437(201);
constexpr char kDoubleTopRight = cp437(187);
constexpr char kDoubleBottomLeft = cp437(200);
constexpr char kDoubleBottomRight = cp437(188);

}  // namespace console

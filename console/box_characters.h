// The characters of code page 437 that the screens draw their boxes, rules and shades with.
#pragma once

namespace console {

// The byte that a code 0 to 255 is in the screen's cells and the program's strings.
constexpr char charOfCode(int code) {
  return static_cast<char>(static_cast<unsigned char>(code));
}

constexpr char kSmilingFace = charOfCode(2);  // the prompt marker's face
constexpr char kLightShade = charOfCode(176);
constexpr char kMediumShade = charOfCode(177);

// The single-line box: its edges, its corners and the tees where a rule meets a side.
constexpr char kThinVertical = charOfCode(179);
constexpr char kThinHorizontal = charOfCode(196);
constexpr char kThinTopLeft = charOfCode(218);
constexpr char kThinTopRight = charOfCode(191);
constexpr char kThinBottomLeft = charOfCode(192);
constexpr char kThinBottomRight = charOfCode(217);
constexpr char kThinLeftTee = charOfCode(195);
constexpr char kThinRightTee = charOfCode(180);

// The double-line box.
constexpr char kDoubleVertical = charOfCode(186);
constexpr char kDoubleHorizontal = charOfCode(205);
constexpr char kDoubleTopLeft = charOfCode(201);
constexpr char kDoubleTopRight = charOfCode(187);
constexpr char kDoubleBottomLeft = charOfCode(200);
constexpr char kDoubleBottomRight = charOfCode(188);

}  // namespace console

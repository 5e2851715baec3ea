// Dots after P and N belong to a number: where the number is left out, a "." is the next command.
#include <gtest/gtest.h>

#include "tests/music_rig.h"

namespace {

using testing_support::MusicRig;
using testing_support::rest;

TEST(MusicStringDots, ADotInPlaceOfTheNumberIsTheNextCommand) {
  struct Case {
    const char* text;
    bool raises;
    std::vector<console::SoundEntry> queued;  // at tempo 120, default length 4
  } cases[] = {
      {"P.", true, {}},
      {"N.", true, {rest(300)}},  // N0, a pause of the default length, stands before the error
      {"P+.", true, {}},          // a sign without digits: still no number
      {"P;.", true, {}},          // the ";" stands in the number's place; the "." follows it
      {"P4.", false, {rest(450)}},
      {"N0.", false, {rest(450)}},
      {"P4..", false, {rest(525)}},
      {"P4.;P4", false, {rest(450), rest(300)}},  // ";" after dots is kept as it was
      {"P;P4", false, {rest(300)}},
  };
  for (const Case& c : cases) {
    MusicRig rig;
    EXPECT_EQ(rig.playRaises(c.text), c.raises) << c.text;
    rig.sound.drain();
    EXPECT_EQ(rig.sound.entries(), c.queued) << c.text;
  }
}

}  // namespace

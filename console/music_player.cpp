#include "console/music_player.h"

#include <algorithm>
#include <array>

#include "console/ascii.h"

namespace console {

namespace {

// Octave 6, C to B: the equal-tempered scale with A at 7040 Hz, rounded to whole hertz.
constexpr std::array<std::uint16_t, 12> kOctave6 = {4186, 4435, 4699, 4978, 5274, 5588,
                                                    5920, 6272, 6645, 7040, 7459, 7902};
// The step of each letter A to G, counted from C.
constexpr std::array<int, 7> kLetterSteps = {9, 11, 0, 2, 4, 5, 7};

constexpr int kLongestLength = 64;
constexpr int kLastNote = 84;

// Thrown by the reading of a string at the command that breaks the rules.
struct IllegalCommand {};

// A duration in note units: a whole note at tempo T lasts 4 * 24000 / T units, and every dot adds
// half of what the step before it added.
long noteUnits(int tempo, int length, int dots) {
  long units = 96000L / (static_cast<long>(tempo) * length);
  long added = units;
  for (int i = 0; i < dots && added > 1; ++i) {
    added /= 2;
    units += added;
  }
  return units;
}

std::uint16_t ticksOf(long units) {
  return static_cast<std::uint16_t>(units + units / 2);
}

// Keeps the clock's listener on only while the player waits, whatever way the wait ends.
class Watching {
 public:
  explicit Watching(SoundClock& clock) : clock_(clock) {}
  ~Watching() { clock_.watch(false); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;

 private:
  SoundClock& clock_;
};

}  // namespace

std::uint16_t noteFrequency(int octave, int step) {
  const unsigned v = kOctave6[static_cast<std::size_t>(step)];
  if (octave >= 6) return static_cast<std::uint16_t>(v);
  const int halvings = 6 - octave;
  return static_cast<std::uint16_t>((v >> halvings) + ((v >> (halvings - 1)) & 1u));
}

// The characters of a music string, with blanks and tabs passed over wherever they stand.
class MusicStringPlayer::Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next character that counts, or -1 at the end of the text.
  int peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
  }
  int take() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
  }
  bool atEnd() { return peek() < 0; }

  // The digits of a number, the next character being a digit: four at most, or five when they
  // end the text.
  long digits() {
    long value = 0;
    int count = 0;
    while (isDigit(peek())) {
      if (++count > 5) throw IllegalCommand{};
      value = value * 10 + (take() - '0');
    }
    if (count == 5 && !atEnd()) throw IllegalCommand{};
    return value;
  }

  // The number of an O, P, T, L or N command. It must be there: the end of the text or a letter
  // in its place is an error. A sign may stand before it; any other character counts as the
  // number 0 and is left to be read as the next command. `given` tells whether digits were there.
  long argument(bool* given = nullptr) {
    const int c = peek();
    if (c < 0 || isLetter(c)) throw IllegalCommand{};
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      take();
    }
    const bool hasDigits = isDigit(peek());
    if (given) *given = hasDigits;
    const long value = hasDigits ? digits() : 0;
    return negative ? -value : value;
  }

  int dots() {
    int count = 0;
    while (peek() == '.') {
      take();
      ++count;
    }
    return count;
  }

  // A ";" directly after a number (or in its place) belongs to it.
  void semicolon() {
    if (peek() == ';') take();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

MusicStringPlayer::MusicStringPlayer(Console& console, FailureHandler& failures,
                                     SoundDevice& device)
    : console_(console), failures_(failures), device_(device) {
  clock_.setListener([&host = console.host()] { host.wake(); });
}

MusicStringPlayer::~MusicStringPlayer() {
  device_.stop(clock_);
}

void MusicStringPlayer::play(std::string_view text) {
  queuedThisCall_ = false;
  Reader reader(text);
  try {
    runCommands(reader);
  } catch (const IllegalCommand&) {
    // What came before the offending command stands, its entries included.
    if (queuedThisCall_) startClockIfIdle();
    failures_.handle(kIllegalFunctionCall);
    return;
  }
  if (queuedThisCall_) startClockIfIdle();
  if (state_.mode == PlayMode::Foreground) waitUntilDrained();
}

void MusicStringPlayer::runCommands(Reader& reader) {
  auto inRange = [](long value, long low, long high) {
    if (value < low || value > high) throw IllegalCommand{};
    return static_cast<int>(value);
  };
  for (int c = reader.take(); c >= 0; c = reader.take()) {
    c = upper(c);
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int step = kLetterSteps[static_cast<std::size_t>(c - 'A')];
        const int accidental = reader.peek();
        if (accidental == '#' || accidental == '+') {
          reader.take();
          if (c == 'B' || c == 'E') throw IllegalCommand{};  // no step between B-C and E-F
          ++step;
        } else if (accidental == '-') {
          reader.take();
          if (c == 'C' || c == 'F') throw IllegalCommand{};
          --step;
        }
        int length = state_.defaultLength;
        if (isDigit(reader.peek())) {
          const int given = inRange(reader.digits(), 0, kLongestLength);
          if (given > 0) length = given;
        }
        const int dots = reader.dots();
        reader.semicolon();
        note(state_.octave, step, length, dots);
        break;
      }
      case 'P': {
        // Dots follow a number only: in the number's place a "." is the next command.
        bool given = false;
        const int length = inRange(reader.argument(&given), 0, kLongestLength);
        const int dots = given ? reader.dots() : 0;
        reader.semicolon();
        if (length > 0) pause(length, dots);
        break;
      }
      case 'N': {
        bool given = false;
        const int n = inRange(reader.argument(&given), 0, kLastNote);
        const int dots = given ? reader.dots() : 0;
        reader.semicolon();
        if (n == 0) {
          pause(state_.defaultLength, dots);
        } else {
          note((n - 1) / 12, (n - 1) % 12, state_.defaultLength, dots);
        }
        break;
      }
      case 'O':
        state_.octave = inRange(reader.argument(), 0, 6);
        reader.semicolon();
        break;
      case 'T':
        state_.tempo = inRange(reader.argument(), 32, 255);
        reader.semicolon();
        break;
      case 'L':
        state_.defaultLength = inRange(reader.argument(), 1, kLongestLength);
        reader.semicolon();
        break;
      case '<':
        state_.octave = std::max(0, state_.octave - 1);
        break;
      case '>':
        state_.octave = std::min(6, state_.octave + 1);
        break;
      case 'M':
        switch (upper(reader.take())) {
          case 'N':
            state_.articulation = Articulation::Normal;
            break;
          case 'S':
            state_.articulation = Articulation::Staccato;
            break;
          case 'L':
            state_.articulation = Articulation::Legato;
            break;
          case 'F':
            state_.mode = PlayMode::Foreground;
            break;
          case 'B':
            state_.mode = PlayMode::Background;
            break;
          default:
            throw IllegalCommand{};
        }
        break;
      default:
        throw IllegalCommand{};
    }
  }
}

void MusicStringPlayer::note(int octave, int step, int length, int dots) {
  const long units = noteUnits(state_.tempo, length, dots);
  long sound = units;
  long gap = 0;
  switch (state_.articulation) {
    case Articulation::Normal:
      sound = 7 * units / 8;
      gap = units / 8;
      break;
    case Articulation::Staccato:
      sound = 3 * units / 4;
      gap = units / 4;
      break;
    case Articulation::Legato:
      break;
  }
  queue(SoundEntry{true, noteFrequency(octave, step), ticksOf(std::max(sound, 1L))});
  if (gap > 0) queue(SoundEntry{false, 0, ticksOf(gap)});
}

void MusicStringPlayer::pause(int length, int dots) {
  queue(SoundEntry{true, 0, ticksOf(noteUnits(state_.tempo, length, dots))});
}

void MusicStringPlayer::queue(const SoundEntry& entry) {
  bool nowFull = false;
  while (!clock_.tryQueue(entry, nowFull)) {
    // A full queue with the clock idle would never empty: start it (this call has queued, or the
    // entries are an earlier call's).
    startClockIfIdle();
    // In the foreground play returns only once the queue has drained, so it need not come back
    // for every place that frees: it refills the queue once half of it is free, which wakes the
    // program a few times a second instead of at every note. In the background it goes on as
    // soon as one place frees, as play returns once everything is queued.
    const std::size_t places =
        state_.mode == PlayMode::Foreground ? SoundQueue::kCapacity / 2 : std::size_t{1};
    Watching watching(clock_);
    clock_.watchForRoom(places);
    console_.waitUntil([this, places] { return clock_.room() >= places || !clock_.running(); });
  }
  queuedThisCall_ = true;
  if (nowFull) startClockIfIdle();
}

void MusicStringPlayer::startClockIfIdle() {
  if (clock_.start()) device_.start(clock_);
}

void MusicStringPlayer::waitUntilDrained() {
  Watching watching(clock_);
  clock_.armDrainWatch();
  console_.waitUntil([this] { return clock_.drainReached(); });
}

}  // namespace console

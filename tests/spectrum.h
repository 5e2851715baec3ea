// The spectrum of captured samples, to tell a tone's harmonics from anything else in it.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace testing_support {

inline void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

inline constexpr std::size_t kSpectrumWindow = 16384;  // bins of 2.93 Hz at 48000 samples a second
// Under a 4-term Blackman-Harris window (side lobes 92 dB down, main lobe 4 bins either side)
// every bin within this many of a harmonic counts as that harmonic's.
inline constexpr int kSpectrumLobe = 6;

// The spectrum of kSpectrumWindow samples from `first` under that window, with the sum of the
// window's squares.
struct WindowedSpectrum {
  std::vector<std::complex<double>> bins;
  double windowEnergy = 0;
};

template <typename Sample>
WindowedSpectrum windowedSpectrum(const std::vector<Sample>& samples, std::size_t first) {
  constexpr std::size_t n = kSpectrumWindow;
  WindowedSpectrum s;
  s.bins.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / n;
    const double w =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    s.windowEnergy += w * w;
    s.bins[i] = w * static_cast<double>(samples[first + i]);
  }
  fft(s.bins);
  return s;
}

// The energy that is not on the harmonic series of `hertz` (nor at 0 Hz) against the energy of
// the fundamental, in dB, over kSpectrumWindow samples from `first`.
template <typename Sample>
double inharmonicDb(const std::vector<Sample>& samples, std::size_t first, double hertz,
                    int sampleRate) {
  constexpr std::size_t n = kSpectrumWindow;
  const WindowedSpectrum s = windowedSpectrum(samples, first);
  const double binHz = static_cast<double>(sampleRate) / n;
  double fundamental = 0, off = 0;
  for (std::size_t bin = 0; bin < n / 2; ++bin) {
    const double f = static_cast<double>(bin) * binHz;
    const double k = std::round(f / hertz);
    const bool onSeries = std::abs(f - k * hertz) <= kSpectrumLobe * binHz;
    if (onSeries && k == 1) fundamental += std::norm(s.bins[bin]);
    if (!onSeries) off += std::norm(s.bins[bin]);
  }
  return 10 * std::log10(off / fundamental);
}

// The amplitude (the peak of its sine) of harmonic `k` of `hertz` over kSpectrumWindow samples
// from `first`: the energy of the bins within its lobe, which for a sine of amplitude A comes to
// A * A / 4 * n * (the sum of the window's squares).
template <typename Sample>
double harmonicAmplitude(const std::vector<Sample>& samples, std::size_t first, double hertz, int k,
                         int sampleRate) {
  constexpr std::size_t n = kSpectrumWindow;
  const WindowedSpectrum s = windowedSpectrum(samples, first);
  const double binHz = static_cast<double>(sampleRate) / n;
  const double centre = k * hertz / binHz;
  double energy = 0;
  for (std::size_t bin = 0; bin < n / 2; ++bin) {
    if (std::abs(static_cast<double>(bin) - centre) <= kSpectrumLobe)
      energy += std::norm(s.bins[bin]);
  }
  return std::sqrt(4 * energy / (static_cast<double>(n) * s.windowEnergy));
}

}  // namespace testing_support

#include "compiler/DefaultWizardImages.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vs {
namespace {

#include "DefaultWizardImageData.inc"

struct TRgb {
    double R, G, B;
};

TRgb FromColorRef(uint32_t c) { return {double(c & 0xFF), double(c >> 8 & 0xFF), double(c >> 16 & 0xFF)}; }

TRgb Mix(TRgb a, TRgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

constexpr TRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr size_t kPaletteOffset = 14 + 40;

// The picture's bytes with its 256 palette entries written by Shade (index -> colour). The
// pictures' indexes are shades of one colour, so any accent gives the same drawing.
template <class F> std::string Recoloured(std::span<const unsigned char> file, F shade) {
    std::string s(file.begin(), file.end());
    for (int i = 0; i < 256; ++i) {
        const TRgb c = shade(i);
        char* entry = s.data() + kPaletteOffset + 4 * static_cast<size_t>(i);
        entry[0] = static_cast<char>(std::lround(c.B));
        entry[1] = static_cast<char>(std::lround(c.G));
        entry[2] = static_cast<char>(std::lround(c.R));
        entry[3] = 0;
    }
    return s;
}

} // namespace

// Indexes 0..63 darken the accent by up to 35 %, 64..255 lighten it to white (64: the accent).
std::string DefaultWizardImage(uint32_t accent) {
    const TRgb a = FromColorRef(accent);
    auto shade = [a](int i) { return i < 64 ? Mix(a, kBlack, (63 - i) * 0.35 / 63) : Mix(a, kWhite, (i - 64) / 191.0); };
    return Recoloured(WizardImage, shade) + Recoloured(WizardImage2x, shade);
}

// Indexes 0..127 lighten the accent to white (the shape), 128..255 mix it into Back (its edge).
std::string DefaultWizardSmallImage(uint32_t accent, uint32_t back) {
    const TRgb a = FromColorRef(accent), b = FromColorRef(back);
    auto shade = [a, b](int i) { return i < 128 ? Mix(a, kWhite, i / 127.0) : Mix(a, b, (i - 128) / 127.0); };
    return Recoloured(WizardSmallImage, shade) + Recoloured(WizardSmallImage2x, shade);
}

} // namespace vs

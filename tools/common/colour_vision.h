// Colour maths for the colour-vision check and the preview's filter: how an sRGB colour
// looks with one of the three dichromacies (the simulation of Machado, Oliveira and
// Fernandes, 2009, at full severity, applied to linear RGB), the CIE 1976 L*a*b* of a
// colour (D65), the CIEDE2000 colour difference, and the WCAG 2 contrast ratio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Rgb8 {
    int red, green, blue;  // 0..255, gamma-encoded sRGB
};
bool operator==(const Rgb8& a, const Rgb8& b);

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr Vision kDeficiencies[] = {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
const char* VisionName(Vision vision);  // "protanopia", "normal vision"
// "protan", "deutan", "tritan" (and "normal") to a vision; false for any other word.
bool VisionFromWord(const std::string& word, Vision& vision);

// The colour as seen with `vision`: linearised, multiplied by the deficiency's matrix,
// clamped to 0..1 and encoded again, rounded to the nearest step. Normal: unchanged.
Rgb8 SeenWith(const Rgb8& colour, Vision vision);

// Every pixel of an RGBA image (4 bytes a pixel, red first) as seen with `vision`;
// the alpha bytes are left alone.
void FilterPixels(uint8_t* rgba, size_t pixels, Vision vision);

struct Lab {
    double L, a, b;
};
Lab ToLab(const Rgb8& colour);

// CIEDE2000 (kL = kC = kH = 1).
double DeltaE2000(const Lab& one, const Lab& other);

// WCAG 2: relative luminance of an sRGB colour, and the ratio (L1 + 0.05) / (L2 + 0.05)
// of the lighter to the darker, 1 to 21.
double RelativeLuminance(const Rgb8& colour);
double ContrastRatio(const Rgb8& one, const Rgb8& other);

// `colour` at `alpha` (0..255) over `under`, blended on the encoded values as the game
// blends its sprites, unrounded channels rounded to the nearest step.
Rgb8 Over(const Rgb8& colour, int alpha, const Rgb8& under);

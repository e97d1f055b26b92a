/*
 * Simulates colour-vision deficiencies and measures colours given as sRGB channels from 0 to 255.
 * Channels are decoded to linear light before a vision matrix, the Lab conversion or the luminance
 * sum is applied, and simulated colours are encoded back. SeenWith treats one colour and
 * FilterPixels applies it to a whole image; ToLab prepares the input of DeltaE2000, and
 * RelativeLuminance that of ContrastRatio. Over differs in that it blends the encoded values
 * directly.
 */
#include "tools/common/colour_vision.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr double kProtanopia[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr double kDeuteranopia[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr double kTritanopia[3][3] = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

double Linear(int channel) {
    const double c = std::min(255, std::max(0, channel)) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int Encoded(double linear) {
    // The clamp must come before the power: for strong colours a matrix row can give less than 0
    // or more than 1, such as -0.003882 in blue for pure red under protanopia.
    const double v = std::min(1.0, std::max(0.0, linear));
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
}

const double (*MatrixOf(Vision vision))[3] {
    switch (vision) {
        case Vision::Protanopia: return kProtanopia;
        case Vision::Deuteranopia: return kDeuteranopia;
        case Vision::Tritanopia: return kTritanopia;
        case Vision::Normal: break;
    }
    return nullptr;
}

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

bool operator==(const Rgb8& a, const Rgb8& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal: return "normal vision";
        case Vision::Protanopia: return "protanopia";
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Tritanopia: return "tritanopia";
    }
    return "";
}

// The match is exact, letter case included; for an unknown word `vision` keeps the value it had.
bool VisionFromWord(const std::string& word, Vision& vision) {
    const struct {
        const char* word;
        Vision vision;
    } words[] = {{"normal", Vision::Normal},
                 {"protan", Vision::Protanopia},
                 {"deutan", Vision::Deuteranopia},
                 {"tritan", Vision::Tritanopia}};
    for (const auto& w : words)
        if (word == w.word) {
            vision = w.vision;
            return true;
        }
    return false;
}

Rgb8 SeenWith(const Rgb8& colour, Vision vision) {
    const double (*m)[3] = MatrixOf(vision);
    if (m == nullptr) return colour;
    const double in[3] = {Linear(colour.red), Linear(colour.green), Linear(colour.blue)};
    int out[3];
    // Each matrix row sums to 1 within rounding, so greys stay as they are and only coloured input
    // shifts.
    for (int i = 0; i < 3; ++i) out[i] = Encoded(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    return {out[0], out[1], out[2]};
}

// Rewrites the image in place, four bytes a pixel; the fourth byte is neither read nor changed.
void FilterPixels(uint8_t* rgba, size_t pixels, Vision vision) {
    if (vision == Vision::Normal) return;
    // A frame has few distinct colours: each is worked out once.
    std::unordered_map<uint32_t, Rgb8> seen;
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = rgba + i * 4;
        const uint32_t key = p[0] | (p[1] << 8) | (p[2] << 16);
        auto it = seen.find(key);
        if (it == seen.end()) it = seen.emplace(key, SeenWith({p[0], p[1], p[2]}, vision)).first;
        p[0] = static_cast<uint8_t>(it->second.red);
        p[1] = static_cast<uint8_t>(it->second.green);
        p[2] = static_cast<uint8_t>(it->second.blue);
    }
}

Lab ToLab(const Rgb8& colour) {
    const double r = Linear(colour.red), g = Linear(colour.green), b = Linear(colour.blue);
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // A cube root above the threshold and a straight line below it. White gives 1 on each axis, so
    // L is 116 - 16 = 100; black gives 16/116, so L is 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& one, const Lab& other) {
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(other.a, other.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // g falls from 0.5 at zero chroma towards 0 for vivid colours, so the a axis is stretched
    // noticeably only near grey.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * one.a, a2 = (1.0 + g) * other.a;
    const double c1p = std::hypot(a1, one.b), c2p = std::hypot(a2, other.b);
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) return 0.0;
        const double h = Degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(other.b, a2);
    // With no chroma on one side a hue difference has no meaning: dh stays 0, and hMean stays the
    // plain sum, which is the other colour's hue because the colourless one's is 0.
    const bool achromatic = c1p * c2p == 0.0;

    const double dL = other.L - one.L;
    const double dC = c2p - c1p;
    double dh = 0.0;
    if (!achromatic) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 the difference is -340, which
        // becomes 20.
        if (dh > 180.0) dh -= 360.0;
        else if (dh < -180.0) dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));

    const double lMean = (one.L + other.L) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    double hMean = h1 + h2;
    if (!achromatic) {
        // The mean must lie on the short arc too: 350 and 10 give (360 - 360) / 2 = 0, where a
        // plain average would give 180, the opposite hue.
        if (std::fabs(h1 - h2) <= 180.0) hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0) hMean = (h1 + h2 + 360.0) / 2.0;
        else hMean = (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
                     0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rC = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sC = 1.0 + 0.045 * cMeanP;
    const double sH = 1.0 + 0.015 * cMeanP * t;
    // Couples the chroma and hue differences, mainly around hue 275, where dTheta peaks at 30
    // degrees.
    const double rT = -std::sin(Radians(2.0 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double RelativeLuminance(const Rgb8& colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(const Rgb8& one, const Rgb8& other) {
    const double a = RelativeLuminance(one), b = RelativeLuminance(other);
    // Lighter over darker, so the order of the arguments does not matter, and 0.05 keeps black
    // from dividing by zero. White against black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb8 Over(const Rgb8& colour, int alpha, const Rgb8& under) {
    // Black at alpha 128 over a channel of 128 leaves 128 * 127 / 255 = 63.7, rounded to 64.
    const double a = std::min(255, std::max(0, alpha)) / 255.0;
    auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(top * a + bottom * (1.0 - a))); };
    return {mix(colour.red, under.red), mix(colour.green, under.green), mix(colour.blue, under.blue)};
}

// vmbq_resgen: writes the program's icons, bitmaps and sound resources into
// one folder, from the descriptions below. Built and run on the build
// machine; the same descriptions give the same bytes.
//
//   vmbq_resgen <folder>
//
// Icons are 32 x 32 with 32-bit colour and a mask, bitmaps 24-bit, sounds
// 16-bit mono PCM at 22050 Hz.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A square picture of shapes over a vertical gradient; a pixel outside every
// shape is transparent in an icon.
struct Shape {
    enum Kind { DISC, RING, BOX } kind;
    double cx, cy, rx, ry;  // centre and half sizes, in pixels of a 32-pixel picture
    Rgb colour;
};

struct Picture {
    const char* file;
    int bIcon;
    Rgb top, bottom;  // the background gradient (bitmaps), or the first shape's shading (icons)
    std::vector<Shape> shapes;
};

const int kSize = 32;

bool Inside(const Shape& s, double x, double y)
{
    const double dx = (x - s.cx) / s.rx, dy = (y - s.cy) / s.ry;
    switch (s.kind) {
    case Shape::DISC:
        return dx * dx + dy * dy <= 1.0;
    case Shape::RING: {
        const double d = dx * dx + dy * dy;
        return d <= 1.0 && d >= 0.55;
    }
    case Shape::BOX:
        return std::fabs(dx) <= 1.0 && std::fabs(dy) <= 1.0;
    }
    return false;
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {static_cast<uint8_t>(a.r + (b.r - a.r) * t), static_cast<uint8_t>(a.g + (b.g - a.g) * t),
            static_cast<uint8_t>(a.b + (b.b - a.b) * t)};
}

// Rows top first; alpha 0 where no shape covers an icon's pixel.
void Render(const Picture& p, std::vector<Rgb>& pixels, std::vector<uint8_t>& alpha)
{
    pixels.assign(kSize * kSize, Rgb{0, 0, 0});
    alpha.assign(kSize * kSize, p.bIcon ? 0 : 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double t = y / double(kSize - 1);
            Rgb c = Mix(p.top, p.bottom, t);
            for (size_t i = 0; i < p.shapes.size(); ++i) {
                if (!Inside(p.shapes[i], x + 0.5, y + 0.5))
                    continue;
                c = i == 0 && p.bIcon ? Mix(p.top, p.bottom, t) : p.shapes[i].colour;
                alpha[y * kSize + x] = 255;
            }
            pixels[y * kSize + x] = c;
        }
    }
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutInfoHeader(std::vector<uint8_t>& out, int nHeight, int nBits, uint32_t nImageBytes)
{
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, static_cast<uint32_t>(nHeight));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(nBits));
    Put32(out, 0);
    Put32(out, nImageBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
}

std::vector<uint8_t> IconFile(const std::vector<Rgb>& pixels, const std::vector<uint8_t>& alpha)
{
    const uint32_t nColour = kSize * kSize * 4, nMask = kSize * 4;  // mask rows of 32 bits
    std::vector<uint8_t> body;
    PutInfoHeader(body, kSize * 2, 32, nColour + nMask);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = pixels[y * kSize + x];
            body.insert(body.end(), {c.b, c.g, c.r, alpha[y * kSize + x]});
        }
    for (int y = kSize - 1; y >= 0; --y) {
        uint32_t bits = 0;
        for (int x = 0; x < kSize; ++x)
            if (!alpha[y * kSize + x])
                bits |= 0x80000000u >> x;
        body.insert(body.end(), {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)});
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.insert(out.end(), {kSize, kSize, 0, 0});
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(body.size()));
    Put32(out, 22);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> BitmapFile(const std::vector<Rgb>& pixels)
{
    const uint32_t nRow = kSize * 3;  // 96 bytes: already a multiple of 4
    const uint32_t nImage = nRow * kSize;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'B', 'M'});
    Put32(out, 14 + 40 + nImage);
    Put32(out, 0);
    Put32(out, 14 + 40);
    PutInfoHeader(out, kSize, 24, nImage);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = pixels[y * kSize + x];
            out.insert(out.end(), {c.b, c.g, c.r});
        }
    return out;
}

// A sound: a tone gliding from one frequency to another with a decay, plus
// an optional second tone an interval above.
struct Sound {
    int nId;
    double dSeconds, dFromHz, dToHz, dDecay, dSecondRatio;
};

std::vector<uint8_t> WaveFile(const Sound& s)
{
    const int nRate = 22050;
    const int nSamples = static_cast<int>(s.dSeconds * nRate);
    std::vector<uint8_t> data;
    double dPhase = 0, dPhase2 = 0;
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < nSamples; ++i) {
        const double t = i / double(nSamples);
        const double dHz = s.dFromHz + (s.dToHz - s.dFromHz) * t;
        dPhase += 2 * kPi * dHz / nRate;
        dPhase2 += 2 * kPi * dHz * s.dSecondRatio / nRate;
        const double dAttack = std::fmin(1.0, i / (0.004 * nRate));
        double v = std::sin(dPhase) + (s.dSecondRatio > 0 ? 0.5 * std::sin(dPhase2) : 0.0);
        v *= 0.45 * dAttack * std::exp(-s.dDecay * t);
        Put16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
    }
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, static_cast<uint32_t>(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, nRate);
    Put32(out, nRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool bOk = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && bOk;
}

const Rgb kGreen{0x5A, 0x8E, 0x48}, kDarkGreen{0x2E, 0x46, 0x1A}, kRed{0xC8, 0x28, 0x28}, kCream{0xF4, 0xEC, 0xD2},
    kSkin{0xF0, 0xC8, 0x96}, kGrey{0x80, 0x80, 0x80}, kYellow{0xF8, 0xD0, 0x30}, kBlack{0x20, 0x20, 0x20},
    kTeal{0x00, 0x80, 0x80}, kBlue{0x30, 0x60, 0xB0};

const Picture kPictures[] = {
    // 128: the program's icon, a card with a red seal on a green disc.
    {"app.ico", 1, kGreen, kDarkGreen,
     {{Shape::DISC, 16, 16, 15, 15, kGreen}, {Shape::BOX, 16, 16, 8, 11, kCream}, {Shape::DISC, 16, 16, 5, 5, kRed}}},
    // 151: the default portrait, a grey head and shoulders.
    {"portrait.ico", 1, kGrey, kBlack,
     {{Shape::BOX, 16, 16, 15, 15, kGrey}, {Shape::DISC, 16, 12, 6, 7, kSkin}, {Shape::DISC, 16, 30, 11, 8, kBlue}}},
    // 152: the face button, a smile.
    {"face.ico", 1, kYellow, kYellow,
     {{Shape::DISC, 16, 16, 14, 14, kYellow}, {Shape::DISC, 11, 12, 2, 3, kBlack}, {Shape::DISC, 21, 12, 2, 3, kBlack},
      {Shape::BOX, 16, 22, 6, 1.5, kBlack}}},
    // 162: the default portrait as a bitmap, on the popup's teal.
    {"portrait.bmp", 0, kTeal, kTeal, {{Shape::DISC, 16, 12, 6, 7, kSkin}, {Shape::DISC, 16, 30, 11, 8, kBlue}}},
    // 256: the settings dialog's picture, a speaker ring.
    {"settings.bmp", 0, kCream, kGreen, {{Shape::RING, 16, 16, 12, 12, kDarkGreen}, {Shape::DISC, 16, 16, 4, 4, kRed}}},
};

// 29000 to 29015: short cues; 29010 pressed, 29011 pointer over, 29012 a
// call, 29014 a see-cards request, 29015 an exit request or its dialog.
const Sound kSounds[] = {
    {29000, 0.18, 660, 880, 4, 0},     {29001, 0.18, 880, 660, 4, 0},   {29002, 0.25, 523, 523, 3, 1.5},
    {29003, 0.25, 587, 587, 3, 1.25},  {29004, 0.30, 440, 880, 3, 0},   {29005, 0.30, 880, 440, 3, 0},
    {29006, 0.12, 1200, 1200, 8, 0},   {29007, 0.12, 300, 300, 8, 0},   {29008, 0.40, 392, 523, 2, 1.5},
    {29009, 0.40, 523, 392, 2, 1.5},   {29010, 0.06, 1500, 900, 10, 0}, {29011, 0.04, 2000, 2000, 12, 0},
    {29012, 0.50, 784, 988, 2, 1.26},  {29013, 0.35, 330, 660, 3, 0},   {29014, 0.45, 659, 880, 2, 1.5},
    {29015, 0.45, 880, 587, 2, 1.33},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vmbq_resgen <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    std::vector<Rgb> pixels;
    std::vector<uint8_t> alpha;
    for (const Picture& p : kPictures) {
        Render(p, pixels, alpha);
        if (!WriteFile(folder + p.file, p.bIcon ? IconFile(pixels, alpha) : BitmapFile(pixels))) {
            std::fprintf(stderr, "vmbq_resgen: cannot write %s\n", p.file);
            return 1;
        }
    }
    for (const Sound& s : kSounds) {
        const std::string name = folder + std::to_string(s.nId) + ".wav";
        if (!WriteFile(name, WaveFile(s))) {
            std::fprintf(stderr, "vmbq_resgen: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

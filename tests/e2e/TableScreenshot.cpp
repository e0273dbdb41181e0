/*
 * Checks that the cards a client logged as its own hand can be seen in its screenshot. The log
 * gives each card's id and place; the picture is sampled at those places, and the samples are
 * judged first against the table's felt and then against each other. No reference pictures are
 * needed: cards of one face must look alike, and cards of different faces must on average differ
 * more than that.
 */
#include "tests/e2e/TableScreenshot.h"

#include "platform/image/PictureDecoder.h"
#include "rules/FourColorCards.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The part of a held card that shows whatever lies on it: its top rows (a
// column's cards overlap by all but these), inside a margin.
const int kMargin = 2;
const int kVisibleRows = 24;
// A face's strip and another of the same face differ by at most this mean
// per channel (JPEG noise); a strip of felt is most of its pixels.
const double kSameFace = 24.0;
const double kFeltShare = 0.4;

// The sampled pixels of one card, three values each (low byte first), row by row, with the code of
// its face.
struct Strip {
    int nCode = 0;
    std::vector<int> rgb;
};

bool IsFelt(uint32_t nColor)
{
    // Green must lead red by more than 25 and blue by more than 15 and stay dark: (30, 90, 50) is
    // felt, (200, 230, 200) is not.
    const int r = nColor & 0xff, g = (nColor >> 8) & 0xff, b = (nColor >> 16) & 0xff;
    return g > r + 25 && g > b + 15 && std::max({ r, g, b }) < 150;
}

// The mean gap per channel value. Both strips must be of equal length, which holds for cards
// logged with the same width.
double Difference(const Strip& a, const Strip& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(a.rgb[i] - b.rgb[i]);
    return a.rgb.empty() ? 0 : sum / static_cast<double>(a.rgb.size());
}

}  // namespace

std::string FirstScreenshot(const std::string& client)
{
    std::vector<fs::path> shots;
    std::error_code error;
    // With the error code given, a missing folder yields no entries and so an empty path instead
    // of an exception. The client path must end in '/'.
    for (const fs::directory_entry& entry : fs::directory_iterator(client + "temp", error))
        if (entry.path().extension() == ".jpg")
            shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return shots.empty() ? "" : shots.front().string();
}

// Reads the first matching line of the log; without one the list is empty and *pnRound is left as
// it was.
std::vector<ShownCard> ReadShownHand(const std::string& log, int* pnRound)
{
    std::vector<ShownCard> cards;
    std::smatch line;
    if (!std::regex_search(log, line, std::regex("screenshot of round ([0-9]+), own cards([-0-9:, ]*)")))
        return cards;
    *pnRound = std::stoi(line[1]);
    // A named copy, because the regex iterator keeps pointing into the string while the loop runs.
    const std::string list = line[2];
    const std::regex card("(-?[0-9]+):(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), card); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        cards.push_back({ std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]) });
    }
    return cards;
}

std::vector<std::string> CheckShownHand(const std::string& jpegPath, const std::vector<ShownCard>& cards)
{
    std::vector<std::string> faults;
    std::ifstream in(jpegPath, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CPictureDecoder picture;
    if (data.empty() || !picture.Decode(data.data(), data.size(), PICTURE_JPG))
        return { "the screenshot " + jpegPath + " cannot be read" };
    std::vector<Strip> strips;
    for (const ShownCard& card : cards) {
        const std::string name = "card " + std::to_string(card.nCard);
        // Off-screen cards take no part in the comparison below. A width of 4 or less would leave
        // no pixels between the margins.
        if (card.x < 0 || card.y < 0 || card.x + card.w > picture.GetWidth() ||
            card.y + kVisibleRows + kMargin > picture.GetHeight() || card.w <= 2 * kMargin) {
            faults.push_back(name + " lies outside the screen");
            continue;
        }
        Strip strip{ GetCardCode(card.nCard), {} };
        int nFelt = 0, nPixels = 0;
        for (int y = card.y + kMargin; y < card.y + kVisibleRows; ++y) {
            for (int x = card.x + kMargin; x < card.x + card.w - kMargin; ++x) {
                const uint32_t nColor = picture.GetPixelColor(x, y);
                nFelt += IsFelt(nColor);
                ++nPixels;
                for (int shift : { 0, 8, 16 })
                    strip.rgb.push_back(static_cast<int>((nColor >> shift) & 0xff));
            }
        }
        // A card 40 wide gives 36 x 22 = 792 pixels, so 317 of felt are enough for the fault.
        if (nFelt > kFeltShare * nPixels)
            faults.push_back(name + " is not drawn: its place shows the felt");
        strips.push_back(strip);
    }
    int nSamePairs = 0;
    double dOtherSum = 0, dSameMax = 0;
    int nOtherPairs = 0;
    for (size_t i = 0; i < strips.size(); ++i) {
        for (size_t j = i + 1; j < strips.size(); ++j) {
            const double d = Difference(strips[i], strips[j]);
            if (strips[i].nCode == strips[j].nCode) {
                ++nSamePairs;
                dSameMax = std::max(dSameMax, d);
                if (d > kSameFace) {
                    std::ostringstream text;
                    text << "two cards of face " << strips[i].nCode << " look different (" << d << ")";
                    faults.push_back(text.str());
                }
            } else {
                dOtherSum += d;
                ++nOtherPairs;
            }
        }
    }
    // Catches a hand where every card is drawn the same: all differences are then 0, and 0 <= 0 is
    // a fault. It takes at least one pair of each kind to compare.
    if (nSamePairs > 0 && nOtherPairs > 0 && dOtherSum / nOtherPairs <= dSameMax)
        faults.push_back("cards of different faces look as alike as cards of one face");
    return faults;
}

/*
 * Puts sound file names together from tables indexed by meld kind, card shape and table sound. A
 * meld kind, card or countdown value out of range gives an empty name, which CSeatVoice and
 * PlayCountdownVoice take as silence. Nothing here looks at whether a file exists.
 */
#include "game/core/VoiceNames.h"

#include "rules/FourColorCards.h"

namespace {

struct MeldVoice {
    const char* pszName;
    int bVariants;  // 0: always variant 1
};

// In the order of MeldVoiceKind 0 to 6; the drawn round, 7, is answered before the table is read.
// Kind 2 gives 杠1.wav even when variant 2 is asked for.
const MeldVoice kMeldVoices[] = {
    {"吃", 1}, {"碰", 1}, {"杠", 0}, {"胡", 0}, {"大胡", 1}, {"地胡", 1}, {"天胡", 1},
};

// By shape 1..7; shapes 1 and 7 name the first two colours apart from the
// other two.
const char* const kFirstColoursShapes[] = {"将", "士", "象", "车", "马", "炮", "卒"};
const char* const kOtherColoursShapes[] = {"帅", "士", "象", "车", "马", "炮", "兵"};
// The extra cards by shape 1..5.
const char* const kExtraShapes[] = {"男", "子", "公", "侯", "伯"};

// In the order of TableSound, since GetTableSoundFile uses the enum value as the index; a new
// sound needs its name at the same place.
const char* const kTableSounds[] = {
    "发牌.wav", "deal2.wav", "打出牌.wav", "接触到牌.wav", "过.wav", "翻牌.wav", "结果框.wav", "lumenwisp.mp3",
};

CString VoiceFile(const char* pszName, int nVariant)
{
    CString strFile;
    strFile.Format("%s%d.wav", pszName, nVariant);
    return strFile;
}

}  // namespace

const char* GetVoiceFolder(int bFemale, int bDialect)
{
    if (bDialect)
        return bFemale ? "女方言\\" : "男方言\\";
    return bFemale ? "女普通\\" : "男普通\\";
}

CString GetMeldVoiceFile(int nKind, int nVariant)
{
    if (nKind == MELD_VOICE_DRAWN)
        return "流局.wav";
    if (nKind < 0 || nKind >= static_cast<int>(sizeof(kMeldVoices) / sizeof(kMeldVoices[0])))
        return CString();
    const MeldVoice& voice = kMeldVoices[nKind];
    return VoiceFile(voice.pszName, voice.bVariants ? nVariant : 1);
}

CString GetCardVoiceFile(int nCard, int nVariant)
{
    if (!IsValidCard(nCard))
        return CString();
    const int nShape = GetCardShape(nCard);
    const int nKind = GetCardKind(nCard);
    if (nKind == kExtraKind)
        return VoiceFile(kExtraShapes[nShape - 1], 1);
    const char* const* pShapes = nKind < 2 ? kFirstColoursShapes : kOtherColoursShapes;
    // Shapes count from 1 and the tables from 0: shape 7 in variant 2 gives 卒2.wav for kind 0 and
    // 兵2.wav for kind 2.
    return VoiceFile(pShapes[nShape - 1], nVariant);
}

const char* GetTableSoundFile(TableSound nSound)
{
    return kTableSounds[nSound];
}

CString GetCountdownVoiceFile(int nValue, int bMandarin)
{
    if (nValue < 0 || nValue > 5)
        return CString();
    CString strFile;
    strFile.Format("%s\\%d.wav", bMandarin ? "普通" : "方言", nValue);
    return strFile;
}

CString GetMusicFile(int nIndex)
{
    CString strFile;
    strFile.Format("BkSound%d.mid", nIndex);
    return strFile;
}

#pragma once
// The game settings block and section GAMESET of the program ini that keeps
// it between runs.

#include <cstdint>

struct GameSettings {
    int32_t nSoundEffect;      // sound effects on
    int32_t nMusic;            // background music on
    int32_t nMusicCount;       // background music files; never written back
    int32_t nRejectKanPaiAsk;  // refuse requests to see the own cards
    int32_t nPuTongHua;        // voices in Mandarin (1) or the local dialect (0)
};

class CGameSetFile {
public:
    // The ini's values, with 1, 0, 0, 0, 0 for missing keys.
    static GameSettings Load(const char* pszIniFile);
    // Writes every value but MusicCount as decimal text; 1 when all were written.
    static int Save(const char* pszIniFile, const GameSettings& settings);
};

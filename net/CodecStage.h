#pragma once
// Modes and flags shared by the codec's stages.
//
// Every stage writes a 20-byte CodecStageHeader in front of its payload:
//   [mode][original length][0][0][payload length]   (u32 little-endian)

#include <cstdint>

const uint32_t CODEC_MODE_STORED = 0;
const uint32_t CODEC_MODE_AES = 0x100;
const uint32_t CODEC_MODE_ZLIB = 0x400;

const uint32_t STAGE_FLAG_ENCODE = 1;
const uint32_t STAGE_FLAG_DECODE = 2;

const uint32_t CODEC_STAGE_HEADER_SIZE = 20;

// The largest plaintext, and the largest stage payload, a decode accepts: it
// bounds what a peer can make the receiver allocate.
const uint32_t CODEC_MAX_LENGTH = 4u << 20;

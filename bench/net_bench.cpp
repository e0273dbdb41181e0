// Side by side: our AES against OpenSSL's, our CRC-32 against zlib's, and the
// whole send and receive path of one 200-byte request.

#include "net/Aes.h"
#include "net/AesBlocks.h"
#include "net/Chunks.h"
#include "net/Crc32.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/PacketReceiver.h"
#include "net/RequestRecord.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <vector>

namespace {

const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<uint8_t> Input(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(i * 131 + 7);
    return bytes;
}

// [SECTION] AES-128-ECB ----------------------------------------------------------

// Our ECB pads with one more block; the figures count the input bytes.
void OurAes(benchmark::State& state, bool bEncrypt)
{
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> in = Input(n), out(n + 16);
    CAes aes;
    aes.SetKey(kKey, 128);
    uint32_t nOut = 0;
    for (auto _ : state) {
        if (bEncrypt)
            aes.EncryptECB(in.data(), uint32_t(n), out.data(), &nOut);
        else
            aes.DecryptECB(in.data(), uint32_t(n), out.data(), &nOut);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void OurAesTableForm(benchmark::State& state, bool bEncrypt)
{
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> in = Input(n), out(n);
    CAes::Schedule schedule;
    AesExpandKey(kKey, 128, schedule);
    for (auto _ : state) {
        (bEncrypt ? AesTableEncrypt : AesTableDecrypt)(schedule, in.data(), out.data(), uint32_t(n / 16));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void OpenSslAes(benchmark::State& state, bool bEncrypt)
{
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> in = Input(n), out(n + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, bEncrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int nOut = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, out.data(), &nOut, in.data(), int(n));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_AesEncrypt_Ours(benchmark::State& state) { OurAes(state, true); }
void BM_AesEncrypt_OpenSsl(benchmark::State& state) { OpenSslAes(state, true); }
void BM_AesEncrypt_OursTableForm(benchmark::State& state) { OurAesTableForm(state, true); }
void BM_AesDecrypt_Ours(benchmark::State& state) { OurAes(state, false); }
void BM_AesDecrypt_OpenSsl(benchmark::State& state) { OpenSslAes(state, false); }
void BM_AesDecrypt_OursTableForm(benchmark::State& state) { OurAesTableForm(state, false); }

BENCHMARK(BM_AesEncrypt_Ours)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_AesEncrypt_OpenSsl)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_AesEncrypt_OursTableForm)->Arg(4096);
BENCHMARK(BM_AesDecrypt_Ours)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_AesDecrypt_OpenSsl)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_AesDecrypt_OursTableForm)->Arg(4096);

// [SECTION] CRC-32 ---------------------------------------------------------------

void BM_Crc32_Ours(benchmark::State& state)
{
    std::vector<uint8_t> in = Input(size_t(state.range(0)));
    CCrc32 crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.Compute(in.data(), in.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Crc32_Zlib(benchmark::State& state)
{
    std::vector<uint8_t> in = Input(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, in.data(), uInt(in.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Crc32_Ours)->Arg(260)->Arg(4060)->Arg(65536);
BENCHMARK(BM_Crc32_Zlib)->Arg(260)->Arg(4060)->Arg(65536);

// [SECTION] A 200-byte request, sent and received ------------------------------------

// Plaintext, codec (AES-128), chunks, packets with CRC: the bytes on the wire.
void SendRequest(const RequestRecord& request, uint32_t nSequence, CByteBuffer& wire)
{
    CByteBuffer plain, chunks, packet;
    WriteMessagePlaintext(request, plain);
    CPacketCodec(kKey, 128, CODEC_MODE_AES, 0).Process(plain, CODEC_ENCODE);
    SplitChunks(plain, chunks, CHUNK_MAX);
    CPacketSplitter splitter(chunks, nSequence, 1);
    wire.Clear();
    for (uint32_t nSerial = 1; splitter.Next(nSerial, 1, packet); ++nSerial)
        wire.Append(packet.GetData(), packet.GetSize());
}

struct CountingEvents : IPacketEvents {
    int nMessages = 0;
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override
    {
        ++nMessages;
        delete pContext;
        DeleteRequestRecord(pRecord);
    }
    void OnReplyStored(uint32_t) override {}
    void OnGreeting() override {}
};

RequestRecord Request200(std::vector<uint8_t>& body)
{
    body = Input(200);
    RequestRecord request;
    request.header.nRequest = 201130;
    request.nDataLen = 200;
    request.pData = body.data();
    return request;
}

void BM_Request200_Send(benchmark::State& state)
{
    std::vector<uint8_t> body;
    RequestRecord request = Request200(body);
    CByteBuffer wire;
    for (auto _ : state) {
        SendRequest(request, 1, wire);
        benchmark::DoNotOptimize(wire.GetData());
    }
}

// Cut, validate, join, decode into a record.
void BM_Request200_Receive(benchmark::State& state)
{
    std::vector<uint8_t> body;
    RequestRecord request = Request200(body);
    CByteBuffer wire;
    SendRequest(request, 1, wire);
    CountingEvents events;
    CPacketReceiver receiver(&events);
    CodecSettings codec;
    codec.pKey = kKey;
    codec.nCipherMode = CODEC_MODE_AES;
    receiver.SetCodec(codec);
    receiver.ExpectGreeting(0);
    for (auto _ : state)
        receiver.Feed(wire.GetData(), wire.GetSize());
    if (events.nMessages != int(state.iterations()))
        state.SkipWithError("a request was not received");
}

BENCHMARK(BM_Request200_Send);
BENCHMARK(BM_Request200_Receive);

} // namespace

BENCHMARK_MAIN();

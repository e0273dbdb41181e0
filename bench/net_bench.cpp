// Side by side: our AES against OpenSSL's, our CRC-32 against zlib's, the
// whole send and receive path of one 200-byte request, and a request's round
// trip over a loopback socket against a bare echo of the same bytes.

#include "net/Aes.h"
#include "net/AesBlocks.h"
#include "net/Chunks.h"
#include "net/Crc32.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/PacketReceiver.h"
#include "net/RequestRecord.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <thread>
#include <vector>

namespace {

// The 128-bit key shared by the AES runs, the send path and every receiver in these benchmarks.
// Encoder and decoder must use the same key, so change it here and not in one of its users.
const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Repeatable test bytes, so two implementations are timed on identical data. Because 131 is odd,
// the values run through all 256 bytes before repeating: 7, 138, then 269 - 256 = 13, and so on.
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
    // The extra 16 bytes hold the padding block: 4096 bytes in give 4112 out when encrypting.
    std::vector<uint8_t> in = Input(n), out(n + 16);
    CAes aes;
    // Set before the loop, so key setup is not part of the figure. The decrypt run reads the same
    // pattern as the encrypt run, not the output of an earlier encryption.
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

// Calls the block functions directly with an expanded schedule. No padding is added, so the output
// is as long as the input and n must be a multiple of 16; 4096 bytes are passed as 256 blocks.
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

// The reference figure from EVP. The context is set up once and then reused for each iteration,
// which works because ECB blocks do not depend on each other and no chaining state carries over.
void OpenSslAes(benchmark::State& state, bool bEncrypt)
{
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> in = Input(n), out(n + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, bEncrypt ? 1 : 0);
    // With padding on, a decrypting update holds back the last block until the final call.
    // Switched off, and with n a multiple of 16, each update writes all n bytes and no final call
    // is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int nOut = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, out.data(), &nOut, in.data(), int(n));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// BENCHMARK registers a function that takes the state alone, so these wrappers fix the direction
// for the shared bodies above.
void BM_AesEncrypt_Ours(benchmark::State& state) { OurAes(state, true); }
void BM_AesEncrypt_OpenSsl(benchmark::State& state) { OpenSslAes(state, true); }
void BM_AesEncrypt_OursTableForm(benchmark::State& state) { OurAesTableForm(state, true); }
void BM_AesDecrypt_Ours(benchmark::State& state) { OurAes(state, false); }
void BM_AesDecrypt_OpenSsl(benchmark::State& state) { OpenSslAes(state, false); }
void BM_AesDecrypt_OursTableForm(benchmark::State& state) { OurAesTableForm(state, false); }

// Every size must be a multiple of 16, since the table form and the unpadded OpenSSL run take
// whole blocks only. The table form runs at 4096 alone, to be read against the 4096 rows of the
// other two.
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
    // Same input and sizes as our own CRC run; 0 is the start value zlib expects for a new
    // checksum.
    std::vector<uint8_t> in = Input(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, in.data(), uInt(in.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Keep both size lists equal, or the rows can no longer be compared pair by pair.
BENCHMARK(BM_Crc32_Ours)->Arg(260)->Arg(4060)->Arg(65536);
BENCHMARK(BM_Crc32_Zlib)->Arg(260)->Arg(4060)->Arg(65536);

// [SECTION] A 200-byte request, sent and received ------------------------------------

// Plaintext, codec (AES-128), chunks, packets with CRC: the bytes on the wire.
void SendRequest(const RequestRecord& request, uint32_t nSequence, CByteBuffer& wire)
{
    // These buffers, the codec and the splitter are built anew in each call, so their construction
    // counts towards the send and round-trip figures.
    CByteBuffer plain, chunks, packet;
    WriteMessagePlaintext(request, plain);
    // Encodes in place: plain holds the encoded bytes afterwards, and those are what gets split
    // into chunks.
    CPacketCodec(kKey, 128, CODEC_MODE_AES, 0).Process(plain, CODEC_ENCODE);
    SplitChunks(plain, chunks, CHUNK_MAX);
    CPacketSplitter splitter(chunks, nSequence, 1);
    // The caller reuses wire between calls. Without the clear, each request would be appended to
    // all the earlier ones.
    wire.Clear();
    // Serials start at 1 and rise by one per packet until the splitter has nothing left; the
    // packets lie back to back in wire.
    for (uint32_t nSerial = 1; splitter.Next(nSerial, 1, packet); ++nSerial)
        wire.Append(packet.GetData(), packet.GetSize());
}

// Stands in for the application behind the receiver. OnMessage owns the context and the record it
// is handed and must release both, or each iteration would leak them. The count is how the
// benchmarks learn that a message is complete.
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

// The record only points into body, so the caller passes the vector in and must keep it alive and
// unresized while the record is in use. A vector local to this function would be gone on return.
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
    // Encoded once, outside the loop, so only receiving is timed. Every iteration feeds these same
    // bytes, sequence number included.
    SendRequest(request, 1, wire);
    CountingEvents events;
    CPacketReceiver receiver(&events);
    CodecSettings codec;
    codec.pKey = kKey;
    // Key and mode must match those SendRequest encodes with.
    codec.nCipherMode = CODEC_MODE_AES;
    receiver.SetCodec(codec);
    receiver.ExpectGreeting(0);
    for (auto _ : state)
        receiver.Feed(wire.GetData(), wire.GetSize());
    // One Feed must deliver exactly one message. A lower count means requests were dropped, and
    // the timing would then describe a shorter path.
    if (events.nMessages != int(state.iterations()))
        state.SkipWithError("a request was not received");
}

BENCHMARK(BM_Request200_Send);
BENCHMARK(BM_Request200_Receive);

// [SECTION] A request round trip over a loopback socket -----------------------------

// A connected pair of TCP sockets on 127.0.0.1, Nagle off on both ends.
struct LoopbackPair {
    int nClient = -1, nServer = -1;

    // One thread can do both ends: the kernel completes the handshake against the listen queue, so
    // connect returns before accept is called.
    LoopbackPair()
    {
        const int nListen = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so bind picks a free one. getsockname writes it back into address,
        // which connect then uses.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof address;
        bind(nListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(nListen, 1);
        getsockname(nListen, reinterpret_cast<sockaddr*>(&address), &nLength);
        nClient = socket(AF_INET, SOCK_STREAM, 0);
        connect(nClient, reinterpret_cast<sockaddr*>(&address), sizeof address);
        nServer = accept(nListen, nullptr, nullptr);
        // The accepted connection does not depend on the listening socket.
        close(nListen);
        const int nOne = 1;
        for (int n : {nClient, nServer})
            setsockopt(n, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof nOne);
    }
    ~LoopbackPair()
    {
        close(nClient);
        close(nServer);
    }
};

// send may take only part of the data: if it takes 100 of 300 bytes, p moves on by 100 and 200
// remain. MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE would end the
// process.
bool SendAll(int nSocket, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t nSent = send(nSocket, p, n, MSG_NOSIGNAL);
        if (nSent <= 0)
            return false;
        p += nSent;
        n -= size_t(nSent);
    }
    return true;
}

// Receives whatever arrives and feeds it until the events count one more
// message; false when the peer closed.
bool ReceiveMessage(int nSocket, CPacketReceiver& receiver, CountingEvents& events)
{
    // The goal is relative to the current count, so one receiver serves many calls. TCP keeps no
    // message boundaries; a recv may bring part of a message, and the loop goes on until OnMessage
    // has run.
    const int nWanted = events.nMessages + 1;
    uint8_t buffer[8192];
    while (events.nMessages < nWanted) {
        const ssize_t n = recv(nSocket, buffer, sizeof buffer, 0);
        // Ends on a closed connection, a socket error or bytes the receiver rejects.
        if (n <= 0 || !receiver.Feed(buffer, uint32_t(n)))
            return false;
    }
    return true;
}

CodecSettings AesSettings()
{
    CodecSettings codec;
    codec.pKey = kKey;
    codec.nCipherMode = CODEC_MODE_AES;
    return codec;
}

// The client's messaging path both ways: the request encoded and sent, the
// answering thread receives and decodes it and sends a 200-byte reply the
// same way, the client receives and decodes that.
void BM_RequestRoundTrip_Ours(benchmark::State& state)
{
    LoopbackPair pair;
    // The thread has its own receiver, events and buffers and shares just the socket pair, taken
    // by reference, so it must be joined before pair goes out of scope.
    std::thread answerer([&pair] {
        CountingEvents events;
        CPacketReceiver receiver(&events);
        receiver.SetCodec(AesSettings());
        receiver.ExpectGreeting(0);
        std::vector<uint8_t> body;
        const RequestRecord reply = Request200(body);
        CByteBuffer wire;
        // Each direction numbers its messages from 1 on its own. The loop ends when the client
        // shuts the connection down.
        for (uint32_t nSequence = 1; ReceiveMessage(pair.nServer, receiver, events); ++nSequence) {
            SendRequest(reply, nSequence, wire);
            if (!SendAll(pair.nServer, wire.GetData(), wire.GetSize()))
                break;
        }
    });
    CountingEvents events;
    CPacketReceiver receiver(&events);
    receiver.SetCodec(AesSettings());
    receiver.ExpectGreeting(0);
    std::vector<uint8_t> body;
    const RequestRecord request = Request200(body);
    CByteBuffer wire;
    uint32_t nSequence = 0;
    for (auto _ : state) {
        SendRequest(request, ++nSequence, wire);
        // One request is under way at a time: the next is sent only after the reply has been
        // decoded, so an iteration is one full round trip.
        if (!SendAll(pair.nClient, wire.GetData(), wire.GetSize()) ||
            !ReceiveMessage(pair.nClient, receiver, events)) {
            state.SkipWithError("the round trip failed");
            break;
        }
    }
    // Wakes the answerer, which is blocked in recv. Without the shutdown the join would wait for
    // ever, because the destructor that closes the sockets runs only later.
    shutdown(pair.nClient, SHUT_RDWR);
    answerer.join();
}

// The same number of wire bytes echoed by a thread, nothing else.
void BM_RequestRoundTrip_BareEcho(benchmark::State& state)
{
    std::vector<uint8_t> body;
    CByteBuffer wire;
    // Built once before timing, so the loop carries the same byte count as a real request but no
    // encoding or decoding.
    SendRequest(Request200(body), 1, wire);
    const size_t nBytes = wire.GetSize();
    LoopbackPair pair;
    std::thread echo([&pair] {
        uint8_t buffer[8192];
        // Sends back each piece as it arrives, without waiting for the whole request.
        for (ssize_t n; (n = recv(pair.nServer, buffer, sizeof buffer, 0)) > 0;)
            if (!SendAll(pair.nServer, buffer, size_t(n)))
                break;
    });
    std::vector<uint8_t> back(nBytes);
    for (auto _ : state) {
        if (!SendAll(pair.nClient, wire.GetData(), nBytes)) {
            state.SkipWithError("the echo failed");
            break;
        }
        // The echo may come back in pieces. Asking only for the missing bytes keeps each iteration
        // to its own echo.
        for (size_t nGot = 0; nGot < nBytes;) {
            const ssize_t n = recv(pair.nClient, back.data() + nGot, nBytes - nGot, 0);
            if (n <= 0) {
                state.SkipWithError("the echo failed");
                break;
            }
            nGot += size_t(n);
        }
    }
    shutdown(pair.nClient, SHUT_RDWR);
    echo.join();
}

// Wall time is needed because the benchmark thread spends much of a trip blocked in recv, which
// its CPU time would leave out, along with the other thread's work.
BENCHMARK(BM_RequestRoundTrip_Ours)->UseRealTime();
BENCHMARK(BM_RequestRoundTrip_BareEcho)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

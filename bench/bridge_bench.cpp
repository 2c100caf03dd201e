// Costs of the message bridge and of the stored configuration's compression: one "myLog"
// message through the desktop host (the game's encoding, the hand-over through the JNI helper,
// the host's parse), one incoming answer dispatched to its selector, and compress then
// deCompress of a 64 KiB document beside the raw zlib calls on the same bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "BenchMain.h"
#include "bridge/NDKHelper.h"
#include "bridge/TukUtils.h"
#include "bridge/Tuklog.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "host/DesktopHost.h"

namespace {

// A document shaped like the remote configuration: a catalogue of promoted games.
std::string configurationDocument(size_t size) {
    std::string out = "{\"customjson\":{\"isRewardReview\":true,\"numberShowInters\":3},\"otherapp\":[";
    for (int i = 0; out.size() < size; ++i) {
        out += "{\"appid\":\"" + std::to_string(100000 + i * 7919 % 90000) + "\",\"name\":\"Game " +
               std::to_string(i) + "\",\"package\":\"com.example.game" + std::to_string(i) +
               "\",\"icon\":\"http://example.invalid/upload/" + std::to_string(i * 31 % 977) + ".png\"},";
    }
    out.resize(size);
    return out;
}

void BM_OutgoingLogThroughHost(benchmark::State& state) {
    host::DesktopHost host({}, &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
    host.install();
    Tuklog::setEnabled(false);  // the host then parses "myLog" but prints nothing
    int n = 0;
    for (auto _ : state) Tuklog::d("frame %d: spinner at %.2f degrees", ++n, 123.45);
    gx::JniHelper::setHost(nullptr);
}
BENCHMARK(BM_OutgoingLogThroughHost);

void BM_IncomingAnswerToSelector(benchmark::State& state) {
    NDKHelper::reset();
    int calls = 0;
    NDKHelper::addSelector("TukAdsManager", "showRewardAdComplete",
                           [&](gx::Node*, const gx::Value& v) { calls += v.asValueMap().size() == 2; }, nullptr);
    gx::JniHostString answer(
        R"({"calling_method_name":"showRewardAdComplete","calling_method_params":{"isComplete":true,"rewardValue":1}})");
    gx::LogCapture capture;  // the entry's log lines, kept off the terminal
    for (auto _ : state) {
        Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, answer.get());
        capture.clear();
    }
    if (calls != static_cast<int>(state.iterations())) state.SkipWithError("the selector did not run every time");
    NDKHelper::reset();
}
BENCHMARK(BM_IncomingAnswerToSelector);

void BM_CompressThenDeCompress64KiB(benchmark::State& state) {
    const std::string document = configurationDocument(64 * 1024);
    auto* utils = TukUtils::getInstance();
    for (auto _ : state) {
        std::string restored = utils->deCompress(utils->compress(document));
        if (restored.size() != document.size()) state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(restored);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_CompressThenDeCompress64KiB);

// The same bytes through zlib alone (level 9 and back), no base64 and no staging.
void BM_RawZlib64KiB(benchmark::State& state) {
    const std::string document = configurationDocument(64 * 1024);
    std::string packed(compressBound(document.size()), '\0');
    std::string restored(document.size(), '\0');
    for (auto _ : state) {
        uLongf packedSize = packed.size();
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(document.data()), document.size(), 9);
        uLongf restoredSize = restored.size();
        uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredSize,
                   reinterpret_cast<const Bytef*>(packed.data()), packedSize);
        if (restoredSize != document.size()) state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(restored.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_RawZlib64KiB);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }

// The remote configuration document: arbitrary text as the server's answer, applied by TukGame
// (which hands it on to the ad manager and the cross-promotion catalogue and stores a copy).
// Downloads the catalogue asks for go to a proxy that refuses them and are cancelled after each
// input, so that nothing leaves the machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StoredSettings.h"
#include "services/TukGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::keepDownloadsLocal();
    gxfuzz::useWorkDirForFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    TukGame::getInstance()->handleData(gxfuzz::textOf(data, size));
    gx::HttpClient::getInstance().shutdown();
    return 0;
}

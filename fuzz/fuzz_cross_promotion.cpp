// The cross-promotion catalogue: arbitrary text as the document handed to TukReruRoveru, then
// the views built from whatever catalogue it gave. Downloads go nowhere (see FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/platform/HttpClient.h"
#include "services/TukReruRoveru.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::keepDownloadsLocal();
    gxfuzz::useGameResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    TukReruRoveru* catalogue = TukReruRoveru::getInstance();
    catalogue->handleAppData(gxfuzz::textOf(data, size).c_str());
    gx::HttpClient::getInstance().shutdown();
    for (int i = 0; i < catalogue->getTotalAppLink(); ++i) catalogue->getAppLinkUrl(catalogue->getAppDataAt(i));
    catalogue->getRandomAppIndex();
    catalogue->getRandomAppIndexInter();
    catalogue->getMoreGameListViewIcon();
    catalogue->getMoreGamePageViewReward();
    return 0;
}

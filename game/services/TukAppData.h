// TukAppData: one promoted game of the cross-promotion catalogue, as read from the remote
// configuration's "otherapp" array. Fields that got no string from the document stay empty.
#pragma once

#include <string>

struct TukAppData {
    std::string name;             // "name"
    std::string packageName;      // "packege"
    std::string moreIconUrl;      // "moreicon": the square icon the views show
    std::string moreIcon2Url;     // "moreicon_2": downloaded, shown by no view
    std::string interstitialUrl;  // "interstitial" in landscape, "interstitial_2" in portrait
};

// TukNativeAdData: one native ad delivered by the Java part: its texts and the files of its
// icon and main picture on the device.
#pragma once

#include <string>

#include "engine/base/Property.h"

class TukNativeAdData {
public:
    virtual ~TukNativeAdData() = default;

    GX_PROPERTY_REF(std::string, headline, Headline)
    GX_PROPERTY_REF(std::string, body, Body)
    GX_PROPERTY_REF(std::string, callToAction, CallToAction)
    GX_PROPERTY_REF(std::string, iconPath, IconPath)
    GX_PROPERTY_REF(std::string, imagePath, ImagePath)
};

// BlendFunc: how a drawn colour is combined with the colour already on the target, as a pair
// of factors (result = src * srcFactor + dst * dstFactor). Depends on nothing; the renderer maps
// the factors onto its back end.
#pragma once

namespace gx {

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src;
    BlendFactor dst;

    constexpr bool operator==(const BlendFunc&) const = default;

    // Draws over the target unblended.
    static const BlendFunc DISABLE;
    // For colours already multiplied by their alpha (the usual texture form).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // For straight (not premultiplied) alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Adds the source, weighted by its alpha, to the target: glows and sparks.
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha,
                                                              BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

}  // namespace gx

#!/usr/bin/python3
"""The catch burst: particle/dropOfIce.plist, a gravity emitter that throws a short fountain of
soft drops in every direction and lets them fall, and particle/dropOfIce10.png, the drop: a
white glow with a bright core, so that a tint shows the ball's colour. The plist's own colours
(warm gold with some variance) are what the special ball's burst shows, because only ordinary
catches tint the system.

Usage: make_particles.py SVG_DIR RESOURCES_DIR"""

import os
import sys

from artlib import Svg, circle, render

EMITTER = [
    ("configName", "string", "dropOfIce"),
    ("emitterType", "real", 0),
    ("maxParticles", "real", 60),
    ("duration", "real", 0.25),
    ("emissionRate", "real", 240),
    ("particleLifespan", "real", 0.7),
    ("particleLifespanVariance", "real", 0.3),
    ("angle", "real", 90),
    ("angleVariance", "real", 180),
    ("speed", "real", 360),
    ("speedVariance", "real", 140),
    ("gravityx", "real", 0),
    ("gravityy", "real", -900),
    ("radialAcceleration", "real", 0),
    ("radialAccelVariance", "real", 0),
    ("tangentialAcceleration", "real", 0),
    ("tangentialAccelVariance", "real", 0),
    ("startParticleSize", "real", 52),
    ("startParticleSizeVariance", "real", 18),
    ("finishParticleSize", "real", 12),
    ("FinishParticleSizeVariance", "real", 4),
    ("rotationStart", "real", 0),
    ("rotationStartVariance", "real", 180),
    ("rotationEnd", "real", 0),
    ("rotationEndVariance", "real", 180),
    ("startColorRed", "real", 1.0),
    ("startColorGreen", "real", 0.78),
    ("startColorBlue", "real", 0.3),
    ("startColorAlpha", "real", 1.0),
    ("startColorVarianceRed", "real", 0.08),
    ("startColorVarianceGreen", "real", 0.08),
    ("startColorVarianceBlue", "real", 0.08),
    ("startColorVarianceAlpha", "real", 0.0),
    ("finishColorRed", "real", 1.0),
    ("finishColorGreen", "real", 0.45),
    ("finishColorBlue", "real", 0.5),
    ("finishColorAlpha", "real", 0.0),
    ("finishColorVarianceRed", "real", 0.0),
    ("finishColorVarianceGreen", "real", 0.0),
    ("finishColorVarianceBlue", "real", 0.0),
    ("finishColorVarianceAlpha", "real", 0.0),
    ("sourcePositionx", "real", 0),
    ("sourcePositiony", "real", 0),
    ("sourcePositionVariancex", "real", 10),
    ("sourcePositionVariancey", "real", 10),
    ("blendFuncSource", "integer", 770),       # source alpha
    ("blendFuncDestination", "integer", 1),    # one: additive glow
    ("textureFileName", "string", "dropOfIce10.png"),
]


def drop_svg():
    svg = Svg(64, 64)
    glow = svg.radial([(0, "#ffffff", 1.0), (0.3, "#ffffff", 0.95), (0.55, "#ffffff", 0.5), (1, "#ffffff", 0)])
    svg.add(circle(32, 32, 32, 'fill="%s"' % glow))
    svg.add(circle(27, 26, 6, 'fill="#ffffff" opacity="0.9"'))
    return svg


def plist_text(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for key, kind, value in entries:
        out.append("    <key>%s</key>" % key)
        out.append("    <%s>%s</%s>" % (kind, value, kind))
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def main(svg_dir, resources):
    folder = os.path.join(resources, "particle")
    os.makedirs(folder, exist_ok=True)
    render(drop_svg(), os.path.join(svg_dir, "particle", "dropOfIce10.svg"), os.path.join(folder, "dropOfIce10.png"))
    with open(os.path.join(folder, "dropOfIce.plist"), "w") as f:
        f.write(plist_text(EMITTER))
    print("particles: particle/dropOfIce.plist")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])

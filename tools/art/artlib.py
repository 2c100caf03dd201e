"""Small SVG toolkit for the game's pictures: colours, an SVG document with reusable gradients
and filters, the shapes the look is built from (pressable buttons, cards, icons, text with an
outline) and rendering through rsvg-convert."""

import math
import os
import subprocess

FONT = "DejaVu Sans"


# --- colours -------------------------------------------------------------------------------

def rgb(hexcolor):
    h = hexcolor.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % (max(0, min(255, round(r))), max(0, min(255, round(g))), max(0, min(255, round(b))))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ra, rb = rgb(a), rgb(b)
    return hexc(*(ra[i] + (rb[i] - ra[i]) * t for i in range(3)))


def lighter(c, t):
    return mix(c, "#ffffff", t)


def darker(c, t):
    return mix(c, "#000000", t)


# --- document ------------------------------------------------------------------------------

class Svg:
    def __init__(self, width, height):
        self.width = int(math.ceil(width))
        self.height = int(math.ceil(height))
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def add(self, element):
        self.body.append(element)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self.uid("lg")
        u = ' gradientUnits="%s"' % units if units else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, x1, y1, x2, y2, u, _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("rg")
        f = ""
        if fx is not None:
            f = ' fx="%s" fy="%s"' % (fx, fy)
        u = ' gradientUnits="%s"' % units if units else ""
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, cx, cy, r, f, u, _stops(stops)))
        return "url(#%s)" % gid

    def blur(self, std):
        fid = self.uid("bl")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, std))
        return "url(#%s)" % fid

    def clip(self, inner):
        cid = self.uid("cp")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>%s</defs>\n%s\n</svg>\n'
                % (self.width, self.height, self.width, self.height, "\n".join(self.defs), "\n".join(self.body)))


def _stops(stops):
    out = []
    for s in stops:
        op = ' stop-opacity="%s"' % s[2] if len(s) > 2 else ""
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (s[0], s[1], op))
    return "".join(out)


def render(svg, svg_path, png_path):
    """Writes the SVG source and renders it to a PNG of the document's size."""
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    with open(svg_path, "w") as f:
        f.write(svg.text())
    subprocess.run(["rsvg-convert", "-w", str(svg.width), "-h", str(svg.height), svg_path, "-o", png_path],
                   check=True)


# --- shapes --------------------------------------------------------------------------------

def rrect(x, y, w, h, r, attrs):
    r = min(r, w / 2, h / 2)
    return '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" ry="%.2f" %s/>' % (x, y, w, h, r, r, attrs)


def circle(cx, cy, r, attrs):
    return '<circle cx="%.2f" cy="%.2f" r="%.2f" %s/>' % (cx, cy, r, attrs)


def label(x, y, size, content, fill="#ffffff", outline=None, width=None, anchor="middle", spacing=0, weight="bold"):
    """Text whose vertical centre is at y, with a dark outline drawn under the fill."""
    outline = outline or "#1a1036"
    width = width if width is not None else max(2.0, size * 0.14)
    ls = ' letter-spacing="%s"' % spacing if spacing else ""
    stroke = ('stroke="%s" stroke-width="%.2f" stroke-linejoin="round" paint-order="stroke"' % (outline, width)
              if width > 0 else "")
    return ('<text x="%.2f" y="%.2f" text-anchor="%s" font-family="%s" font-weight="%s" font-size="%.2f"%s '
            'fill="%s" %s>%s</text>' % (x, y + size * 0.36, anchor, FONT, weight, size, ls, fill, stroke, content))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def pressable(svg, x, y, w, h, color, r=None, rim=8):
    """A rounded, shaded button face at (x, y) of size w x h: soft shadow, darker rim below,
    lighter top half with a gloss, thin light border. Returns the face's vertical centre."""
    r = h / 2 if r is None else r
    svg.add(rrect(x, y + rim + 3, w, h, r, 'fill="#000000" opacity="0.45" filter="%s"' % svg.blur(4)))
    svg.add(rrect(x, y + rim, w, h, r, 'fill="%s"' % darker(color, 0.45)))
    face = svg.linear([(0, lighter(color, 0.38)), (0.5, lighter(color, 0.1)), (0.52, color), (1, darker(color, 0.12))])
    svg.add(rrect(x, y, w, h, r, 'fill="%s"' % face))
    gloss = svg.linear([(0, "#ffffff", 0.55), (1, "#ffffff", 0.05)])
    svg.add(rrect(x + h * 0.12, y + h * 0.07, w - h * 0.24, h * 0.42, max(0, r - h * 0.12), 'fill="%s"' % gloss))
    svg.add(rrect(x + 1.5, y + 1.5, w - 3, h - 3, max(0, r - 1.5),
                  'fill="none" stroke="%s" stroke-width="3" opacity="0.7"' % lighter(color, 0.6)))
    return y + h / 2


def card(svg, x, y, w, h, r=34, fill_top="#2f2670", fill_bottom="#1a1540", edge="#6a58d6"):
    """A dialog card: soft drop shadow, vertical gradient, glowing border and a top highlight."""
    svg.add(rrect(x, y + 10, w, h, r, 'fill="#05040f" opacity="0.6" filter="%s"' % svg.blur(10)))
    svg.add(rrect(x, y, w, h, r, 'fill="%s"' % svg.linear([(0, fill_top), (1, fill_bottom)])))
    svg.add(rrect(x + 2, y + 2, w - 4, h - 4, r - 2,
                  'fill="none" stroke="%s" stroke-width="4"' % svg.linear([(0, lighter(edge, 0.3)), (1, darker(edge, 0.3))])))
    svg.add(rrect(x + 10, y + 8, w - 20, 3, 1.5, 'fill="#ffffff" opacity="0.18"'))


# --- icons (drawn in a 100 x 100 box, then placed) ------------------------------------------

def icon(name, cx, cy, size, fill="#ffffff", shadow="#1a1036"):
    """The icon `name` centred at (cx, cy), `size` units across, with a dark drop under it."""
    inner = ICONS[name](fill)
    s = size / 100.0
    under = ICONS[name](shadow)
    return ('<g transform="translate(%.2f %.2f) scale(%.4f) translate(-50 -50)" opacity="0.55">%s</g>'
            '<g transform="translate(%.2f %.2f) scale(%.4f) translate(-50 -50)">%s</g>'
            % (cx, cy + size * 0.05, s, under, cx, cy, s, inner))


def _speaker(f):
    return '<path d="M14 38 H32 L54 20 V80 L32 62 H14 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (f, f)


def _sound(f):
    return _speaker(f) + ('<path d="M66 36 Q76 50 66 64 M76 26 Q92 50 76 74" fill="none" stroke="%s" '
                          'stroke-width="8" stroke-linecap="round"/>' % f)


def _sound_off(f):
    return _speaker(f) + ('<path d="M66 38 L88 62 M88 38 L66 62" fill="none" stroke="%s" stroke-width="9" '
                          'stroke-linecap="round"/>' % f)


def _star(f):
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (
        star_points(50, 53, 42, 18), f, f)


def _trophy(f):
    return ('<path d="M28 16 H72 V40 Q72 64 50 66 Q28 64 28 40 Z" fill="%s"/>'
            '<path d="M28 24 H16 Q14 46 32 50 M72 24 H84 Q86 46 68 50" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
            '<rect x="44" y="64" width="12" height="12" fill="%s"/>'
            '<rect x="30" y="74" width="40" height="12" rx="4" fill="%s"/>' % (f, f, f, f))


def _bag(f):
    return ('<path d="M22 38 H78 L74 86 H26 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M37 44 V30 Q37 16 50 16 Q63 16 63 30 V44" fill="none" stroke="%s" stroke-width="8" '
            'stroke-linecap="round"/>' % (f, f, f))


def _pause(f):
    return ('<rect x="26" y="20" width="18" height="60" rx="6" fill="%s"/>'
            '<rect x="56" y="20" width="18" height="60" rx="6" fill="%s"/>' % (f, f))


def _play(f):
    return '<path d="M32 18 L80 50 L32 82 Z" fill="%s" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % (f, f)


def _home(f):
    return ('<path d="M50 14 L88 48 H76 V84 H58 V62 H42 V84 H24 V48 H12 Z" fill="%s" stroke="%s" '
            'stroke-width="4" stroke-linejoin="round"/>' % (f, f))


def _replay(f):
    return ('<path d="M76 50 A26 26 0 1 1 64 28" fill="none" stroke="%s" stroke-width="11" stroke-linecap="round"/>'
            '<path d="M56 12 L80 26 L58 42 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            % (f, f, f))


def _close(f):
    return '<path d="M26 26 L74 74 M74 26 L26 74" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % f


def _back(f):
    return ('<path d="M52 20 L22 50 L52 80" fill="none" stroke="%s" stroke-width="13" stroke-linecap="round" '
            'stroke-linejoin="round"/><path d="M26 50 H80" stroke="%s" stroke-width="13" stroke-linecap="round"/>'
            % (f, f))


def _video(f):
    return ('<rect x="10" y="26" width="58" height="48" rx="10" fill="%s"/>'
            '<path d="M70 44 L90 30 V70 L70 56 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            % (f, f, f))


def _lock(f):
    return ('<path d="M32 46 V34 Q32 14 50 14 Q68 14 68 34 V46" fill="none" stroke="%s" stroke-width="10"/>'
            '<rect x="22" y="44" width="56" height="44" rx="9" fill="%s"/>'
            '<circle cx="50" cy="62" r="7" fill="#1a1036" opacity="0.7"/>'
            '<rect x="47" y="62" width="6" height="14" rx="3" fill="#1a1036" opacity="0.7"/>' % (f, f))


def _clock(f):
    return ('<circle cx="50" cy="52" r="36" fill="none" stroke="%s" stroke-width="9"/>'
            '<path d="M50 30 V52 L64 62" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" '
            'stroke-linejoin="round"/><rect x="40" y="6" width="20" height="9" rx="3" fill="%s"/>' % (f, f, f))


def _check(f):
    return ('<path d="M20 52 L42 74 L82 28" fill="none" stroke="%s" stroke-width="15" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % f)


def _gift(f):
    return ('<rect x="16" y="40" width="68" height="20" rx="4" fill="%s"/>'
            '<rect x="22" y="58" width="56" height="30" rx="4" fill="%s"/>'
            '<path d="M50 40 Q30 16 26 30 Q24 40 50 40 Q70 40 74 30 Q70 16 50 40" fill="none" stroke="%s" '
            'stroke-width="7" stroke-linejoin="round"/>' % (f, f, f))


def _download(f):
    return ('<path d="M50 12 V58" stroke="%s" stroke-width="13" stroke-linecap="round"/>'
            '<path d="M28 40 L50 62 L72 40" fill="none" stroke="%s" stroke-width="13" stroke-linecap="round" '
            'stroke-linejoin="round"/><path d="M16 70 V84 H84 V70" fill="none" stroke="%s" stroke-width="10" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (f, f, f))


def _plus(f):
    return '<path d="M50 18 V82 M18 50 H82" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % f


ICONS = {
    "sound": _sound, "sound_off": _sound_off, "star": _star, "trophy": _trophy, "bag": _bag,
    "pause": _pause, "play": _play, "home": _home, "replay": _replay, "close": _close, "back": _back,
    "video": _video, "lock": _lock, "clock": _clock, "check": _check, "gift": _gift,
    "download": _download, "plus": _plus,
}

"""Spinner toys drawn as SVG: a body of 3 to 6 arms in one of three styles (classic lobes, swept
blades, an outer ring), a centre bearing with its balls, and weighted arm ends each holding a
coloured cap. The colour-match layout shows the body with empty sockets and lays tintable caps
over them, so the same pictures serve every palette; the free-spin picture and the store icon
have their caps painted in."""

import math

import design
from artlib import Svg, circle, darker, lighter, mix

HOUSING = 46.0     # radius of the weighted end around a cap
CANVAS_HALF = 176  # half the picture size at scale 1


def _pt(a_deg, r):
    a = math.radians(a_deg)
    return (r * math.cos(a), -r * math.sin(a))  # SVG y grows downwards


def _body_shapes(n, style):
    """Shapes (centred at 0,0) whose union is the body: ("circle", x, y, r), ("bar", x1, y1, x2, y2,
    width), ("ring", r, width) or ("path", d)."""
    reach = design.ARM_REACH
    out = []
    angles = design.arm_angles(n)
    if style == "ring":
        out.append(("ring", reach, 24.0))
        for a in angles:
            out.append(("bar", 0.0, 0.0) + _pt(a, reach) + (28.0,))
    elif style == "blade":
        for a in angles:
            # A blade that widens towards its weighted end and sweeps against the turn.
            hub_l, hub_r = _pt(a + 28, design.HUB_RADIUS * 0.8), _pt(a - 28, design.HUB_RADIUS * 0.8)
            end_l, end_r = _pt(a + 17, reach + 10), _pt(a - 19, reach + 6)
            ctrl_l, ctrl_r = _pt(a + 30, reach * 0.62), _pt(a - 8, reach * 0.55)
            out.append(("path", "M%.2f %.2f Q%.2f %.2f %.2f %.2f L%.2f %.2f Q%.2f %.2f %.2f %.2f Z"
                        % (hub_l + ctrl_l + end_l + end_r + ctrl_r + hub_r)))
    else:  # classic: weighted lobes joined to the hub by thick bars
        for a in angles:
            out.append(("bar", 0.0, 0.0) + _pt(a, reach) + (58.0,))
    for a in angles:
        out.append(("circle",) + _pt(a, reach) + (HOUSING,))
    out.append(("circle", 0.0, 0.0, design.HUB_RADIUS + 8))
    return out


def _paint(shapes, paint, grow=0.0):
    """The union of the shapes in one paint, each grown outwards by `grow` (an outline)."""
    parts = []
    for s in shapes:
        if s[0] == "circle":
            parts.append(circle(s[1], s[2], s[3] + grow, 'fill="%s"' % paint))
        elif s[0] == "bar":
            parts.append('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%.2f" '
                         'stroke-linecap="round"/>' % (s[1], s[2], s[3], s[4], paint, s[5] + 2 * grow))
        elif s[0] == "ring":
            parts.append(circle(0, 0, s[1], 'fill="none" stroke="%s" stroke-width="%.2f"' % (paint, s[2] + 2 * grow)))
        else:
            stroke = ' stroke="%s" stroke-width="%.2f" stroke-linejoin="round"' % (paint, 2 * grow) if grow else ""
            parts.append('<path d="%s" fill="%s"%s/>' % (s[1], paint, stroke))
    return "".join(parts)


def _outline(shapes, colour, width):
    return _paint(shapes, colour, width)


def cap_paint(svg, colour):
    """Radial shading of a cap: a light spot up-left, the colour, a darker rim."""
    return svg.radial([(0, lighter(colour, 0.55)), (0.45, colour), (0.9, darker(colour, 0.18)),
                       (1, darker(colour, 0.35))], cx=0.5, cy=0.5, r=0.5, fx=0.36, fy=0.32)


def draw_cap(svg, x, y, colour, radius=design.CAP_RADIUS, shine=True):
    svg.add(circle(x, y, radius, 'fill="%s"' % cap_paint(svg, colour)))
    svg.add(circle(x, y, radius - 5, 'fill="none" stroke="%s" stroke-width="2" opacity="0.45"' % lighter(colour, 0.7)))
    if shine:
        svg.add(shine_shape(x, y, radius))


def shine_shape(x, y, radius):
    return ('<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="#ffffff" opacity="0.55" '
            'transform="rotate(-35 %.2f %.2f)"/>' % (x - radius * 0.3, y - radius * 0.38, radius * 0.42,
                                                    radius * 0.22, x - radius * 0.3, y - radius * 0.38))


def spinner_svg(entry, scale=1.0, caps=True):
    """The spinner of a catalogue entry (an item of design.SPINNERS) at `scale`; with caps=False the arm ends
    are empty sockets for the layout's tinted caps."""
    name, n, style, body, palette, _price = entry
    light, base, dark, trim = design.BODIES[body]
    size = 2 * CANVAS_HALF * scale
    svg = Svg(size, size)
    shapes = _body_shapes(n, style)
    parts = []
    # Soft shadow, then the body's thickness (offset down-right), dark outline, shaded face.
    parts.append('<g transform="translate(5 9)" opacity="0.5" filter="%s">%s</g>'
                 % (svg.blur(6), _paint(shapes, "#05040f")))
    parts.append('<g transform="translate(0 5)">%s</g>' % _outline(shapes, darker(dark, 0.4), 3.5))
    parts.append('<g transform="translate(0 5)">%s</g>' % _paint(shapes, dark))
    parts.append(_outline(shapes, darker(dark, 0.5), 3.5))
    face = svg.radial([(0, light), (0.55, base), (1, mix(base, dark, 0.6))],
                      cx=0, cy=0, r=design.ARM_REACH + HOUSING, fx=-40, fy=-50, units="userSpaceOnUse")
    parts.append(_paint(shapes, face))
    # A bright trim line along each arm and round each weighted end.
    for a in design.arm_angles(n):
        x, y = _pt(a, design.ARM_REACH)
        parts.append('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="4" '
                     'stroke-linecap="round" opacity="0.35"/>'
                     % (_pt(a, design.HUB_RADIUS + 6) + _pt(a, design.ARM_REACH - HOUSING + 4) + (trim,)))
        parts.append(circle(x, y, HOUSING - 4, 'fill="none" stroke="%s" stroke-width="2.5" opacity="0.45"' % trim))
    svg.add('<g transform="translate(%.2f %.2f) scale(%.4f)">%s' % (size / 2, size / 2, scale, "".join(parts)))
    # Arm ends: a socket, and the painted cap when asked.
    for i, a in enumerate(design.arm_angles(n)):
        x, y = _pt(a, design.ARM_REACH)
        sock = svg.radial([(0, darker(dark, 0.6)), (0.8, darker(dark, 0.4)), (1, darker(dark, 0.1))])
        svg.add(circle(x, y, design.CAP_RADIUS + 3, 'fill="%s"' % sock))
        if caps:
            draw_cap(svg, x, y, design.ACCENTS[palette[i]])
    _bearing(svg, light, base, dark, trim)
    svg.add("</g>")
    return svg


def _bearing(svg, light, base, dark, trim):
    """The centre bearing: steel outer race, a ring of balls, inner race and a coloured cap."""
    r = design.HUB_RADIUS
    steel = svg.radial([(0, "#ffffff"), (0.5, "#c9cde0"), (1, "#6d7290")], fx=0.35, fy=0.3)
    svg.add(circle(0, 0, r, 'fill="%s" stroke="%s" stroke-width="3"' % (steel, darker(dark, 0.5))))
    svg.add(circle(0, 0, r - 9, 'fill="#2b2e44"'))
    ball = svg.radial([(0, "#ffffff"), (0.4, "#d8dcec"), (1, "#5d6280")], fx=0.35, fy=0.3)
    for i in range(9):
        a = math.radians(i * 40 + 10)
        svg.add(circle((r - 17) * math.cos(a), (r - 17) * math.sin(a), 6.2, 'fill="%s"' % ball))
    centre = svg.radial([(0, lighter(trim, 0.3)), (0.6, mix(trim, base, 0.4)), (1, dark)], fx=0.35, fy=0.3)
    svg.add(circle(0, 0, r - 25, 'fill="%s" stroke="%s" stroke-width="2.5"' % (centre, darker(dark, 0.3))))
    svg.add(circle(0, 0, r - 33, 'fill="none" stroke="#ffffff" stroke-width="2" opacity="0.35"'))
    svg.add(shine_shape(0, 0, r - 25))


def cap_svg():
    """The tintable cap: white with grey shading so that a tint keeps its relief."""
    r = design.CAP_RADIUS
    svg = Svg(2 * r + 4, 2 * r + 4)
    c = r + 2
    paint = svg.radial([(0, "#ffffff"), (0.5, "#f4f4f8"), (0.88, "#c8c8d4"), (1, "#9a9aac")], fx=0.36, fy=0.32)
    svg.add(circle(c, c, r, 'fill="%s"' % paint))
    svg.add(circle(c, c, r - 5, 'fill="none" stroke="#ffffff" stroke-width="2.5" opacity="0.9"'))
    svg.add(circle(c, c, r - 12, 'fill="none" stroke="#b8b8c8" stroke-width="1.5" opacity="0.7"'))
    return svg


def cap_shine_svg():
    r = design.CAP_RADIUS
    svg = Svg(2 * r + 4, 2 * r + 4)
    svg.add(shine_shape(r + 2, r + 2, r))
    return svg


def glow_svg(radius=190):
    """A soft halo laid under a spinner."""
    svg = Svg(2 * radius, 2 * radius)
    g = svg.radial([(0, "#9b6bff", 0.55), (0.45, "#6a4bd6", 0.28), (1, "#2a1f5c", 0)])
    svg.add(circle(radius, radius, radius, 'fill="%s"' % g))
    return svg

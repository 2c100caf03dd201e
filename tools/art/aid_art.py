"""The colour aid's symbols: one shape per palette index, laid on a spinner's arm and on the ball
of that colour, and a star for the white special ball. White with the dark ink outline and drop
of the game's icons, so that they read on every cap colour.

The arms turn with the spinner, so no two shapes may look alike once turned: there is a square
but no diamond, a plus but no cross."""

import design
from artlib import Svg, star_points

SIZE = 48         # the picture, in pixels (design units on a cap at scale 1)
_STROKE = 7       # the outline, in the 100-unit box of the shapes


def _circle(fill, stroke):
    return '<circle cx="50" cy="50" r="30" %s/>' % _paint(fill, stroke)


def _triangle(fill, stroke):
    return '<polygon points="50,14 86,78 14,78" %s/>' % _paint(fill, stroke)


def _square(fill, stroke):
    return '<rect x="22" y="22" width="56" height="56" rx="6" %s/>' % _paint(fill, stroke)


def _plus(fill, stroke):
    return ('<path d="M40 14 H60 V40 H86 V60 H60 V86 H40 V60 H14 V40 H40 Z" %s/>' % _paint(fill, stroke))


def _heart(fill, stroke):
    return ('<path d="M50 84 L20 54 Q8 40 18 26 Q32 12 50 30 Q68 12 82 26 Q92 40 80 54 Z" %s/>'
            % _paint(fill, stroke))


def _ring(fill, stroke):
    return ('<path d="M50 16 A34 34 0 1 1 49.99 16 Z M50 34 A16 16 0 1 0 50.01 34 Z" fill-rule="evenodd" %s/>'
            % _paint(fill, stroke))


def _crescent(fill, stroke):
    return ('<path d="M62 16 A34 34 0 1 0 84 62 A26 26 0 1 1 62 16 Z" %s/>' % _paint(fill, stroke))


def _hourglass(fill, stroke):
    return '<polygon points="20,16 80,16 56,50 80,84 20,84 44,50" %s/>' % _paint(fill, stroke)


def _frame(fill, stroke):
    return ('<path d="M18 18 H82 V82 H18 Z M36 36 V64 H64 V36 Z" fill-rule="evenodd" %s/>'
            % _paint(fill, stroke))


def _star(fill, stroke):
    return '<polygon points="%s" %s/>' % (star_points(50, 53, 40, 17), _paint(fill, stroke))


def _paint(fill, stroke):
    return 'fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round"' % (fill, stroke, _STROKE)


# Palette index (from 1) -> shape; the catalogue's palettes hold at most nine colours.
SHAPES = [_circle, _triangle, _square, _plus, _heart, _ring, _crescent, _hourglass, _frame]


def symbol(shape):
    """The shape centred in the picture: a soft dark drop, then white over the ink outline."""
    svg = Svg(SIZE, SIZE)
    s = SIZE / 100.0
    place = 'transform="translate(%.2f %.2f) scale(%.4f)"'
    svg.add('<g %s opacity="0.45">%s</g>' % (place % (0, SIZE * 0.04, s), shape(design.INK, design.INK)))
    svg.add('<g %s>%s</g>' % (place % (0, 0, s), shape("#ffffff", design.INK)))
    return svg


def frames():
    """(frame name, builder) of every symbol; the names are the ones the game asks for."""
    out = [("aid_%d.png" % (i + 1), lambda shape=shape: symbol(shape)) for i, shape in enumerate(SHAPES)]
    out.append(("aid_star.png", lambda: symbol(_star)))
    return out

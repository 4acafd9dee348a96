"""Anti-aliased shapes from point predicates, shared by the package-image tools here."""
import math

SS = 4  # samples per pixel side


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(size, inside):
    """Alpha in 0..1 per pixel of a size x size square from a point predicate."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                        hits += 1
            row.append(hits / (SS * SS))
        rows.append(row)
    return rows


def layered(size, layers):
    """Composites (colour, predicate) layers, later over earlier, into straight-alpha rows."""
    out = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]  # premultiplied floats
    for colour, inside in layers:
        alpha = coverage(size, inside)
        r, g, b = (c / 255 for c in colour)
        for y in range(size):
            for x in range(size):
                a = alpha[y][x]
                if a == 0:
                    continue
                pr, pg, pb, pa = out[y][x]
                out[y][x] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), a + pa * (1 - a))
    rows = []
    for row in out:
        pixels = []
        for pr, pg, pb, pa in row:
            if pa <= 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((round(255 * pr / pa), round(255 * pg / pa), round(255 * pb / pa), round(255 * pa)))
        rows.append(pixels)
    return rows


# Point predicates the drawings are made of (coordinates in pixels of the square).

def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ellipse(cx, cy, rx, ry, turn=0.0):
    c, s = math.cos(turn), math.sin(turn)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1
    return inside


def ring(cx, cy, outer, inner):
    return lambda x, y: inner <= math.hypot(x - cx, y - cy) <= outer


def strokes(segments, width):
    """Round-capped strokes along (x0, y0, x1, y1) segments."""
    return lambda x, y: any(segment_distance(x, y, *s) <= width / 2 for s in segments)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= radius
    return inside


def polygon(corners):
    """The even-odd inside of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(corners)
        for i in range(n):
            (ax, ay), (bx, by) = corners[i], corners[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def star(cx, cy, outer, inner, points=5, turn=0.0):
    """A star with `points` tips, the first straight up (turned by `turn` radians)."""
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + math.pi * i / points - math.pi / 2
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(corners)


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)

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

// The symbol drawings. Coordinates are in the 24 × 24 box (y down); most symbols keep a margin of
// about 2 so that round caps stay inside. Marks cut out of filled symbols are closed outlines of
// thick round-capped lines, combined with the body by the even-odd rule.
#include <Platform/UI/Graphics/SystemSymbol.h>

#include <Platform/UI/Graphics/Canvas.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace platform::ui {
namespace {

// Builds a table from symbol names to lists of shapes on first use, then answers lookups and draws
// from it. The helpers make outlines in box coordinates, and buildTable joins them into shapes
// that are either filled or stroked. Shapes of one symbol are painted in list order, so later ones
// cover earlier ones. drawSystemSymbol fits the box into a rectangle and applies the font weight
// to strokes alone.
constexpr double kSymbolPi = std::numbers::pi;
constexpr double kLine = 2;  // regular stroke width

// Each call starts a subpath of its own, so joined polylines have no line running between them.
Path polyline(std::initializer_list<Point> points, bool closed = false) {
  Path p;
  bool first = true;
  for (Point q : points) {
    if (first)
      p.moveTo(q);
    else
      p.lineTo(q);
    first = false;
  }
  if (closed) p.close();
  return p;
}

Path circle(Point c, double r) { return Path::ellipse({c.x - r, c.y - r, 2 * r, 2 * r}); }

// A dot drawn by a stroke: a very short line, which round caps turn into a disc.
Path dot(Point c) { return polyline({c, {c.x, c.y + 0.01}}); }

// The parts stay separate subpaths of one path. Filled even-odd, a part lying inside another
// becomes a hole in it.
Path joined(std::initializer_list<Path> parts) {
  Path out;
  for (const Path& p : parts) out.addPath(p);
  return out;
}

// A vector of no length gives (1, 0) instead of a division by zero.
Point unit(Point v) {
  const double len = std::hypot(v.x, v.y);
  return len > 0 ? v * (1 / len) : Point{1, 0};
}

// The closed outline of a polyline stroked `width` wide with miter joins and round caps.
Path thickLine(const std::vector<Point>& pts, double width) {
  // Needs at least two points, as the caps take the first and last segment's normal. The outline
  // runs along one side, around the end cap, back along the other side and around the start cap.
  const double h = width / 2;
  const std::size_t n = pts.size();
  std::vector<Point> normals;  // per segment, to the left of travel (+90° on screen)
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point t = unit(pts[i + 1] - pts[i]);
    // Travel along +x gives (0, 1), which points down on screen.
    normals.push_back({-t.y, t.x});
  }
  const auto offsetAt = [&](std::size_t i) {
    if (i == 0) return normals.front() * h;
    if (i == n - 1) return normals.back() * h;
    // At a joint the offset follows the bisector of both normals, lengthened so the edges keep
    // their distance from the line. A right-angle turn with h = 1 has cosHalf 0.707 and an offset
    // of 1.414. The floor of 0.2 stops a sharp turn's spike at 5 × h.
    const Point m = unit(normals[i - 1] + normals[i]);
    const double cosHalf = m.x * normals[i].x + m.y * normals[i].y;
    return m * (h / std::max(0.2, cosHalf));
  };
  Path p;
  p.moveTo(pts[0] + offsetAt(0));
  for (std::size_t i = 1; i < n; ++i) p.lineTo(pts[i] + offsetAt(i));
  // Going anticlockwise takes the cap through the direction of travel: for travel along +x it runs
  // from 90° through 0° to -90°. The other way round it would cut back into the line.
  const double endAngle = std::atan2(normals.back().y, normals.back().x);
  p.addArc(pts[n - 1], h, endAngle, endAngle - kSymbolPi, false);
  // The first index used is n - 2, because the cap has already ended on the far side of the last
  // point.
  for (std::size_t i = n - 1; i-- > 0;) p.lineTo(pts[i] - offsetAt(i));
  const double startAngle = std::atan2(normals.front().y, normals.front().x);
  p.addArc(pts[0], h, startAngle + kSymbolPi, startAngle, false);
  p.close();
  return p;
}

// A diagonal cross (×) with round ends as one closed outline, centred on `c`, arms reaching
// `arm` from the centre along the diagonals.
Path crossOutline(Point c, double arm, double width) {
  // Drawn as an upright plus around the origin. L is the centre of each round end, so the tip
  // reaches `arm`: with arm 6.2 and width 2.4, h is 1.2 and L is 5. A single outline matters for
  // even-odd cutting, where two crossing bars would fill their shared middle again.
  const double h = width / 2, L = arm - h;
  Path local;
  local.moveTo({h, -h});
  local.lineTo({L, -h});
  local.addArc({L, 0}, h, -kSymbolPi / 2, kSymbolPi / 2);
  local.lineTo({h, h});
  local.lineTo({h, L});
  local.addArc({0, L}, h, 0, kSymbolPi);
  local.lineTo({-h, h});
  local.lineTo({-L, h});
  local.addArc({-L, 0}, h, kSymbolPi / 2, 3 * kSymbolPi / 2);
  local.lineTo({-h, -h});
  local.lineTo({-h, -L});
  local.addArc({0, -L}, h, kSymbolPi, 2 * kSymbolPi);
  local.close();
  // The turn is around the origin, so it has to come before the move to `c`.
  return local.transformed(
      AffineTransform::rotation(kSymbolPi / 4).concatenating(AffineTransform::translation(c.x, c.y)));
}

// Mirrored about x = 12; a change to one half needs its counterpart in the other.
Path shield() {
  Path p;
  p.moveTo({12, 2.5});
  p.lineTo({20, 5.5});
  p.lineTo({20, 11});
  p.cubicTo({20, 16}, {16.5, 19.5}, {12, 21.5});
  p.cubicTo({7.5, 19.5}, {4, 16}, {4, 11});
  p.lineTo({4, 5.5});
  p.close();
  return p;
}

// Symmetric about both x = 12 and y = 12, with the corners of the eye at (2, 12) and (22, 12).
Path eyeOutline() {
  Path p;
  p.moveTo({2, 12});
  p.cubicTo({4.5, 7.5}, {8, 5.5}, {12, 5.5});
  p.cubicTo({16, 5.5}, {19.5, 7.5}, {22, 12});
  p.cubicTo({19.5, 16.5}, {16, 18.5}, {12, 18.5});
  p.cubicTo({8, 18.5}, {4.5, 16.5}, {2, 12});
  p.close();
  return p;
}

Path pinBody() { return polyline({{9, 3}, {15, 3}, {14.5, 9}, {17.5, 13.5}, {6.5, 13.5}, {9.5, 9}}, true); }

// An arc of the circle around (12, 12) with a filled arrowhead at its end, pointing onwards.
std::vector<SymbolShape> arrowArc(double fromDeg, double toDeg) {
  const double r = 7, a0 = fromDeg * kSymbolPi / 180, a1 = toDeg * kSymbolPi / 180;
  Path arc;
  arc.addArc({12, 12}, r, a0, a1);
  const Point e{12 + r * std::cos(a1), 12 + r * std::sin(a1)};
  // t is the direction of clockwise travel at the arc's end and n points outwards, so the angles
  // must increase from start to end. For an end at 0°, e is (19, 12), the tip (19, 15.2) and the
  // base runs from (22.2, 12) to (15.8, 12).
  const Point t{-std::sin(a1), std::cos(a1)}, n{std::cos(a1), std::sin(a1)};
  Path head = polyline({e + t * 3.2, e + n * 3.2, e - n * 3.2}, true);
  return {{arc, false, kLine, false}, {head, true, 0, false}};
}

using Table = std::map<std::string, std::vector<SymbolShape>, std::less<>>;

SymbolShape stroked(Path p, double width = kLine) { return {std::move(p), false, width, false}; }
// Even-odd is needed where a mark is cut out of the body; otherwise overlapping parts should stay
// filled.
SymbolShape filled(Path p, bool evenOdd = false) { return {std::move(p), true, 0, evenOdd}; }

Table buildTable() {
  Table t;
  const Path checkPath = polyline({{5, 12.5}, {10, 17.5}, {19, 6.5}});
  const Path disc = circle({12, 12}, 10);
  // Stroked 2 wide, this ring's outer edge lies at radius 10, level with the filled disc.
  const Path ring = circle({12, 12}, 9);

  t["checkmark"] = {stroked(checkPath, 2.4)};
  t["xmark"] = {stroked(joined({polyline({{6, 6}, {18, 18}}), polyline({{18, 6}, {6, 18}})}), 2.2)};
  t["plus"] = {stroked(joined({polyline({{12, 4.5}, {12, 19.5}}), polyline({{4.5, 12}, {19.5, 12}})}), 2.2)};
  t["minus"] = {stroked(polyline({{4.5, 12}, {19.5, 12}}), 2.2)};
  t["chevron.left"] = {stroked(polyline({{15.5, 4}, {7.5, 12}, {15.5, 20}}), 2.4)};
  t["circle"] = {stroked(ring)};
  t["minus.circle"] = {stroked(joined({ring, polyline({{7.5, 12}, {16.5, 12}})}))};
  t["plus.circle"] = {stroked(joined({ring, polyline({{7.5, 12}, {16.5, 12}}), polyline({{12, 7.5}, {12, 16.5}})}))};
  // The dot is a shape of its own because it needs a wider stroke than the ring; being a stroke,
  // it also grows with the weight.
  t["info.circle"] = {stroked(joined({ring, polyline({{12, 11}, {12, 16.5}})})), stroked(dot({12, 7.6}), 2.6)};
  t["line.3.horizontal"] = {stroked(
      joined({polyline({{4, 6.5}, {20, 6.5}}), polyline({{4, 12}, {20, 12}}), polyline({{4, 17.5}, {20, 17.5}})}))};
  t["ellipsis"] = {filled(joined({circle({5, 12}, 1.9), circle({12, 12}, 1.9), circle({19, 12}, 1.9)}))};
  t["eye"] = {stroked(joined({eyeOutline(), circle({12, 12}, 3.2)}))};
  t["eye.slash"] = {stroked(joined({eyeOutline(), circle({12, 12}, 3.2), polyline({{4, 3.5}, {20, 20.5}})}))};
  t["pencil"] = {stroked(joined(
      {polyline({{4.5, 19.5}, {5.5, 15}, {15, 5.5}, {18.5, 9}, {9, 18.5}}, true), polyline({{13, 7.5}, {16.5, 11}})}))};
  t["pin"] = {stroked(joined({pinBody(), polyline({{12, 13.5}, {12, 21}})}))};
  t["pin.fill"] = {filled(pinBody()), stroked(polyline({{12, 13.5}, {12, 21}}))};

  {
    Path body;
    body.moveTo({4, 21});
    body.cubicTo({4, 15.5}, {8, 13.5}, {12, 13.5});
    body.cubicTo({16, 13.5}, {20, 15.5}, {20, 21});
    body.close();
    t["person.fill"] = {filled(circle({12, 7.5}, 4.2)), filled(body)};
  }
  {
    Path shackle;
    shackle.moveTo({8, 11});
    shackle.lineTo({8, 7.5});
    // Clockwise from 180° to 360° passes over the top, from (8, 7.5) through (12, 3.5) to (16,
    // 7.5), meeting both straight sides.
    shackle.addArc({12, 7.5}, 4, kSymbolPi, 2 * kSymbolPi);
    shackle.lineTo({16, 11});
    t["lock.fill"] = {stroked(shackle, 2.2), filled(Path::roundedRect({5, 10.5, 14, 11}, 2.2))};
  }
  t["clock.fill"] = {filled(joined({disc, thickLine({{12, 6.5}, {12, 12}, {15.5, 14.5}}, 2)}), true)};
  t["bookmark.fill"] = {filled(polyline({{6, 3}, {18, 3}, {18, 21}, {12, 16.5}, {6, 21}}, true))};
  {
    // The body with the lens ring as a hole, and the lens itself inside it.
    Path withHole = Path::roundedRect({2.5, 7, 19, 13.5}, 2.5);
    withHole.addPath(circle({12, 13.5}, 4.3));
    // The top piece overlaps the body between y = 7 and 7.5. As a separate shape it leaves that
    // strip painted; inside the even-odd path the strip would become a gap.
    t["camera.fill"] = {filled(polyline({{8.5, 7.5}, {9.5, 4.5}, {14.5, 4.5}, {15.5, 7.5}}, true)),
                        filled(withHole, true), filled(circle({12, 13.5}, 2.8))};
  }
  {
    // Head: a disc with a slot opening towards the top right; handle: a thick bar to the bottom left.
    const Point c{15.5, 8.5};
    const double r = 5.2, slot = 28 * kSymbolPi / 180, dir = -kSymbolPi / 4;
    Path head;
    // The arc runs from -17° to 287°, leaving 56° open around -45°. Without the added full turn
    // the end angle would come before the start.
    head.addArc(c, r, dir + slot, dir - slot + 2 * kSymbolPi);
    // This point, 1.2 from the centre towards the opening, makes the slot a notch with straight
    // sides once the path closes.
    head.lineTo(c + Point{std::cos(dir), std::sin(dir)} * 1.2);
    head.close();
    t["wrench.fill"] = {filled(head), filled(thickLine({c, {4.5, 19.5}}, 4.2))};
  }
  {
    Path tri;
    tri.moveTo({12, 2.5});
    tri.lineTo({22.5, 20.5});
    tri.lineTo({1.5, 20.5});
    tri.close();
    // Bar and dot must not overlap, or even-odd would fill the shared part. The bar's round end
    // stops at y = 15 and the dot begins at 15.8.
    tri.addPath(thickLine({{12, 9}, {12, 13.8}}, 2.4));
    tri.addPath(circle({12, 17.2}, 1.4));
    t["exclamationmark.triangle.fill"] = {filled(tri, true)};
  }
  const Path checkCut = thickLine({{7, 12.3}, {10.6, 15.8}, {17, 8.6}}, 2.4);
  t["checkmark.circle.fill"] = {filled(joined({disc, checkCut}), true)};
  t["xmark.circle.fill"] = {filled(joined({disc, crossOutline({12, 12}, 6.2, 2.4)}), true)};
  t["chevron.down.circle.fill"] = {filled(joined({disc, thickLine({{7.5, 10}, {12, 14.5}, {16.5, 10}}, 2.4)}), true)};
  t["checkmark.shield.fill"] = {filled(joined({shield(), thickLine({{8, 11.8}, {11, 14.8}, {16.2, 8.6}}, 2.2)}), true)};
  t["xmark.shield.fill"] = {filled(joined({shield(), crossOutline({12, 11.5}, 5.4, 2.2)}), true)};
  t["wrongwaysign.fill"] = {filled(joined({disc, Path::roundedRect({6, 10.5, 12, 3}, 1.5)}), true)};
  t["checkmark.circle.badge.xmark"] = {
      stroked(joined({circle({10.5, 13}, 8), polyline({{6.5, 13.2}, {9.5, 16.2}, {14.5, 10}})})),
      filled(joined({circle({18.5, 5.5}, 4.8), crossOutline({18.5, 5.5}, 3, 1.6)}), true)};
  {
    // The two arcs are half a turn apart and cover 140° each, which leaves 40° between them for
    // each arrowhead.
    std::vector<SymbolShape> arrows = arrowArc(195, 335);
    for (SymbolShape& s : arrowArc(15, 155)) arrows.push_back(std::move(s));
    t["arrow.triangle.2.circlepath"] = std::move(arrows);
  }
  {
    Path arcs;
    for (double r : {5.0, 9.5, 14.0}) {
      Path a;
      // Each arc gets its own path, since addArc on a shared one would draw a line from the
      // previous arc's end. The quarter circle from 225° to 315° is centred straight above the
      // dot.
      a.addArc({12, 19}, r, 1.25 * kSymbolPi, 1.75 * kSymbolPi);
      arcs.addPath(a);
    }
    t["wifi.slash"] = {stroked(arcs), stroked(dot({12, 19}), 3), stroked(polyline({{4, 3}, {20, 21}}))};
  }
  return t;
}

// Built once, on the first call, and kept for the rest of the process, so references and views
// into it stay usable after the call.
const Table& symbolTable() {
  static const Table t = buildTable();
  return t;
}

}  // namespace

// The caller gets its own copy of the shapes. The table's std::less<> comparison lets the lookup
// take the string_view without making a std::string.
std::optional<std::vector<SymbolShape>> systemSymbolShapes(std::string_view name) {
  const auto it = symbolTable().find(name);
  if (it == symbolTable().end()) return std::nullopt;
  return it->second;
}

// Only the outlines survive: stroke widths, fill flags and the even-odd rule are dropped, and a
// stroked shape contributes its centre line.
std::optional<Path> systemSymbolPath(std::string_view name) {
  const auto shapes = systemSymbolShapes(name);
  if (!shapes) return std::nullopt;
  Path out;
  for (const SymbolShape& s : *shapes) out.addPath(s.path);
  return out;
}

// Names come in the map's sorted order and point at its keys.
std::vector<std::string_view> systemSymbolNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, shapes] : symbolTable()) names.push_back(name);
  return names;
}

double systemSymbolWeightFactor(FontWeight weight) {
  switch (weight) {
    case FontWeight::UltraLight:
      return 0.45;
    case FontWeight::Thin:
      return 0.6;
    case FontWeight::Light:
      return 0.8;
    case FontWeight::Regular:
      return 1;
    case FontWeight::Medium:
      return 1.12;
    case FontWeight::Semibold:
      return 1.25;
    case FontWeight::Bold:
      return 1.4;
    case FontWeight::Heavy:
      return 1.6;
    case FontWeight::Black:
      return 1.8;
  }
  // Reached only by a value that matches none of the cases, which then counts as regular.
  return 1;
}

// An unknown name or an empty rectangle draws nothing. The lookup goes to the table directly,
// which spares the copy systemSymbolShapes makes.
void drawSystemSymbol(Canvas& canvas, std::string_view name, const Rect& rect, const Color& color, FontWeight weight) {
  const auto it = symbolTable().find(name);
  if (it == symbolTable().end() || rect.width() <= 0 || rect.height() <= 0) return;
  // The shorter side decides, so the symbol keeps its proportions and is centred along the longer
  // one. With the 24-unit box, a 48 × 30 rectangle gives s = 1.25 and a 30 × 30 drawing with 9
  // free on the left and right.
  const double s = std::min(rect.width(), rect.height()) / kSystemSymbolBox;
  canvas.save();
  // Moved before scaling, so the offset is in the rectangle's own units; hence the half box is
  // multiplied by s here.
  canvas.translate(rect.midX() - kSystemSymbolBox / 2 * s, rect.midY() - kSystemSymbolBox / 2 * s);
  canvas.scaleBy(s, s);
  const double factor = systemSymbolWeightFactor(weight);
  for (const SymbolShape& shape : it->second) {
    if (shape.filled) {
      canvas.fillPath(shape.path, color, shape.evenOdd);
    } else {
      StrokeStyle style;
      // For example, the checkmark's 2.4 becomes 3.36 in bold.
      style.width = shape.strokeWidth * factor;
      style.cap = LineCap::Round;
      style.join = LineJoin::Round;
      canvas.strokePath(shape.path, color, style);
    }
  }
  canvas.restore();
}

}  // namespace platform::ui

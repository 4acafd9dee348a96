#!/usr/bin/env python3
"""Writes the sample server-driven screen configurations under Resources/dynamicscreens/, whole.

- onboarding/: what the local dynamic-screen service serves at app launch. Both app-launch
  onboarding placements share one graph: a welcome page with a remote image and a "Continue"
  button, a page with the host's custom element "immersive_onboarding", and a last page whose
  button leaves. "${SERVICES}" stands for the service's base URL; the service replaces it.
- sample/: containers that together use every element type, both button forms (flat and
  structured), both display-rule forms, contextual states, animations, gradients and shadows:
  a single-page container, a horizontal one with three steps and their static pages, and one
  with a web view and a video. Its document is written in snake case, as services may send it.

Run from anywhere: python3 tools/make-dynamic-screens.py
"""
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_png  # noqa: E402
from shapes import layered  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "dynamicscreens")
CONTINUE = "570a2506-d964-49ab-bbe1-0f1018314c30"
LEAVE_CONTAINER = "212d2a9a-3cc4-46b3-982e-ade6acc82a9a"


def snake(name):
    out = ""
    for i, ch in enumerate(name):
        if ch.isupper() and i > 0:
            out += "_"
        out += ch.lower()
    return out


def snake_members(value, keep_keys=("placementKeyToNavigationGraphUuid", "navigationTargetToPageContainerUuid", "extraKeys")):
    """Snake-cases member names; the keys of map-valued members are data and stay."""
    if isinstance(value, list):
        return [snake_members(v) for v in value]
    if isinstance(value, dict):
        return {snake(k): (v if k in keep_keys else snake_members(v)) for k, v in value.items()}
    return value


def params(background="#FFFFFF00", **extra):
    p = {"cornerRadius": 0, "backgroundColor": background, "alpha": 1, "borderWidth": 0,
         "borderColor": "#00000000", "animations": []}
    p.update(extra)
    return p


def animation(style, duration=0.4, delay=0, loop=1, multiplier=None):
    a = {"style": style, "duration": duration, "initialDelay": delay, "loopDelay": 0, "loop": loop, "curLoop": 0}
    if multiplier is not None:
        a["multiplier"] = multiplier
    return a


def pin(view_id, page_id, top, height, width=0.84):
    """Centres a view horizontally and places it by fractions of the page."""
    def c(first, second, mult):
        return {"firstViewID": view_id, "firstViewAttribute": first, "secondViewID": page_id,
                "secondViewAttribute": second, "relation": "equal", "multiplier": mult, "constant": 0}
    return [c("centerX", "centerX", 1), c("top", "bottom", top), c("width", "width", width),
            c("height", "height", height)]


def view(kind, view_id, type_parameters, view_parameters=None, name=None):
    return {"viewParameters": view_parameters or params(), "typeParameters": type_parameters,
            "isPositionOverriden": False, "isAppearanceOverriden": False, "isAnimationsOverriden": False,
            "name": name or view_id, "id": view_id, "type": kind, "viewConstraints": []}


def label(text, size=17, colour="#1B1B1FFF", weight="regular", key=None, face=None, **extra):
    """A centred label in the system font of `weight`, or in the named `face` (a font the app ships)."""
    t = {"text": text, "fontColor": colour, "fontSize": size, "alignment": "center", "fontType": "system",
         "systemFontWeight": weight}
    if face:
        t["fontType"] = "other"
        t["otherFontName"] = face
        del t["systemFontWeight"]
    if key:
        t["translation_key"] = key
    t.update(extra)
    return t


def oriented(page_id, views, placements, background="#FFFFFFFF", **extra):
    constraints = []
    for v in views:
        if v["id"] in placements:
            constraints += pin(v["id"], page_id, *placements[v["id"]])
    page = {"viewID": page_id, "viewConstraints": constraints, "views": views, "isOverriden": False,
            "scrollable": False, "backgroundColor": background, "requirements": [], "capabilities": []}
    page.update(extra)
    return page


def page(page_id, views, placements, **extra):
    return {"portrait": oriented(page_id, views, placements, **extra)}


def empty_page():
    return {}


def image(name, remote_path, **extra):
    # A URL for every scale a screen may have: the loader looks from the screen's own scale down
    # and never up, so a window at one pixel a point finds nothing without a "1".
    url = "${SERVICES}" + remote_path
    t = {"imageName": name, "contentMode": "scaleAspectFit",
         "iPhoneURLs": {"1": url, "2": url, "3": url},
         "iPadURLs": {"1": url, "2": url}}
    t.update(extra)
    return t


def write_json(folder, name, value):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=2, ensure_ascii=False)
        f.write("\n")
    os.replace(tmp, path)


def write_gradient_png(path, width, height, top, bottom):
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        px = bytes(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + b"\xff"
        rows.append(px * width)
    write_png(path, width, height, rows)


# Digits of the welcome picture's cells, three pixels wide and five high.
DIGITS = {"1": ("010", "110", "010", "010", "111"), "2": ("111", "001", "111", "100", "111"),
          "3": ("111", "001", "011", "001", "111")}

# The welcome picture's heart: "." is empty, digits are the colour numbers of its cells.
HEART = (".111...111.", "13321.12221", "13222122221", "12222222221", "12222222221", ".122222221.",
         "..1222221..", "...12221...", "....121....", ".....1.....")


def write_welcome_png(path, size=480):
    """The onboarding's welcome picture: a pixel heart on a warm tile, being coloured by numbers.

    The left part of the heart is coloured in; the rest still shows its grey numbered cells, and
    sparkles sit around it, so the first page says at a glance what the app is for. Drawn on a
    240-unit square scaled to `size` pixels, large enough to stay sharp on a three-times screen."""
    u = size / 240
    colours = {"1": (204, 40, 76), "2": (255, 84, 112), "3": (255, 170, 186)}
    cell = round(17 * u)
    dot = cell // 8  # one pixel of a cell's digit
    columns = max(len(r) for r in HEART)
    left = (size - columns * cell) // 2
    top = (size - len(HEART) * cell) // 2 + round(6 * u)
    radius = 40 * u

    def tile(x, y):
        # A rounded square filling the picture, corners of `radius`.
        cx = min(max(x, radius), size - radius)
        cy = min(max(y, radius), size - radius)
        return math.hypot(x - cx, y - cy) <= radius

    def sparkle(cx, cy, r):
        cx, cy, r = cx * u, cy * u, r * u

        def inside(x, y):
            dx, dy = abs(x - cx), abs(y - cy)
            return (dx / r) ** 0.5 + (dy / r) ** 0.5 <= 1
        return inside

    rows = layered(size, [((255, 236, 214), tile), ((255, 204, 82), sparkle(42, 48, 18)),
                          ((255, 204, 82), sparkle(200, 196, 13)), ((255, 140, 160), sparkle(200, 44, 10)),
                          ((120, 90, 255), sparkle(40, 196, 9))])
    line_width = max(1, round(u))
    for r, line in enumerate(HEART):
        for c, mark in enumerate(line):
            if mark == ".":
                continue
            x0, y0 = left + c * cell, top + r * cell
            coloured = c + r * 0.35 < 6.5
            fill = colours[mark] if coloured else (236, 236, 240)
            for y in range(y0, y0 + cell):
                for x in range(x0, x0 + cell):
                    edge = min(x - x0, y - y0, x0 + cell - 1 - x, y0 + cell - 1 - y) < line_width
                    rows[y][x] = (fill if coloured or not edge else (206, 206, 214)) + (255,)
            if not coloured:
                gx, gy = x0 + (cell - 3 * dot) // 2, y0 + (cell - 5 * dot) // 2
                for py, bits in enumerate(DIGITS[mark]):
                    for px, bit in enumerate(bits):
                        if bit == "1":
                            for y in range(gy + dot * py, gy + dot * (py + 1)):
                                for x in range(gx + dot * px, gx + dot * (px + 1)):
                                    rows[y][x] = (128, 128, 140, 255)
    write_png(path, size, size, [bytes(ch for px in row for ch in px) for row in rows])


def container_file(uuid, kind, orientation, status="dark", states=None, **extra):
    f = {"uuid": uuid, "type": kind, "orientation": orientation,
         "platformDependantProperties": {"statusBarStyle": status, "contextualStates": states or [],
                                         "builderVersion": "1.0"},
         "screenshotFileIds": []}
    f.update(extra)
    return f


# Onboarding ---------------------------------------------------------------------------------------

# The app's rounded faces, as the app names them: the onboarding is set in the app's own font.
ROUNDED_BOLD = "SFCompactRounded-Bold"


def onboarding(folder):
    container = "0d6c3a1e-5b7f-4c2a-9e1d-7a3b2c4d5e60"
    graph = "4f1a2b3c-6d7e-4f80-9a1b-2c3d4e5f6a70"
    welcome_views = [
        view("image", "welcome_image", image("onboarding_welcome.png", "/dynamic-screen/assets/onboarding_welcome.png"),
             params(animations=[animation("fadeIn", 0.6)])),
        view("label", "welcome_title", label("Colour pixel art, one number at a time", 26, face=ROUNDED_BOLD,
                                              key="onboarding_welcome_title")),
        view("button", "welcome_continue", {"action": "continue", "actionParameter": "", "next_action": CONTINUE},
             params("#2F6BFFFF", cornerRadius=1, shadowColor="#00000040", shadowOpacity=0.3,
                    shadowOffset=[0, 2], shadowRadius=4)),
        view("label", "welcome_continue_text", label("Continue", 18, "#FFFFFFFF", face=ROUNDED_BOLD,
                                                      key="onboarding_continue")),
    ]
    welcome = page("welcome", welcome_views, {"welcome_image": (0.12, 0.42), "welcome_title": (0.58, 0.12),
                                              "welcome_continue": (0.82, 0.07, 0.7),
                                              "welcome_continue_text": (0.82, 0.07, 0.7)})
    immersive = page("immersive", [view("customView", "immersive_onboarding",
                                        {"id": "immersive_onboarding", "navigationTargetList": []})],
                     {"immersive_onboarding": (0, 1, 1)}, backgroundColor="#000000FF")
    last_views = [
        view("label", "last_title", label("You're all set", 26, face=ROUNDED_BOLD, key="onboarding_last_title")),
        view("button", "last_leave", {"action": "leave_page_container", "actionParameter": "fade", "next_action": ""},
             params("#2F6BFFFF", cornerRadius=1)),
        view("label", "last_leave_text", label("Start colouring", 18, "#FFFFFFFF", face=ROUNDED_BOLD,
                                                key="onboarding_start")),
    ]
    last = page("last", last_views, {"last_title": (0.4, 0.12), "last_leave": (0.82, 0.07, 0.7),
                                     "last_leave_text": (0.82, 0.07, 0.7)})
    foreground = page("foreground", [view("slideIndicator", "indicator", {"style": "dots"})],
                      {"indicator": (0.93, 0.02, 0.3)}, background="#FFFFFF00")
    pages = {"welcome.json": welcome, "welcome_static.json": empty_page(), "immersive.json": immersive,
             "immersive_static.json": empty_page(), "last.json": last, "last_static.json": empty_page(),
             "foreground.json": foreground, "background.json": page("background", [], {})}
    for name, value in pages.items():
        write_json(folder, name, value)
    write_json(folder, "onboarding_container.json", container_file(
        container, "horizontal_multi_page_container", "portrait", swipeable=False,
        foregroundPageFilename="foreground.json", backgroundPageFilename="background.json",
        stepByStepPages=[{"movingPageFilename": m, "staticPageFilename": s} for m, s in
                         (("welcome.json", "welcome_static.json"), ("immersive.json", "immersive_static.json"),
                          ("last.json", "last_static.json"))]))
    write_json(folder, "ds3_dynamic_configuration.json", {
        "uuid": "9b2e4c6a-1d3f-4e5a-8b7c-0d1e2f3a4b5c",
        "navigationPack": {"uuid": "7c8d9e0f-1a2b-4c3d-8e4f-5a6b7c8d9e0f",
                           "placementKeyToNavigationGraphUuid": {"QRZ#app_launch_phone#onboarding": graph,
                                                                 "QRZ#app_launch_tablet#onboarding": graph}},
        "navigationGraphs": [{"uuid": graph, "rootPageContainerUuid": container,
                              "requirements": ["embedded_ui_element_id_immersive_onboarding"],
                              "capabilities": ["orientation_portrait"],
                              "navigationTargetToPageContainerUuid": {}}],
        "pageContainers": [{"uuid": container, "title": "Onboarding", "requirements": [], "capabilities": [],
                            "type": "horizontal_multi_page_container", "filename": "onboarding_container.json",
                            "screenshotFileIds": []}],
        "extraKeys": {},
    })
    write_welcome_png(os.path.join(folder, "onboarding_welcome.png"))


# Sample ---------------------------------------------------------------------------------------------

def structured_open(target, style="slide"):
    return {"action": "open_view",
            "actionParameters": {"navigationTargetConditionalRules": [{"value": target, "conditions": {}}],
                                 "transitionStyle": style},
            "actionsAfterSuccessConditionalRules": [], "isOverridden": False}


def sample(folder):
    single, steps, media = ("a1b2c3d4-0001-4000-8000-000000000001", "a1b2c3d4-0002-4000-8000-000000000002",
                            "a1b2c3d4-0003-4000-8000-000000000003")
    graph = "a1b2c3d4-0010-4000-8000-000000000010"
    theme = [{"identifier": "theme", "values": ["light", "dark"]}, {"identifier": "agreed"}]
    gradient = {"gradientColors": ["#FF7A59FF", "#7A59FFFF"], "positions": [0, 1], "angle": 90}
    home_views = [
        view("view", "backdrop", {}, params(gradientParameter=gradient, animations=[animation("shinyStripes", 1.2, loop=-1)])),
        view("image", "hero", image("hero.png", "/dynamic-screen/assets/hero.png", tintColor="#FFFFFFFF"),
             params(cornerRadius=0.2, shadowColor="#000000FF", shadowOpacity=0.25, shadowOffset=[0, 4], shadowRadius=8,
                    animations=[animation("zoom", 0.5, multiplier=1.1), animation("bounce", 0.3, 0.5)])),
        view("label", "title", label("Every element, one screen", 24, weight="bold", capitalization="none")),
        view("tos", "terms", label("By continuing you accept the terms", 12, url="${SERVICES}/terms.html",
                                   isUnderlined=True, tool_isTos=True)),
        view("textfield", "email", label("", 16, textfield_style="email", is_name_modified=False),
             params("#F2F2F7FF", cornerRadius=0.3, borderWidth=1.5, borderColor="#C7C7CCFF")),
        view("checkbox", "agree", {"imageSelected": "checkbox_on", "imageUnselected": "checkbox_off",
                                   "action": "agreed"}),
        # Flat form, with a contextual-state change and per-situation next actions.
        view("button", "dark_mode", {"action": "setContextualStates",
                                     "contextual_state_actions": [{"contextualStateIdentifier": "theme",
                                                                   "targetValue": "dark"}],
                                     "next_action": CONTINUE, "next_action_registered": "steps"},
             params("#1B1B1FFF", cornerRadius=1,
                    conditionalDisplayRules=[{"displayed": False, "conditions": {"theme": "dark"}},
                                             {"displayed": True, "conditions": {}}])),
        # Structured form: open the steps for anyone, the media page for a registered user.
        view("button", "open_steps", {"action": "open_view",
                                      "actionParameters": {"navigationTargetConditionalRules": [
                                          {"value": "media", "conditions": {"registered": "true"}},
                                          {"value": "steps", "conditions": {}}], "transitionStyle": "slide"},
                                      "actionsAfterSuccessConditionalRules": [],
                                      "actionsAfterCancelConditionalRules": [
                                          {"conditions": {}, "value": [structured_open("media")]}],
                                      "isOverridden": False},
             params("#2F6BFFFF", cornerRadius=1, animations=[animation("slideUp", 0.3), animation("slideDown", 0.3, 1)])),
        view("button", "answer", {"action": "answerSurvey", "actionParameter": "blue",
                                  "survey_identifier": "favourite_colour", "next_action": ""},
             params(conditionalParameters=[{"registered": 1, "validated": 0, "displayed": True},
                                           {"registered": 2, "validated": 0, "displayed": False}])),
        view("button", "open_site", {"action": "open_url", "actionParameter": "${SERVICES}/promo",
                                     "insert_tracking": True, "next_action": LEAVE_CONTAINER},
             params(animations=[animation("shake", 0.2, loop=3), animation("blink", 0.5)])),
        view("button", "sign_in", {"action": "apple_sign_in",
                                   "actionParameters": {"buttonStyle": "black"},
                                   "actionsAfterSuccessConditionalRules": [
                                       {"conditions": {"registered": "true", "validated": "false"},
                                        "value": [{"action": "continue", "actionsAfterSuccessConditionalRules": [],
                                                   "isOverridden": False}]},
                                       {"conditions": {}, "value": [structured_open("steps")]}],
                                   "isOverridden": True}),
        view("customView", "promo", {"id": "immersive_onboarding", "navigationTargetList": ["media"]},
             params(hidden=False)),
        view("slideIndicator", "dots", {}),
    ]
    layout = {"backdrop": (0, 1, 1), "hero": (0.08, 0.22), "title": (0.31, 0.06), "terms": (0.37, 0.03),
              "email": (0.41, 0.05), "agree": (0.47, 0.03, 0.08), "dark_mode": (0.51, 0.05), "open_steps": (0.57, 0.05),
              "answer": (0.63, 0.05), "open_site": (0.69, 0.05), "sign_in": (0.75, 0.05), "promo": (0.81, 0.08),
              "dots": (0.92, 0.02, 0.3)}
    home = {"portrait": oriented("home", home_views, layout, hideIfRegistered=False, locked=False, transition="fade",
                                 slideShowParam={"active": False, "loop": False, "timing": 3},
                                 backgroundImage="hero.png"),
            "landscape": oriented("home_landscape", home_views[:3], {k: layout[k] for k in ("backdrop", "hero", "title")},
                                  scrollable=True)}
    write_json(folder, "pages/home.json", home)
    write_json(folder, "single.json", container_file(single, "single_page_container", "both", "light", theme,
                                                     pageFilename="pages/home.json"))

    step_files = []
    for n, (style, colour) in enumerate((("slideRight", "#FFE3D3FF"), ("slideLeft", "#D3F0FFFF"),
                                         ("fadeOut", "#E6FFD3FF")), start=1):
        moving = page(f"step{n}", [
            view("label", f"step{n}_text", label(f"Step {n} of 3", 22, weight="bold"),
                 params(animations=[animation(style, 0.35)])),
            view("button", f"step{n}_next", {"action": "continue" if n < 3 else "return_app"},
                 params("#2F6BFFFF", cornerRadius=1)),
        ], {f"step{n}_text": (0.4, 0.1), f"step{n}_next": (0.82, 0.07, 0.7)}, background=colour,
            hideIfTrackingPermissionDetermined=(n == 2))
        still = page(f"step{n}_static", [view("image", f"step{n}_art", image(f"step{n}.png", f"/dynamic-screen/assets/step{n}.png"))],
                     {f"step{n}_art": (0.1, 0.25)}, background="#FFFFFF00")
        write_json(folder, f"pages/step{n}.json", moving)
        write_json(folder, f"pages/step{n}_static.json", still)
        step_files.append({"movingPageFilename": f"pages/step{n}.json", "staticPageFilename": f"pages/step{n}_static.json"})
    write_json(folder, "pages/steps_foreground.json",
               page("steps_foreground", [view("slideIndicator", "steps_dots", {"style": "dots"})],
                    {"steps_dots": (0.93, 0.02, 0.3)}, background="#FFFFFF00"))
    write_json(folder, "pages/steps_background.json", page("steps_background", [], {}, background="#FAFAFAFF"))
    write_json(folder, "steps.json", container_file(steps, "horizontal_multi_page_container", "portrait", "dark", [],
                                                    swipeable=True, foregroundPageFilename="pages/steps_foreground.json",
                                                    backgroundPageFilename="pages/steps_background.json",
                                                    stepByStepPages=step_files))

    media_views = [
        view("webView", "web", {"url": "${SERVICES}/content/dynamicscreen/bridge-sample.html", "navigationTargetList": ["steps", ""]}),
        view("video", "clip", {"videoFileName": "sample.mp4", "videoURL": "${SERVICES}/content/dynamicscreen/sample.mp4",
                               "loop": 2, "contentMode": "scaleAspectFill"},
             params(animations=[animation("fadeIn", 0.3)])),
        view("button", "media_close", {"action": "leave", "actionParameter": "fade"}),
    ]
    write_json(folder, "pages/media.json", page("media", media_views, {"web": (0.05, 0.5), "clip": (0.58, 0.3),
                                                                        "media_close": (0.9, 0.06)}))
    write_json(folder, "media.json", container_file(media, "single_page_container", "portrait", "undefined",
                                                    pageFilename="pages/media.json"))

    document = {
        "uuid": "a1b2c3d4-0100-4000-8000-000000000100",
        "navigationPack": {"uuid": "a1b2c3d4-0200-4000-8000-000000000200",
                           "placementKeyToNavigationGraphUuid": {"sample_screen": graph}},
        "navigationGraphs": [{"uuid": graph, "rootPageContainerUuid": single, "requirements": [],
                              "capabilities": ["orientation_portrait", "orientation_landscape"],
                              "navigationTargetToPageContainerUuid": {"steps": steps, "media": media}}],
        "pageContainers": [
            {"uuid": single, "title": "Every element", "type": "single_page_container", "filename": "single.json"},
            {"uuid": steps, "title": "Steps", "type": "horizontal_multi_page_container", "filename": "steps.json",
             "requirements": ["orientation_portrait"], "capabilities": [], "screenshotFileIds": ["steps_1"]},
            {"uuid": media, "title": "Media", "type": "single_page_container", "filename": "media.json"},
        ],
        "extraKeys": {"sample_key": "sample value"},
    }
    write_json(folder, "ds3_dynamic_configuration.json", snake_members(document))
    for name, top, bottom in (("hero.png", (255, 120, 90), (120, 90, 255)), ("step1.png", (255, 200, 0), (255, 90, 0)),
                              ("step2.png", (0, 200, 255), (0, 90, 255)), ("step3.png", (90, 255, 120), (0, 160, 60))):
        write_gradient_png(os.path.join(folder, name), 32, 32, top, bottom)


def main():
    for name, make in (("onboarding", onboarding), ("sample", sample)):
        folder = os.path.join(ROOT, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        make(folder)


if __name__ == "__main__":
    main()

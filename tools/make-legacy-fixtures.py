#!/usr/bin/env python3
"""Writes the documents folders of the previous app generation that the import's tests load.

Every fixture is a folder under DotwellIOSSpike/Saves/Import/tests/fixtures/legacy/<name>/ with
  Documents/       the old files (JSON files, murra/murra_database.s3db, resume_drawing_save.json)
  defaults.plist   the old user-defaults keys (an XML property list of one dictionary)
All content is made up here; running the script again rewrites every fixture the same way.

Usage: tools/make-legacy-fixtures.py [output folder]
"""

import json
import os
import plistlib
import shutil
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(ROOT, "DotwellIOSSpike", "Saves", "Import", "tests", "fixtures", "legacy")


def achievement_payload(value, collected):
    return json.dumps({
        "CurrentValue": value,
        "Milestones": [{"Threshold": 10 * (i + 1), "Collected": c} for i, c in enumerate(collected)],
    })


def drawing(drawing_id, side=3, painted=0, status=None, completion=None, title=None, origin=None):
    matrix = [[(r * side + c) % 3 + 1 for c in range(side)] for r in range(side)]
    progression = [[-2] * side for _ in range(side)]
    for i in range(painted):
        r, c = divmod(i, side)
        progression[r][c] = matrix[r][c]
    record = {
        "colors": {"1": "#ff0000", "2": "#00ff00", "3": "#0000ff"},
        "matrix": matrix,
        "pixel_drawing_id": drawing_id,
        "categories": [],
        "progression": progression,
    }
    if title is not None:
        record["title"] = title
    if origin is not None:
        record["origin_type"] = origin
    if completion is not None:
        record["completion"] = completion
    if status is not None:
        record["completion_status"] = status
    return record


def book(title, pages):
    return {"title": title, "pages": pages}


def write_json(folder, name, value):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(value, f, indent=2, sort_keys=True)
        f.write("\n")


def write_text(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(text)


def write_database(folder, rows, list_positions, with_list_table=True):
    """rows: (id, original_post_id, project_type, json_data); values may be None or any type."""
    murra = os.path.join(folder, "murra")
    os.makedirs(murra, exist_ok=True)
    path = os.path.join(murra, "murra_database.s3db")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    # No declared column types: old rows may hold a value of any type, as SQLite allows.
    db.execute("CREATE TABLE projects (id, original_post_id, project_type, json_data)")
    if with_list_table:
        db.execute("CREATE TABLE projects_list_identifier (id, position)")
    for row in rows:
        db.execute("INSERT INTO projects VALUES (?, ?, ?, ?)", row)
    if with_list_table:
        for project_id, position in list_positions:
            db.execute("INSERT INTO projects_list_identifier VALUES (?, ?)", (project_id, position))
    db.commit()
    db.close()


def write_defaults(fixture, keys):
    with open(os.path.join(fixture, "defaults.plist"), "wb") as f:
        plistlib.dump(keys, f, fmt=plistlib.FMT_XML, sort_keys=True)


def complete_files(docs):
    write_json(docs, "application_data.json", {
        "install_date": "2023-04-05",
        "install_version": "3.2.1",
        "last_launch_app_version": "3.4.0",
        "last_launch_date": "2024-11-20",
        "install_id": "legacy-install-7f3a",
        "nb_app_launch": 7,
        "onboarding_completed_at": 1680700000,
    })
    write_json(docs, "short_events.json", {
        "event_id": "halloween24",
        "tier_one_reward_collected": True,
        "tier_two_reward_collected": False,
        "tier_three_reward_collected": True,
    })
    write_json(docs, "Account.json", {
        "user": {
            "id": "legacy-user-42",
            "is_anonymous": False,
            "name": "kept",
            "token": {"access_token": "legacy-access-abc", "refresh_token": "legacy-refresh-xyz", "type": "bearer"},
        },
    })
    write_json(docs, "Ledger.json", {"admin_currency_balance": 120, "Overview": {"entries": [1, 2, 3], "note": "secret-ish"}})
    write_json(docs, "bonus_save.json", {"bucket": 3, "bomb": 1, "wand": None})
    write_json(docs, "FeatureDiscovery.json", ["FirstDrawingStarted", "PixelTextureMenu"])
    write_json(docs, "Achievements.json", {
        "Stars": 12,
        "CollectedStars": 9,
        "AchievementPixels": achievement_payload(1500, [True, True, False, True]),
        "AchievementShare": achievement_payload(2, []),
        "OtherEntry": "ignored",
    })
    write_json(docs, "PlayStreak.json", {"Version": 2, "StreakStartDay": 19800, "LastLoginDay": 19810, "MaxStreak": 11,
                                          "LastCollectedRewardMilestone": None})
    write_json(docs, "MilestoneRewards.json", {"Date": "2024-11-20", "PixelsCollectedToday": 300,
                                                "DailyCollectedRewardCount": 1, "TotalCollectedRewardCount": 17})
    write_json(docs, "Gifts.json", {"Date": "2024-11-19", "TimeRemaining": 3600, "UnlockedGifts": ["gift_a", "gift_b"]})
    write_json(docs, "unlocked_posts.json", {"unlocked_posts": ["post_1", None, "post_2"]})
    write_json(docs, "unlocked_music.json", ["track_calm", "track_jazz"])
    write_json(docs, "unlocked_pixel_textures.json", ["origami", "classic"])
    write_json(docs, "AICredits.json", {"count": 4, "date": "2024-11-18"})
    write_json(docs, "ai_generation.json", {"pending_generations": [
        {"generation_id": "gen-1", "prompt": "a red fox"},
        {"prompt": "no id"},
        {"generation_id": "gen-2"},
    ]})


COMPLETE_DEFAULTS = {
    "PixelTextureManager_LastSelected": "classic",
    "haptics_kit_enabled": 0,
    "AudioManager_MusicEnabled": 1,
    "AudioManager_SfxEnabled": 0,
    "Achievements_AchievementStreak": achievement_payload(5, [True, False, True]),
    "Achievements_AchievementStreak_Value": "not a payload \"Milestones\"",
    "Achievements_AchievementShareOld": "no quoted word here",
}


def complete_projects(docs):
    single = drawing("drawing_single", painted=4, status="in_progress", completion=0.44, title="Cat", origin="catalog")
    finished = drawing("drawing_done", painted=9, status="done", completion=1.0, title="Dog")
    untyped = drawing("drawing_untyped", painted=0)
    pages = [drawing("page_%d" % i, painted=9 if i == 0 else 2, status="done" if i == 0 else "in_progress",
                     completion=1.0 if i == 0 else 0.22) for i in range(3)]
    one_page = [drawing("lonely_page", painted=1, status="in_progress", completion=0.11)]
    rows = [
        ("old-single", "post-100", "pixel_drawing", json.dumps(single)),
        ("old-done", "", "pixel_drawing", json.dumps(finished)),
        ("old-untyped", None, None, json.dumps(untyped)),
        ("old-book", "post-200", "book", json.dumps(book("Garden", pages))),
        ("old-one-page-book", None, "book", json.dumps(book("Alone", one_page))),
    ]
    # Highest position first; "old-untyped" has no list entry and counts as 0.
    positions = [("old-single", 5), ("old-done", 4), ("old-book", 3), ("old-one-page-book", 1)]
    write_database(docs, rows, positions)
    write_json(docs, "resume_drawing_save.json", {"project_in_progress": "old-book"})


def fixture_folder(out, name):
    fixture = os.path.join(out, name)
    shutil.rmtree(fixture, ignore_errors=True)
    docs = os.path.join(fixture, "Documents")
    os.makedirs(docs)
    return fixture, docs


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)

    # No old data at all.
    fixture, _ = fixture_folder(out, "none")
    write_defaults(fixture, {})

    # Every file and key of the previous generation, all well formed, with saved drawings.
    fixture, docs = fixture_folder(out, "complete")
    complete_files(docs)
    complete_projects(docs)
    write_defaults(fixture, COMPLETE_DEFAULTS)

    # One broken file per kind of failure; everything else as in "complete".
    broken = {
        "broken-json": lambda d: write_text(d, "short_events.json", "{\"event_id\": \"halloween24\",\n"),
        "broken-shape": lambda d: write_json(d, "FeatureDiscovery.json", {"FirstDrawingStarted": True}),
        "broken-bare-value": lambda d: write_text(d, "unlocked_music.json", "\"track_calm\"\n"),
        "broken-link": lambda d: (os.remove(os.path.join(d, "Gifts.json")),
                                  os.symlink("../../complete/Documents/Gifts.json", os.path.join(d, "Gifts.json"))),
        "broken-achievements": lambda d: write_json(d, "Achievements.json", {
            "Stars": 12,
            "AchievementPixels": achievement_payload(1500, [True]),
            "AchievementShare": "[1, 2]",
            "AchievementStreak": achievement_payload(3, [False]),
        }),
    }
    for name, breaker in broken.items():
        fixture, docs = fixture_folder(out, name)
        complete_files(docs)
        breaker(docs)
        write_defaults(fixture, COMPLETE_DEFAULTS)

    # The old database in the ways it can fail.
    fixture, docs = fixture_folder(out, "broken-database")
    write_json(docs, "application_data.json", {"nb_app_launch": 2})
    os.makedirs(os.path.join(docs, "murra"))
    write_text(os.path.join(docs, "murra"), "murra_database.s3db", "this is not a database file\n" * 8)
    write_defaults(fixture, {})

    fixture, docs = fixture_folder(out, "broken-query")
    write_database(docs, [("old-single", None, None, json.dumps(drawing("d1")))], [], with_list_table=False)
    write_defaults(fixture, {})

    # A database whose schema opens but one of whose table pages is damaged: the scan stops on an
    # error, not at the end of the rows.
    fixture, docs = fixture_folder(out, "broken-scan")
    rows = [("old-%02d" % i, None, "pixel_drawing", json.dumps(drawing("scan_%02d" % i, side=16, title="x" * 1500)))
            for i in range(40)]
    write_database(docs, rows, [])
    path = os.path.join(docs, "murra", "murra_database.s3db")
    with open(path, "r+b") as f:
        page_size = int.from_bytes(f.read(18)[16:18], "big")
        f.seek(page_size * 20)  # page 21, a leaf of the projects table
        f.write(b"\x00" * 16)
    write_defaults(fixture, {})

    # Rows the reader skips or cannot use: NULL id, NULL data, an integer id, data that reads as a
    # drawing without cells (imported), text that is not JSON (no drawing: unparsable); the resume
    # file names the unparsable one.
    fixture, docs = fixture_folder(out, "unparsable-rows")
    rows = [
        (None, None, "pixel_drawing", json.dumps(drawing("orphan"))),
        ("old-no-data", None, "pixel_drawing", None),
        (77, None, None, json.dumps(drawing("numbered", painted=9, status="done", completion=1.0))),
        ("old-empty", None, "pixel_drawing", json.dumps({"title": "nothing here"})),
        ("old-garbage", None, "book", "this is not JSON"),
        ("old-fine", "post-1", "pixel_drawing", json.dumps(drawing("fine", painted=1, status="in_progress", completion=0.1))),
    ]
    write_database(docs, rows, [("old-fine", 9), (77, 8)])
    write_json(docs, "resume_drawing_save.json", {"project_in_progress": "old-garbage"})
    write_defaults(fixture, {})

    # A book of three pages and a one-page book, with the resume file naming the first.
    fixture, docs = fixture_folder(out, "book")
    pages = [drawing("garden_%d" % i, painted=i * 3, status="in_progress" if i else "not_started",
                     completion=i / 3.0) for i in range(3)]
    rows = [
        ("old-garden", "post-300", "book", json.dumps(book("Garden", pages))),
        ("old-single-page", None, "book", json.dumps(book("Single", [drawing("single_page", painted=2)]))),
    ]
    write_database(docs, rows, [("old-garden", 2), ("old-single-page", 1)])
    write_json(docs, "resume_drawing_save.json", {"project_in_progress": "old-garden"})
    write_defaults(fixture, {})

    # A resume file that cannot be parsed, after good projects.
    fixture, docs = fixture_folder(out, "broken-resume")
    write_database(docs, [("old-single", None, "pixel_drawing", json.dumps(drawing("resumed", painted=1)))], [])
    write_text(docs, "resume_drawing_save.json", "{not json")
    write_defaults(fixture, {})

    print("legacy fixtures written to", out)


if __name__ == "__main__":
    main()

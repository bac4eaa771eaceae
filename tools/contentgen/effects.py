#!/usr/bin/env python3
"""Writes the barrel, puff, hazard, danger, burn-mark and fx templates into content/prefabs/.

Run: python3 tools/contentgen/effects.py
"""
import json
import os

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "prefabs"))


def part(name, mesh, material, position, scale, rotation=None, layer=None):
    t = {"position": position, "scale": scale}
    if rotation:
        t["rotation"] = rotation
    o = {"name": name, "transform": t,
         "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]}
    if layer:
        o["layer"] = layer
    return o


def write(name, objects):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"name": name, "objects": objects}, f, indent=1)
        f.write("\n")


# A red oil drum, 3.2 high and 2.2 across, with two yellow warning bands and dark rims.
BARREL_H, BARREL_R = 3.2, 1.1


def barrel():
    d = 2 * BARREL_R
    looks = [
        part("Drum", "Cylinder", "barrel-red", [0, BARREL_H / 2, 0], [d, BARREL_H / 2, d]),
        part("BandLow", "Cylinder", "coin", [0, BARREL_H * 0.3, 0], [d * 1.03, 0.14, d * 1.03]),
        part("BandHigh", "Cylinder", "coin", [0, BARREL_H * 0.7, 0], [d * 1.03, 0.14, d * 1.03]),
        part("RimTop", "Cylinder", "metal-dark", [0, BARREL_H - 0.06, 0], [d * 1.06, 0.06, d * 1.06]),
        part("RimBottom", "Cylinder", "metal-dark", [0, 0.06, 0], [d * 1.06, 0.06, d * 1.06]),
        part("Cap", "Cylinder", "metal-dark", [0.5, BARREL_H + 0.08, 0.3], [0.4, 0.08, 0.4]),
        part("Mark", "Cube", "coin", [0, BARREL_H / 2, -BARREL_R * 0.98], [0.9, 0.9, 0.06], [0, 0, 45]),
        part("MarkDot", "Cube", "metal-dark", [0, BARREL_H / 2, -BARREL_R * 1.02], [0.34, 0.34, 0.04], [0, 0, 45]),
    ]
    return [{
        "name": "Barrel", "tag": "Actionable", "layer": "Level",
        "components": [
            {"type": "Rigidbody", "mass": 20, "angularDrag": 0.5},
            {"type": "BoxCollider", "center": [0, BARREL_H / 2, 0], "size": [d * 0.9, BARREL_H, d * 0.9]},
            {"type": "NailAction", "id": "action"},
            {"type": "ExplosiveBarrel", "nailAction": "#action", "smokeTemplate": "prefab:puff"},
        ],
        "children": looks,
    }]


# The puff's look: it wakes dark with a white rim, flashes white, runs through yellow, orange and
# red to black while its base turns smoke grey, swells and shrinks away. Colours eased by the
# timeline keep alpha 0 (the working colour's); the constant white flash and the waking colours 1.
BLACK, WHITE = [0, 0, 0, 1], [1, 1, 1, 1]
FLASH, YELLOW, ORANGE, RED, GONE = [1, 1, 1, 0], [1, 1, 0, 0], [1, 0.55, 0, 0], [1, 0.22, 0, 0], [0, 0, 0, 0]
SMOKE = [0.34, 0.34, 0.34, 0]
POP = {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
                {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}
SWELL = ("size", 1.5, 2.2, (0.02, 0.08), "Custom", POP)
SHRINK = ("size", 2.2, 1, (0.1, 0.5), "InOutQuad")
FADE = ("_EmissionColor", RED, GONE, (0.4, 0.2))


def change(prop, frm, to, span=None, ease=None, curve=None):
    """One eased change of a material colour or value; `span` is (delay, duration), none for a constant."""
    c = {"property": prop, "from": frm, "to": to}
    if span:
        c["delay"], c["duration"] = span
    if ease:
        c["ease"] = ease
    if curve:
        c["curve"] = curve
    return c


def stage(until, colours=(), values=()):
    """One row of a timeline (no bound for the start row), its changes made from table rows."""
    s = {} if until is None else {"until": until}
    if colours:
        s["colours"] = [change(*c) for c in colours]
    if values:
        s["values"] = [change(*v) for v in values]
    return s


# One row per stage of the timeline: until, colour changes, value changes.
PUFF_STAGES = [
    (0.02,),
    (0.1, [("_EmissionColor", WHITE, WHITE), ("_FresnelColor", FLASH, YELLOW, (0.02, 0.08))],
     [("_FresnelStrength", 1, 1), SWELL]),
    (0.2, [("_EmissionColor", FLASH, YELLOW, (0.1, 0.1)), ("_FresnelColor", YELLOW, ORANGE, (0.1, 0.1))], [SHRINK]),
    (0.3, [("_EmissionColor", YELLOW, ORANGE, (0.2, 0.1)), ("_FresnelColor", ORANGE, RED, (0.2, 0.1))], [SHRINK]),
    (0.4, [("_EmissionColor", ORANGE, RED, (0.3, 0.1)), ("_FresnelColor", RED, GONE, (0.3, 0.1))], [SHRINK]),
    (0.5, [FADE], [SHRINK, ("_FresnelStrength", 1, 2, (0.4, 0.1), "InQuad")]),
    (0.6, [FADE, ("_DiffColor", GONE, SMOKE, (0.4, 0.2), "InOutQuad")], [SHRINK]),
    (1.1, [], [("size", 1, 0.001, (0.6, 0.5), "InQuad")]),
]

PUFF_LOOK = {
    "start": stage(None, [("_DiffColor", BLACK, BLACK), ("_EmissionColor", BLACK, BLACK), ("_FresnelColor", WHITE, WHITE)],
                   [("_FresnelStrength", 0.2, 0.2)]),
    "timeline": [stage(*row) for row in PUFF_STAGES],
    "lifetime": 1.1,
    "startSize": 1.5,
    "baseScale": 2.4,
    "sizeSpread": 1.3,
    "speedRange": [0.36, 0.47],
    "risingSpeed": 0.3,
    "speedKept": 0.89,
    "wander": 0.1,
    "startOffset": 0.7
}


def puff():
    return [{
        "name": "Puff", "layer": "Ignore Raycast",
        "components": [
            {"type": "MeshFilter", "mesh": "Sphere"},
            {"type": "MeshRenderer", "materials": ["puff"]},
            dict(type="ExplosionParticle", **PUFF_LOOK),
        ],
    }]


def burn():
    return [{
        "name": "Burn", "layer": "Ignore Raycast",
        "components": [
            {"type": "MeshFilter", "mesh": "Quad"},
            {"type": "MeshRenderer", "materials": ["burn-mark"]},
            {"type": "BurnParticle", "startColour": [1, 0, 0, 1], "lifetime": 2,
             "glow": {"from": 1, "to": 0, "delay": 0.2, "duration": 0.2, "ease": "InOutQuad"},
             "fade": {"from": 1, "to": 0, "delay": 1, "duration": 1, "ease": "InOutQuad"}},
        ],
        "transform": {"scale": [1.4, 1.4, 1.4]},
    }]


def hazard(name, mass, size, looks):
    return [{
        "name": name, "layer": "Level",
        "components": [
            {"type": "Rigidbody", "mass": mass, "isKinematic": True},
            {"type": "BoxCollider", "size": size},
            {"type": "Hazard"},
        ],
        "children": looks,
    }]


def crate():
    s = 2.2
    return hazard("HazardCrate", 30, [s, s, s], [
        part("Box", "Cube", "wood", [0, 0, 0], [s, s, s]),
        part("BandA", "Cube", "metal-dark", [0, 0.8, 0], [s * 1.04, 0.22, s * 1.04]),
        part("BandB", "Cube", "metal-dark", [0, -0.8, 0], [s * 1.04, 0.22, s * 1.04]),
        part("Brace", "Cube", "wood", [0, 0, -s / 2 - 0.04], [s * 1.25, 0.28, 0.1], [0, 0, 45]),
    ])


def girder():
    length = 6.0
    return hazard("HazardGirder", 60, [length, 0.7, 0.7], [
        part("Web", "Cube", "danger", [0, 0, 0], [length, 0.5, 0.16]),
        part("FlangeTop", "Cube", "danger", [0, 0.3, 0], [length, 0.1, 0.7]),
        part("FlangeBottom", "Cube", "danger", [0, -0.3, 0], [length, 0.1, 0.7]),
        part("Stripe", "Cube", "metal-dark", [0, 0, 0.1], [0.5, 0.46, 0.04]),
    ])


def anvil():
    return hazard("HazardAnvil", 80, [2.4, 1.4, 1.2], [
        part("Face", "Cube", "metal-dark", [0, 0.45, 0], [2.4, 0.5, 1.1]),
        part("Horn", "Cone", "metal-dark", [1.6, 0.45, 0], [0.9, 1.0, 0.9], [0, 0, -90]),
        part("Waist", "Cube", "metal-dark", [0, -0.15, 0], [1.0, 0.7, 0.8]),
        part("Foot", "Cube", "metal-dark", [0, -0.55, 0], [1.8, 0.3, 1.2]),
        part("Weight", "Cube", "coin", [0, 0.45, -0.57], [0.9, 0.3, 0.04]),
    ])


def rope(name, x, top, bottom):
    h = top - bottom
    return part(name, "Cylinder", "metal-dark", [x, bottom + h / 2, 0], [0.12, h / 2, 0.12])


def danger():
    # Two hazards hung 9 and 10 units up, 6.5 apart, on cables from a beam; cables and beam stay, the loads drop.
    return [{
        "name": "Danger",
        "components": [{"type": "DangerController", "hazards": ["Crate", "Anvil"]}],
        "children": [
            part("Beam", "Cube", "danger", [0, 13.3, 0], [10, 0.5, 0.6]),
            rope("CableA", -3, 13.1, 10.1), rope("CableB", 3.5, 13.1, 10.7),
            dict(prefab="hazard-crate", name="Crate", transform={"position": [-3, 9, 0]}),
            dict(prefab="hazard-anvil", name="Anvil", transform={"position": [3.5, 10, 0]}),
        ],
    }]


def danger_girder():
    return [{
        "name": "DangerGirder",
        "components": [{"type": "DangerController", "hazards": ["Girder"]}],
        "children": [
            part("Beam", "Cube", "danger", [0, 13.3, 0], [8, 0.5, 0.6]),
            rope("CableA", -2.5, 13.1, 10.3), rope("CableB", 2.5, 13.1, 10.3),
            dict(prefab="hazard-girder", name="Girder", transform={"position": [0, 10, 0]}),
        ],
    }]


# The short bursts spawned by hits, deaths, screams and a nail's stop: one row per emitter, in the
# order of the template's children. Columns: template, material, count, lifetime (s), speed, size,
# colour, cone angle (degrees), then the optional fall (gravity modifier), growth (end size factor)
# and turn of the emitter (degrees; a burst sprays along the nail's flight unless turned).
MIST, GLOW = "rig-particle", "rig-particle-glow"
BURSTS = [
    ("fx-hit", MIST, 16, 0.45, 7, 0.35, [0.78, 0.04, 0.08, 1], 70, 1.5, 0.4),
    ("fx-hit", GLOW, 6, 0.2, 2, 0.4, [1, 0.9, 0.7, 0.55], 180, None, 1.3),
    ("fx-dust", MIST, 8, 0.45, 3, 0.3, [0.86, 0.8, 0.7, 0.4], 180, None, 1.6),
    # sparks thrown back out of what the nail struck, falling as they cool, and the white-hot spot
    ("fx-dust", GLOW, 16, 0.32, 10, 0.16, [1, 0.78, 0.32, 1], 55, 2.2, 0.25, [0, 180, 0]),
    ("fx-dust", GLOW, 1, 0.08, 0, 0.7, [1, 0.92, 0.7, 0.6], 0, None, 1.4),
    ("fx-death", MIST, 10, 0.45, 4, 0.35, [0.92, 0.92, 0.92, 0.35], 180, None, 1.4),
    ("fx-death", GLOW, 14, 0.5, 8, 0.5, [1, 0.25, 0.15, 1], 180, 0.8, 0.3),
    ("fx-headshot", GLOW, 30, 0.55, 10, 0.6, [1, 0.82, 0.1, 1], 180, None, 0.2),
    ("fx-headshot", GLOW, 3, 0.12, 0, 1.1, [1, 1, 0.85, 0.45], 0, None, 1.3),
    ("fx-headshot", MIST, 16, 0.6, 5, 0.45, [0.8, 0.05, 0.1, 1], 180, 1.2, None),
    ("fx-scream", GLOW, 6, 0.35, 4, 0.35, [1, 0.5, 0.3, 1], 70, None, None),
]
# Seconds before each template removes itself, and what it carries besides its bursts.
FX_LIFETIME = {"fx-hit": 1.5, "fx-dust": 1.5, "fx-death": 2, "fx-headshot": 2, "fx-scream": 0.9}
FX_EXTRA_COMPONENTS = {
    "fx-scream": [{"type": "Animator", "controller": "rig-scream"}],
    "fx-dust": [{"type": "EffectSound", "sound": "nail-thunk", "minPitch": 0.9, "maxPitch": 1.1, "volume": 0.9}],
}
FX_EXTRA_CHILDREN = {"fx-scream": [{"name": "Mark", "components": [
    {"type": "MeshFilter", "mesh": "rig-exclaim"}, {"type": "MeshRenderer", "materials": ["rig-scream"]}]}]}


def emitter(material, count, lifetime, speed, size, colour, angle, fall=None, growth=None):
    """One burst: every particle at once, in world space, never repeated."""
    e = {"type": "ParticleSystem", "looping": False, "playOnAwake": True, "duration": 0.1, "emissionRate": 0,
         "simulationSpace": "World", "materials": [material], "burstCount": count, "startLifetime": lifetime,
         "startSpeed": speed, "startSize": size, "startColor": colour, "shapeAngle": angle}
    if fall is not None:
        e["gravityModifier"] = fall
    if growth is not None:
        e["endSizeFactor"] = growth
    return e


def fx(name):
    rows = [row[1:] for row in BURSTS if row[0] == name]
    children = []
    for i, row in enumerate(rows):
        child = {"name": "Burst%d" % i}
        if len(row) > 9:
            child["transform"] = {"rotation": row[9]}
        child["components"] = [emitter(*row[:9])]
        children.append(child)
    return [{"name": name,
             "components": [{"type": "DestroyTimer", "timer": FX_LIFETIME[name]}] + FX_EXTRA_COMPONENTS.get(name, []),
             "children": children + FX_EXTRA_CHILDREN.get(name, [])}]


# The finish line, placed at a level's exit facing the way the player comes (+z): a chequered strip
# on the floor between two posts, a chequered flag of a banner across them, and the confetti the
# Finish component lets go when the player crosses: rain ahead, a cannon on each post and a pop of
# streamers in front of the camera.
FINISH_WIDTH, FINISH_HEIGHT = 17.2, 8.8
CONFETTI = [("Red", [1, 0.22, 0.3, 1]), ("Yellow", [1, 0.85, 0.1, 1]), ("Cyan", [0.15, 0.85, 1, 1]),
            ("Green", [0.35, 1, 0.35, 1]), ("Pink", [1, 0.4, 0.9, 1])]
# Per kind of confetti: colours used, then the emitter's fields.
CONFETTI_KINDS = {
    "rain": (5, {"looping": True, "duration": 4, "startLifetime": 3.5, "startSpeed": 2.5, "startSize": 0.4,
                 "emissionRate": 24, "maxParticles": 120, "gravityModifier": 0.18, "shapeAngle": 75}),
    "cannon": (4, {"looping": False, "duration": 0.5, "startLifetime": 2.4, "startSpeed": 16, "startSize": 0.35,
                   "emissionRate": 0, "burstCount": 40, "maxParticles": 48, "gravityModifier": 0.5,
                   "shapeAngle": 20}),
    "pop": (5, {"looping": False, "duration": 0.2, "startLifetime": 1.8, "startSpeed": 7, "startSize": 0.35,
                "emissionRate": 0, "burstCount": 20, "maxParticles": 20, "gravityModifier": 0.6,
                "shapeAngle": 180}),
}


def confetti(name, kind, transform, active=None):
    count, fields = CONFETTI_KINDS[kind]
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["transform"] = transform
    o["children"] = [{"name": colour, "layer": "Level", "components": [dict(
        {"type": "ParticleSystem", "materials": ["rig-particle"], "startColor": rgba, "simulationSpace": "World",
         "fadeOut": False}, **fields)]} for colour, rgba in CONFETTI[:count]]
    return o


def finish():
    looks = []
    for col in range(8):
        for row in range(2):
            material = "metal-dark" if (row + col) % 2 == 0 else "theme-wall"
            looks.append(part("Check%d%d" % (row, col), "Cube", material, [-7.0 + 2 * col, 0.024, -0.5 + row],
                              [2, 0.048, 1.0], layer="Level"))
    looks += [
        part("PostLeft", "Cube", "theme-accent", [-8.6, FINISH_HEIGHT / 2, 0], [0.7, FINISH_HEIGHT, 0.7], layer="Level"),
        part("PostRight", "Cube", "theme-accent", [8.6, FINISH_HEIGHT / 2, 0], [0.7, FINISH_HEIGHT, 0.7], layer="Level"),
        part("Banner", "Cube", "metal-dark", [0, 7.7, 0], [16.6, 2.6, 0.3], layer="Level"),
        part("BannerStripe", "Cube", "theme-accent", [0, 6.25, -0.05], [16.6, 0.3, 0.36], layer="Level"),
    ]
    # The flag: white squares on the dark board, two rows of fourteen, on the face the player sees.
    for col in range(14):
        for row in range(2):
            if (row + col) % 2 == 0:
                looks.append(part("Flag%d%02d" % (row, col), "Cube", "rig-shirt-white",
                                  [-7.15 + 1.1 * col, 7.2 + 1.0 * row, -0.17], [1.1, 1.0, 0.04], layer="Level"))
    rain = confetti("ConfettiRain", "rain", {"position": [0, 10, 12], "rotation": [90, 0, 0]}, False)
    # The pop hangs in the rain's frame, turned back upright: 8 up and 15 ahead of the line, above
    # the middle of the view of a player standing on it.
    rain["children"].append(confetti("Pop", "pop", {"position": [0, 3, 2], "rotation": [-90, 0, 0]}))
    left = confetti("ConfettiLeft", "cannon", {"position": [-8.6, 1, 0], "rotation": [-32, 22, 0]}, False)
    right = confetti("ConfettiRight", "cannon", {"position": [8.6, 1, 0], "rotation": [-32, -22, 0]}, False)
    return [{
        "name": "FinishLine", "layer": "Level",
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 4, 0], "size": [FINISH_WIDTH, 8, 1.2]},
            {"type": "Finish", "confettiRain": "ConfettiRain", "confettiLeft": "ConfettiLeft",
             "confettiRight": "ConfettiRight"},
        ],
        "children": looks + [rain, left, right],
    }]


write("barrel", barrel())
write("puff", puff())
write("burn", burn())
write("hazard-crate", crate())
write("hazard-girder", girder())
write("hazard-anvil", anvil())
write("danger", danger())
write("danger-girder", danger_girder())
write("level-finish", finish())
for name in FX_LIFETIME:
    write(name, fx(name))

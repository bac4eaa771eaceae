#!/usr/bin/env python3
"""Writes the barrel, puff, hazard, danger and burn-mark templates into content/prefabs/.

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
PUFF_LOOK = {
    "start": {
        "colours": [
            {
                "property": "_DiffColor",
                "from": [
                    0,
                    0,
                    0,
                    1
                ],
                "to": [
                    0,
                    0,
                    0,
                    1
                ]
            },
            {
                "property": "_EmissionColor",
                "from": [
                    0,
                    0,
                    0,
                    1
                ],
                "to": [
                    0,
                    0,
                    0,
                    1
                ]
            },
            {
                "property": "_FresnelColor",
                "from": [
                    1,
                    1,
                    1,
                    1
                ],
                "to": [
                    1,
                    1,
                    1,
                    1
                ]
            }
        ],
        "values": [
            {
                "property": "_FresnelStrength",
                "from": 0.2,
                "to": 0.2
            }
        ]
    },
    "timeline": [
        {
            "until": 0.02
        },
        {
            "until": 0.1,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        1,
                        1,
                        1
                    ],
                    "to": [
                        1,
                        1,
                        1,
                        1
                    ]
                },
                {
                    "property": "_FresnelColor",
                    "from": [
                        1,
                        1,
                        1,
                        0
                    ],
                    "to": [
                        1,
                        1,
                        0,
                        0
                    ],
                    "delay": 0.02,
                    "duration": 0.08
                }
            ],
            "values": [
                {
                    "property": "_FresnelStrength",
                    "from": 1,
                    "to": 1
                },
                {
                    "property": "size",
                    "from": 1.5,
                    "to": 2.2,
                    "delay": 0.02,
                    "duration": 0.08,
                    "ease": "Custom",
                    "curve": {
                        "keys": [
                            {
                                "time": 0,
                                "value": 0,
                                "inTangent": 0,
                                "outTangent": 2
                            },
                            {
                                "time": 1,
                                "value": 1,
                                "inTangent": 0,
                                "outTangent": 0
                            }
                        ]
                    }
                }
            ]
        },
        {
            "until": 0.2,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        1,
                        1,
                        0
                    ],
                    "to": [
                        1,
                        1,
                        0,
                        0
                    ],
                    "delay": 0.1,
                    "duration": 0.1
                },
                {
                    "property": "_FresnelColor",
                    "from": [
                        1,
                        1,
                        0,
                        0
                    ],
                    "to": [
                        1,
                        0.55,
                        0,
                        0
                    ],
                    "delay": 0.1,
                    "duration": 0.1
                }
            ],
            "values": [
                {
                    "property": "size",
                    "from": 2.2,
                    "to": 1,
                    "delay": 0.1,
                    "duration": 0.5,
                    "ease": "InOutQuad"
                }
            ]
        },
        {
            "until": 0.3,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        1,
                        0,
                        0
                    ],
                    "to": [
                        1,
                        0.55,
                        0,
                        0
                    ],
                    "delay": 0.2,
                    "duration": 0.1
                },
                {
                    "property": "_FresnelColor",
                    "from": [
                        1,
                        0.55,
                        0,
                        0
                    ],
                    "to": [
                        1,
                        0.22,
                        0,
                        0
                    ],
                    "delay": 0.2,
                    "duration": 0.1
                }
            ],
            "values": [
                {
                    "property": "size",
                    "from": 2.2,
                    "to": 1,
                    "delay": 0.1,
                    "duration": 0.5,
                    "ease": "InOutQuad"
                }
            ]
        },
        {
            "until": 0.4,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        0.55,
                        0,
                        0
                    ],
                    "to": [
                        1,
                        0.22,
                        0,
                        0
                    ],
                    "delay": 0.3,
                    "duration": 0.1
                },
                {
                    "property": "_FresnelColor",
                    "from": [
                        1,
                        0.22,
                        0,
                        0
                    ],
                    "to": [
                        0,
                        0,
                        0,
                        0
                    ],
                    "delay": 0.3,
                    "duration": 0.1
                }
            ],
            "values": [
                {
                    "property": "size",
                    "from": 2.2,
                    "to": 1,
                    "delay": 0.1,
                    "duration": 0.5,
                    "ease": "InOutQuad"
                }
            ]
        },
        {
            "until": 0.5,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        0.22,
                        0,
                        0
                    ],
                    "to": [
                        0,
                        0,
                        0,
                        0
                    ],
                    "delay": 0.4,
                    "duration": 0.2
                }
            ],
            "values": [
                {
                    "property": "size",
                    "from": 2.2,
                    "to": 1,
                    "delay": 0.1,
                    "duration": 0.5,
                    "ease": "InOutQuad"
                },
                {
                    "property": "_FresnelStrength",
                    "from": 1,
                    "to": 2,
                    "delay": 0.4,
                    "duration": 0.1,
                    "ease": "InQuad"
                }
            ]
        },
        {
            "until": 0.6,
            "colours": [
                {
                    "property": "_EmissionColor",
                    "from": [
                        1,
                        0.22,
                        0,
                        0
                    ],
                    "to": [
                        0,
                        0,
                        0,
                        0
                    ],
                    "delay": 0.4,
                    "duration": 0.2
                },
                {
                    "property": "_DiffColor",
                    "from": [
                        0,
                        0,
                        0,
                        0
                    ],
                    "to": [
                        0.34,
                        0.34,
                        0.34,
                        0
                    ],
                    "delay": 0.4,
                    "duration": 0.2,
                    "ease": "InOutQuad"
                }
            ],
            "values": [
                {
                    "property": "size",
                    "from": 2.2,
                    "to": 1,
                    "delay": 0.1,
                    "duration": 0.5,
                    "ease": "InOutQuad"
                }
            ]
        },
        {
            "until": 1.1,
            "values": [
                {
                    "property": "size",
                    "from": 1,
                    "to": 0.001,
                    "delay": 0.6,
                    "duration": 0.5,
                    "ease": "InQuad"
                }
            ]
        }
    ],
    "lifetime": 1.1,
    "startSize": 1.5,
    "baseScale": 2.4,
    "sizeSpread": 1.3,
    "speedRange": [
        0.36,
        0.47
    ],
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


write("barrel", barrel())
write("puff", puff())
write("burn", burn())
write("hazard-crate", crate())
write("hazard-girder", girder())
write("hazard-anvil", anvil())
write("danger", danger())
write("danger-girder", danger_girder())

"""Writes the character rigs, their clips and the nail and effect templates.

Run it after changing a rig: python3 tools/contentgen/rigs.py
It rewrites content/assets/nail/rigs.json and the enemy, hostage and nail templates in
content/prefabs (enemy-bare, enemy-armoured and hostage-b are written by hand over enemy and hostage;
the fx templates come from effects.py). Body parts are separate flat objects (a ragdoll needs each as its own body), so
the clips are posed by forward kinematics here and written as each part's local pose.
"""
import json, math, os

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))

# Rotations compose as the engine's do: q = qy * qx * qz, angles in degrees.


def qmul(a,b):
    aw,ax,ay,az=a; bw,bx,by,bz=b
    return (aw*bw-ax*bx-ay*by-az*bz, aw*bx+ax*bw+ay*bz-az*by, aw*by-ax*bz+ay*bw+az*bx, aw*bz+ax*by-ay*bx+az*bw)
def axis(ax,deg):
    h=math.radians(deg)/2; s=math.sin(h)
    return (math.cos(h), s*ax[0], s*ax[1], s*ax[2])
def euler(x,y,z):
    return qmul(axis((0,1,0),y), qmul(axis((1,0,0),x), axis((0,0,1),z)))
def rot(q,v):
    w,x,y,z=q
    p=(0,)+tuple(v)
    r=qmul(qmul(q,p),(w,-x,-y,-z))
    return r[1:]
def to_euler(q):
    w,x,y,z=q
    sx=max(-1,min(1,2*(w*x-y*z)))
    ex=math.degrees(math.asin(sx))
    ey=math.degrees(math.atan2(2*(w*y+x*z),1-2*(x*x+y*y)))
    ez=math.degrees(math.atan2(2*(w*z+x*y),1-2*(x*x+z*z)))
    return (ex,ey,ez)
R = lambda v: [round(x, 4) for x in v]

# name, id, parent id, pivot offset from the parent's pivot, mass
SKELETON = [
    ("Hips", "hips", None, (0, 3.0, 0), 3.0),
    ("Spine", "spine", "hips", (0, 0.35, 0), 4.0),
    ("mixamorig:Head", "head", "spine", (0, 1.8, 0), 1.5),
    ("LeftArm", "larm", "spine", (-1.15, 1.5, 0), 1.0),
    ("LeftForeArm", "lfore", "larm", (0, -1.25, 0), 0.8),
    ("RightArm", "rarm", "spine", (1.15, 1.5, 0), 1.0),
    ("RightForeArm", "rfore", "rarm", (0, -1.25, 0), 0.8),
    ("LeftUpLeg", "lthigh", "hips", (-0.45, -0.2, 0), 2.0),
    ("LeftLeg", "lshin", "lthigh", (0, -1.4, 0), 1.5),
    ("RightUpLeg", "rthigh", "hips", (0.45, -0.2, 0), 2.0),
    ("RightLeg", "rshin", "rthigh", (0, -1.4, 0), 1.5),
]
BONE = {s[1]: i for i, s in enumerate(SKELETON)}
NAME = {s[1]: s[0] for s in SKELETON}
# the collider of each part: (size, centre) of a box in the part's own space
COLLIDERS = {
    "hips": ((1.5, 0.8, 0.95), (0, 0.05, 0)),
    "spine": ((1.75, 1.6, 1.0), (0, 0.85, 0)),
    "head": ((0.95, 1.05, 0.95), (0, 0.55, 0)),
    "larm": ((0.5, 1.25, 0.5), (0, -0.6, 0)),
    "lfore": ((0.45, 1.4, 0.45), (0, -0.65, 0)),
    "rarm": ((0.5, 1.25, 0.5), (0, -0.6, 0)),
    "rfore": ((0.45, 1.4, 0.45), (0, -0.65, 0)),
    "lthigh": ((0.6, 1.45, 0.65), (0, -0.7, 0)),
    "lshin": ((0.5, 1.4, 0.6), (0, -0.7, 0)),
    "rthigh": ((0.6, 1.45, 0.65), (0, -0.7, 0)),
    "rshin": ((0.5, 1.4, 0.6), (0, -0.7, 0)),
}


def box(bone, size, pos, sub, rot_=None):
    p = {"shape": "box", "size": R(size), "position": R(pos), "subMesh": sub, "bone": BONE[bone]}
    if rot_: p["rotation"] = rot_
    return p


def cyl(bone, r, h, pos, sub, rot_=None, seg=10):
    p = {"shape": "cylinder", "radius": r, "height": h, "position": R(pos), "subMesh": sub, "bone": BONE[bone],
         "segments": seg}
    if rot_: p["rotation"] = rot_
    return p


def body_parts(top, sleeve, hands, legs, shoes, face, eyes):
    """The mesh parts every rig shares; the sub-mesh numbers pick the material of each."""
    return [
        box("hips", (1.5, 0.75, 0.95), (0, 0.05, 0), legs),
        box("spine", (1.75, 1.6, 1.0), (0, 0.85, 0), top),
        box("spine", (0.7, 0.25, 0.7), (0, 1.72, 0), face),          # neck
        box("head", (0.95, 1.05, 0.95), (0, 0.55, 0), face),
        box("head", (0.16, 0.16, 0.05), (-0.21, 0.62, 0.48), eyes),
        box("head", (0.16, 0.16, 0.05), (0.21, 0.62, 0.48), eyes),
        box("head", (0.22, 0.25, 0.12), (0, 0.4, 0.5), face),         # nose
        box("larm", (0.52, 1.3, 0.52), (0, -0.6, 0), sleeve),
        box("lfore", (0.46, 1.05, 0.46), (0, -0.5, 0), sleeve),
        box("lfore", (0.42, 0.42, 0.42), (0, -1.2, 0), hands),
        box("rarm", (0.52, 1.3, 0.52), (0, -0.6, 0), sleeve),
        box("rfore", (0.46, 1.05, 0.46), (0, -0.5, 0), sleeve),
        box("rfore", (0.42, 0.42, 0.42), (0, -1.2, 0), hands),
        box("lthigh", (0.62, 1.5, 0.66), (0, -0.7, 0), legs),
        box("lshin", (0.54, 1.2, 0.58), (0, -0.6, 0), legs),
        box("lshin", (0.6, 0.26, 1.0), (0, -1.27, 0.18), shoes),
        box("rthigh", (0.62, 1.5, 0.66), (0, -0.7, 0), legs),
        box("rshin", (0.54, 1.2, 0.58), (0, -0.6, 0), legs),
        box("rshin", (0.6, 0.26, 1.0), (0, -1.27, 0.18), shoes),
    ]


# Enemy sub-meshes: 0 suit, 1 face, 2 hands, 3 shirt, 4 tie and hat band, 5 eyes, 6 hat, hair and shoes
ENEMY_MATERIALS = ["enemy-suit", "enemy-face", "enemy-skin", "rig-shirt-white", "rig-tie-red", "rig-eye",
                   "rig-black"]


def enemy_mesh(hat):
    parts = body_parts(0, 0, 2, 0, 6, 1, 5)
    parts += [
        box("spine", (0.55, 1.35, 0.05), (0, 1.0, 0.51), 3),
        box("spine", (0.2, 1.05, 0.07), (0, 0.98, 0.545), 4),
        box("spine", (0.3, 0.2, 0.08), (0, 1.55, 0.55), 4),
    ]
    if hat:
        parts += [
            cyl("head", 0.85, 0.08, (0, 1.1, 0), 6, seg=12),
            cyl("head", 0.55, 0.55, (0, 1.4, 0), 6, seg=12),
            cyl("head", 0.56, 0.13, (0, 1.2, 0), 4, seg=12),
        ]
    else:
        parts += [
            box("head", (1.0, 0.28, 1.0), (0, 1.12, -0.02), 6),
            box("head", (1.0, 0.5, 0.3), (0, 0.85, -0.36), 6),
        ]
    return parts


# Hostage sub-meshes: 0 shirt, 1 face (the mouth: a scream, a grin once saved), 2 skin, 3 trousers,
# 4 hair, 5 eyes, 6 shoes
def hostage_materials(shirt, trousers):
    return [shirt, "rig-mouth-scream", "hostage-face", trousers, "rig-hair", "rig-eye", "rig-shoe-white"]


def hostage_mesh(long_hair):
    parts = body_parts(0, 0, 2, 3, 6, 2, 5)
    parts += [box("head", (1.02, 0.3, 1.02), (0, 1.1, -0.02), 4),
              box("head", (1.02, 0.55 if not long_hair else 1.1, 0.3), (0, 0.82 if not long_hair else 0.55, -0.37), 4)]
    parts += [box("head", (0.42, 0.2, 0.06), (0, 0.2, 0.49), 1)]
    return parts


# ---- animation: poses by forward kinematics over the flat list of parts ----------------------------

def fk(pose, hips_offset=(0, 0, 0)):
    out = {}
    for name, ident, parent, offset, _ in SKELETON:
        local = euler(*pose.get(ident, (0, 0, 0)))
        if parent is None:
            pos = tuple(o + h for o, h in zip(offset, hips_offset))
            q = local
        else:
            ppos, pq = out[parent]
            d = rot(pq, offset)
            pos = tuple(a + b for a, b in zip(ppos, d))
            q = qmul(pq, local)
        out[ident] = (pos, q)
    return out


def clip(name, length, sampler, samples=9, loop=True):
    times = [length * i / (samples - 1) for i in range(samples)]
    frames = [fk(*sampler(t / length * 2 * math.pi)) for t in times]
    curves = []
    for _, ident, _, _, _ in SKELETON:
        prev = None
        eul = []
        for f in frames:
            e = list(to_euler(f[ident][1]))
            if prev:
                for i in range(3):
                    while e[i] - prev[i] > 180: e[i] -= 360
                    while e[i] - prev[i] < -180: e[i] += 360
            eul.append(e)
            prev = e
        for ch, axis in enumerate("xyz"):
            curves.append({"path": NAME[ident], "property": "localPosition." + axis,
                           "keys": [{"time": round(t, 4), "value": round(f[ident][0][ch], 4)} for t, f in zip(times, frames)]})
            curves.append({"path": NAME[ident], "property": "localEulerAngles." + axis,
                           "keys": [{"time": round(t, 4), "value": round(e[ch], 3)} for t, e in zip(times, eul)]})
    return {"type": "AnimationClip", "name": name, "loop": loop, "length": length, "curves": curves}


S = math.sin
C = math.cos
GUN_ARM = -78


def enemy_idle(p):
    return ({"spine": (2 * S(p), 0, 0), "head": (-2 * S(p), 0, 0), "rarm": (GUN_ARM + 2 * S(p), 0, 6),
             "rfore": (-10, 0, 0), "larm": (4 * S(p), 0, -8), "lfore": (-12, 0, 0), "lshin": (4, 0, 0),
             "rshin": (4, 0, 0)}, (0, -0.03 * (1 - C(p)), 0))


def enemy_walk(p):
    return ({"lthigh": (-28 * S(p), 0, 0), "rthigh": (28 * S(p), 0, 0),
             "lshin": (8 + 22 * max(0.0, -S(p + 0.6)), 0, 0), "rshin": (8 + 22 * max(0.0, S(p + 0.6)), 0, 0),
             "larm": (24 * S(p), 0, -6), "lfore": (-18, 0, 0), "rarm": (GUN_ARM + 5 * S(2 * p), 0, 6),
             "rfore": (-8, 0, 0), "spine": (4, 5 * S(p), 0), "head": (-4, -5 * S(p), 0)},
            (0, 0.1 * abs(C(p)) - 0.1, 0))


def hostage_scream(p):
    t = 5 * S(2 * p)
    return ({"larm": (-10, 0, -145 + t), "lfore": (0, 0, 35), "rarm": (-10, 0, 145 - t), "rfore": (0, 0, -35),
             "spine": (-4 + 2 * S(p), 0, 2 * S(2 * p)), "head": (-14 + 4 * S(p), 6 * S(p), 0),
             "lthigh": (-4, 0, -4), "rthigh": (-4, 0, 4), "lshin": (8, 0, 0), "rshin": (8, 0, 0)},
            (0, -0.05 + 0.04 * S(2 * p), 0))


def hostage_cheer(p):
    up = max(0.0, S(p))
    return ({"larm": (0, 0, -160 + 15 * up), "lfore": (0, 0, 10), "rarm": (0, 0, 160 - 15 * up), "rfore": (0, 0, -10),
             "lthigh": (-30 * up, 0, -6), "rthigh": (-30 * up, 0, 6), "lshin": (45 * up, 0, 0), "rshin": (45 * up, 0, 0),
             "head": (-10 * up, 0, 0)}, (0, 0.9 * up, 0))


def hostage_dance(p):
    return ({"larm": (0, 0, -95 + 45 * S(p)), "lfore": (0, 0, 40 * S(p)), "rarm": (0, 0, 95 + 45 * S(p)),
             "rfore": (0, 0, 40 * S(p)), "spine": (0, 10 * S(p), 8 * S(p)), "head": (0, -8 * S(p), -6 * S(p)),
             "lthigh": (-20 * max(0.0, S(p)), 0, -5), "rthigh": (-20 * max(0.0, -S(p)), 0, 5),
             "lshin": (30 * max(0.0, S(p)), 0, 0), "rshin": (30 * max(0.0, -S(p)), 0, 0)},
            (0.25 * S(p), 0.1 * abs(S(p)), 0))


def scream_pop():
    keys = lambda vals: [{"time": t, "value": v} for t, v in vals]
    s = [(0, 0.2), (0.12, 1.25), (0.25, 1.0), (0.6, 1.0), (0.8, 0.0)]
    y = [(0, 0), (0.25, 0.8), (0.8, 1.4)]
    curves = [{"path": "Mark", "property": "localScale." + a, "keys": keys(s)} for a in "xyz"]
    curves.append({"path": "Mark", "property": "localPosition.y", "keys": keys(y)})
    curves.append({"path": "Mark", "property": "localEulerAngles.z", "keys": keys([(0, -20), (0.12, 12), (0.3, 0)])})
    return {"type": "AnimationClip", "name": "rig-scream-pop", "loop": False, "length": 0.8, "curves": curves}


def material(name, colour, shader="Lit", emission=None):
    m = {"type": "Material", "name": name, "shader": shader, "colors": {"_BaseColor": colour}}
    if emission: m["colors"]["_EmissionColor"] = emission
    return m


def controllers():
    params = [{"name": "move", "type": "Bool"}, {"name": "celebrate", "type": "Trigger"},
              {"name": "cType", "type": "Float"}]
    enemy = {"type": "AnimatorController", "name": "rig-enemy", "parameters": params,
             "states": [{"name": "Idle", "clip": "rig-enemy-idle"}, {"name": "Walk", "clip": "rig-enemy-walk"}],
             "defaultState": "Idle",
             "transitions": [
                 {"from": "Idle", "to": "Walk", "duration": 0.15, "conditions": [{"parameter": "move", "mode": "If"}]},
                 {"from": "Walk", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "move", "mode": "IfNot"}]}]}
    hostage = {"type": "AnimatorController", "name": "rig-hostage", "parameters": params,
               "states": [{"name": "Scream", "clip": "rig-hostage-scream"}, {"name": "Cheer", "clip": "rig-hostage-cheer"},
                          {"name": "Dance", "clip": "rig-hostage-dance"}, {"name": "Walk", "clip": "rig-enemy-walk"}],
               "defaultState": "Scream",
               "transitions": [
                   {"from": "Any", "to": "Dance", "duration": 0.15,
                    "conditions": [{"parameter": "celebrate"}, {"parameter": "cType", "mode": "Greater", "threshold": 0.5}]},
                   {"from": "Any", "to": "Cheer", "duration": 0.15, "conditions": [{"parameter": "celebrate"}]},
                   {"from": "Scream", "to": "Walk", "duration": 0.2, "conditions": [{"parameter": "move", "mode": "If"}]},
                   {"from": "Walk", "to": "Scream", "duration": 0.2, "conditions": [{"parameter": "move", "mode": "IfNot"}]}]}
    scream = {"type": "AnimatorController", "name": "rig-scream", "parameters": [],
              "states": [{"name": "Pop", "clip": "rig-scream-pop"}], "defaultState": "Pop", "transitions": []}
    return [enemy, hostage, scream]


def nail_mesh():
    return {"type": "Mesh", "name": "rig-nail", "parts": [
        {"shape": "cylinder", "radius": 0.11, "height": 3.4, "position": [0, 0, 1.8], "rotation": [90, 0, 0], "segments": 8},
        {"shape": "cone", "radius": 0.11, "height": 0.45, "position": [0, 0, 3.5], "rotation": [90, 0, 0], "segments": 8},
        {"shape": "cylinder", "radius": 0.26, "height": 0.12, "position": [0, 0, 0.06], "rotation": [90, 0, 0], "segments": 12}]}


def exclaim_mesh():
    return {"type": "Mesh", "name": "rig-exclaim", "parts": [
        {"shape": "box", "size": [0.45, 1.3, 0.3], "position": [0, 0.95, 0]},
        {"shape": "box", "size": [0.45, 0.42, 0.3], "position": [0, 0, 0]}]}


def assets():
    a = [
        material("rig-shirt-white", [0.95, 0.95, 0.92]),
        material("rig-tie-red", [0.85, 0.08, 0.1]),
        material("rig-eye", [0.06, 0.05, 0.06]),
        material("rig-black", [0.07, 0.07, 0.09]),
        material("rig-hair", [0.42, 0.24, 0.1]),
        material("rig-hair-blond", [0.95, 0.78, 0.35]),
        material("rig-shoe-white", [0.96, 0.96, 0.96]),
        material("rig-jeans", [0.16, 0.38, 0.82]),
        material("rig-shirt-pink", [1.0, 0.36, 0.62]),
        material("rig-skirt-teal", [0.0, 0.7, 0.64]),
        material("rig-scream", [1.0, 0.16, 0.1], shader="Unlit"),
        material("rig-mouth-scream", [0.45, 0.04, 0.06]),
        material("rig-mouth-happy", [1.0, 1.0, 1.0], emission=[0.2, 0.2, 0.2]),
        material("rig-particle", [1, 1, 1, 1], shader="Particles"),
        material("rig-particle-glow", [1, 1, 1, 1], shader="ParticlesAdditive"),
        {"type": "Mesh", "name": "rig-enemy-hat", "parts": enemy_mesh(True)},
        {"type": "Mesh", "name": "rig-enemy-bare", "parts": enemy_mesh(False)},
        {"type": "Mesh", "name": "rig-hostage-short", "parts": hostage_mesh(False)},
        {"type": "Mesh", "name": "rig-hostage-long", "parts": hostage_mesh(True)},
        nail_mesh(), exclaim_mesh(),
        {"type": "Mesh", "name": "rig-unit-box", "shape": "box", "size": [1, 1, 1]},
        clip("rig-enemy-idle", 2.0, enemy_idle),
        clip("rig-enemy-walk", 0.8, enemy_walk),
        clip("rig-hostage-scream", 0.6, hostage_scream),
        clip("rig-hostage-cheer", 0.7, hostage_cheer),
        clip("rig-hostage-dance", 1.0, hostage_dance),
        scream_pop(),
    ]
    return {"assets": a + controllers()}


# ---- templates -----------------------------------------------------------------------------------

def parts_objects(rest):
    objs = []
    for name, ident, parent, offset, mass in SKELETON:
        pos, q = rest[ident]
        size, centre = COLLIDERS[ident]
        comps = [
            {"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False, "drag": 0.1, "angularDrag": 0.5},
            {"type": "BoxCollider", "size": list(size), "center": list(centre)},
            {"type": "TimelineChild", "parent": "#root"},
            {"type": "CharacterParent", "parent": "#root"},
        ]
        if parent:
            limb = ident not in ("spine", "head")
            comps.append({"type": "CharacterJoint", "connectedBody": "#" + parent, "axis": [0, -1, 0],
                          "swingAxis": [1, 0, 0], "lowTwistLimit": -20 if limb else -10,
                          "highTwistLimit": 20 if limb else 10, "swing1Limit": 70 if limb else 30,
                          "swing2Limit": 45 if limb else 20})
        objs.append({"name": name, "id": ident, "tag": "Character Body Part", "layer": "Character",
                     "transform": {"position": R(pos), "rotation": R(to_euler(q))}, "components": comps})
    return objs


def character(kind, name, mesh, materials, extra_children, controller, anim):
    rest = fk({}, (0, 0, 0))
    bones = [s[0] for s in SKELETON]
    body = {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": mesh, "bones": ["#" + s[1] for s in SKELETON], "materials": materials}]}
    root = {"name": name, "id": "root", "tag": kind, "layer": "Character",
            "components": [controller,
                           {"type": "Timeline", "globalClockKey": "Enemy"},
                           {"type": "Animator", "controller": anim},
                           {"type": "CapsuleCollider", "radius": 1.2, "height": 6.6, "center": [0, 3.3, 0]}],
            "children": parts_objects(rest) + [body] + extra_children}
    return {"name": name, "objects": [root]}


BONE_NAMES = [s[0] for s in SKELETON]


def enemy(name, mesh):
    ctrl = {"type": "EnemyController", "timeComp": ".", "animComp": ".", "colliderComp": ".",
            "characterBodyParts": BONE_NAMES, "rendererCompList": ["Body"], "deactivateOnDeath": [],
            "moveSpeed": 10, "dieFx": "prefab:fx-death", "headshotFx": "prefab:fx-headshot"}
    ctrl["Glasses"] = "mixamorig:Head/Glasses"
    ctrl["Weapon"] = "RightForeArm/Weapon"
    t = character("Enemy", name, mesh, ENEMY_MATERIALS, [], ctrl, "rig-enemy")
    for part in t["objects"][0]["children"]:
        if part["name"] == "mixamorig:Head":
            part["children"] = [{"prefab": "acc-glasses", "transform": {"position": [0, 0.57, 0.02]}}]
        if part["name"] == "RightForeArm":
            part["children"] = [{"prefab": "acc-weapon", "transform": {"position": [0, -1.2, 0.05], "rotation": [90, 0, 0]}}]
    return t


def hostage(name, mesh, shirt, trousers):
    ctrl = {"type": "HostageController", "timeComp": ".", "animComp": ".", "colliderComp": ".",
            "characterBodyParts": BONE_NAMES, "rendererComp": "Body", "screams": ["prefab:fx-scream"],
            "happyFace": "rig-mouth-happy"}
    t = character("Civilian", name, mesh, hostage_materials(shirt, trousers), [], ctrl, "rig-hostage")
    t["objects"][0]["components"][1]["globalClockKey"] = "Enemy"
    return t


def nail():
    root = {"name": "Nail", "tag": "Bullet", "layer": "Bullet",
            "components": [
                {"type": "NailController", "particles": "Glow", "trailRenderer": "Trail", "timeComp": ".",
                 "colliderComp": ".", "rbComp": ".", "meshTransform": "Mesh", "bulletForce": 30,
                 "hitFX": "prefab:fx-hit", "dustFX": "prefab:fx-dust", "trail": "Trail"},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1},
                {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.2, "height": 3.8, "direction": 2,
                 "center": [0, 0, -1.9]},
                {"type": "Timeline", "globalClockKey": "Level"},
                {"type": "DestroyTimer", "timer": 6},
                # what the nail pins swings round it once it stops, and settles
                {"type": "PinSway", "enabled": False, "timeComp": ".", "amplitude": 9, "period": 1.1,
                 "settleSeconds": 2.6}],
            "children": [
                {"name": "Mesh", "transform": {"position": [0, 0, -3.8]},
                 "components": [{"type": "MeshFilter", "mesh": "rig-nail"},
                                {"type": "MeshRenderer", "materials": ["nail"]},
                                # seen from just behind, the head alone would cover what it flies at
                                {"type": "HideNearCamera", "distance": 7}]},
                {"name": "Trail", "transform": {"position": [0, 0, -3.6]},
                 "components": [{"type": "TrailRenderer", "time": 0.14, "startWidth": 0.07, "endWidth": 0,
                                 "minVertexDistance": 0.2, "materials": ["nail-trail"]}]},
                {"name": "Glow", "transform": {"position": [0, 0, -0.4]},
                 "components": [{"type": "ParticleSystem", "materials": ["nail-glow"], "looping": True,
                                 "startLifetime": 0.2, "startSpeed": 0.4, "startSize": 0.18, "emissionRate": 14,
                                 "endSizeFactor": 0.1, "shapeAngle": 180, "simulationSpace": "World"}]}]}
    return {"name": "nail", "objects": [root]}


def write(path, doc):
    with open(path, 'w') as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == '__main__':
    import os
    os.makedirs(OUT + '/assets/nail', exist_ok=True)
    os.makedirs(OUT + '/prefabs', exist_ok=True)
    write(OUT + '/assets/nail/rigs.json', assets())
    write(OUT + '/prefabs/enemy.json', enemy("Enemy", "rig-enemy-hat"))
    write(OUT + '/prefabs/hostage.json', hostage("Hostage", "rig-hostage-short", "hostage-shirt", "rig-jeans"))
    write(OUT + '/prefabs/nail.json', nail())

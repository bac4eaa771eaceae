#pragma once

namespace platform {

/// Registers the content loaders of "Mesh", "Material" and "Shader" assets:
///   {"type": "Shader", "name": "Puff", "program": "Lit", "blend": "Opaque",
///    "properties": {"baseColor": "_DiffColor"}, "defaults": {"fresnelStrength": 0.2}}
///   {"type": "Material", "name": "lit-red", "shader": "Lit", "colors": {"_BaseColor": [1, 0, 0]},
///    "floats": {"greyout": 1}}
///   {"type": "Mesh", "name": "crate", "shape": "box", "size": [1, 1, 1]}
///   {"type": "Mesh", "name": "lamp", "parts": [{"shape": "cylinder", "radius": 0.1, "height": 2,
///     "position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "subMesh": 0, "bone": 0},
///     {"mesh": "crate", "subMesh": 1}]}
///   {"type": "Mesh", "name": "tri", "vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [[0, 1, 2]],
///    "bones": [0, 0, 0]}
void RegisterRenderAssetLoaders();

}  // namespace platform

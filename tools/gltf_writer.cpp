/*
 * Writes a scene as glTF JSON with a binary file beside it. WriteGltf converts the meshes first,
 * through a Writer that packs vertex and index data into the model's one buffer, because the nodes
 * then refer to them by index. Positions, normals and node transforms all pass through MirrorZ, so
 * geometry and placement change handedness together. After tinygltf has saved the model, the JSON
 * is read back and laid out afresh.
 */
#include "tools/gltf_writer.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include <tiny_gltf.h>

#include "content/gltf_axes.h"
#include "content/json_fields.h"
#include "tools/json_text.h"

namespace chiselry::tools {
namespace {

// Six decimals: what the game can tell apart, without float noise in a file people read.
double Tidy(float x) { return std::round(static_cast<double>(x) * 1e6) / 1e6; }

class Writer {
public:
    explicit Writer(tinygltf::Model& model) : model_(model) { model_.buffers.emplace_back(); }

    // Copies the data, so the caller's arrays may go afterwards, and gives it a view and an
    // accessor of its own. Six bytes of 16-bit indices are followed by two of padding, so the next
    // view starts at offset 8.
    int Accessor(const void* data, size_t bytes, size_t count, int type, int componentType, int target) {
        std::vector<unsigned char>& buffer = model_.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);  // every view starts aligned
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        buffer.insert(buffer.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
        model_.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model_.bufferViews.size() - 1);
        a.count = count;
        a.type = type;
        a.componentType = componentType;
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    // One entry for each material object, however many slots use it; two equal materials at
    // different addresses get two. Roughness is the complement of smoothness: 0.3 is written as
    // 0.7.
    int Material(const MaterialRef& m) {
        if (const auto it = materials_.find(m.get()); it != materials_.end()) return it->second;
        tinygltf::Material out;
        out.name = m->name;
        out.pbrMetallicRoughness.baseColorFactor = {Tidy(m->color.r), Tidy(m->color.g), Tidy(m->color.b), Tidy(m->color.a)};
        out.pbrMetallicRoughness.metallicFactor = 0;
        out.pbrMetallicRoughness.roughnessFactor = Tidy(1 - m->smoothness);
        if (m->grain != Grain::None)
            out.extras = tinygltf::Value(tinygltf::Value::Object{{"grain", tinygltf::Value(std::string(GrainName(m->grain)))}});
        model_.materials.push_back(out);
        return materials_[m.get()] = static_cast<int>(model_.materials.size() - 1);
    }

    // Each filled submesh becomes a primitive with its own vertices. Empty ones are skipped, so a
    // primitive's number can be lower than its submesh's; the material is still looked up by
    // submesh.
    int MeshOf(const GltfMesh& source) {
        const Mesh& mesh = *source.mesh;
        tinygltf::Mesh out;
        out.name = mesh.name;
        for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
            const std::vector<uint32_t>& triangles = mesh.submeshes[s];
            if (triangles.empty()) continue;
            // The slot's own vertices, in first-use order.
            std::vector<uint32_t> remap(mesh.positions.size(), UINT32_MAX);
            const bool uv1 = mesh.uv1.size() == mesh.positions.size();
            std::vector<float> positions, normals, paintUvs;
            std::vector<uint32_t> indices;
            Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            for (size_t i = 0; i < triangles.size(); i += 3)
                // Mirrored, so the corners swap to keep the outside out.
                for (const size_t k : {i, i + 2, i + 1}) {
                    // Corners 7, 4, 9 are visited as 7, 9, 4 and become 0, 1, 2. The new number is
                    // read from the size of positions before the vertex is added.
                    uint32_t& r = remap[triangles[k]];
                    if (r == UINT32_MAX) {
                        r = static_cast<uint32_t>(positions.size() / 3);
                        const Vec3 p = MirrorZ(mesh.positions[triangles[k]]);
                        const Vec3 n = MirrorZ(mesh.normals[triangles[k]]);
                        positions.insert(positions.end(), {p.x, p.y, p.z});
                        normals.insert(normals.end(), {n.x, n.y, n.z});
                        if (uv1) paintUvs.insert(paintUvs.end(), {mesh.uv1[triangles[k]].x, mesh.uv1[triangles[k]].y});
                        lo = glm::min(lo, p);
                        hi = glm::max(hi, p);
                    }
                    indices.push_back(r);
                }
            const size_t vertices = positions.size() / 3;
            tinygltf::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            p.attributes["POSITION"] = Accessor(positions.data(), positions.size() * 4, vertices, TINYGLTF_TYPE_VEC3,
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
            // Has to follow the POSITION accessor directly, since back() must still be that one.
            // glTF requires these bounds for positions; they stay unrounded to match the stored
            // floats.
            model_.accessors.back().minValues = {lo.x, lo.y, lo.z};
            model_.accessors.back().maxValues = {hi.x, hi.y, hi.z};
            p.attributes["NORMAL"] = Accessor(normals.data(), normals.size() * 4, vertices, TINYGLTF_TYPE_VEC3,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
            if (uv1)
                p.attributes["TEXCOORD_1"] = Accessor(paintUvs.data(), paintUvs.size() * 4, vertices, TINYGLTF_TYPE_VEC2,
                                                      TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
            // At 65535 vertices the highest index is 65534, which leaves 65535 free: glTF reserves
            // it for primitive restart.
            if (vertices <= UINT16_MAX) {
                std::vector<uint16_t> small(indices.begin(), indices.end());
                p.indices = Accessor(small.data(), small.size() * 2, small.size(), TINYGLTF_TYPE_SCALAR,
                                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            } else {
                p.indices = Accessor(indices.data(), indices.size() * 4, indices.size(), TINYGLTF_TYPE_SCALAR,
                                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            }
            p.material = Material(source.materials[s]);
            out.primitives.push_back(std::move(p));
        }
        model_.meshes.push_back(std::move(out));
        return static_cast<int>(model_.meshes.size() - 1);
    }

private:
    tinygltf::Model& model_;
    // Keyed by address, so the materials must stay alive while the writer works; a reused address
    // would return another material's index.
    std::map<const chiselry::Material*, int> materials_;
};

}  // namespace

bool WriteGltf(const GltfScene& scene, const std::filesystem::path& file, std::string& error) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "chiselry make_models";
    Writer writer(model);
    std::vector<int> meshes;
    for (const GltfMesh& m : scene.meshes) meshes.push_back(writer.MeshOf(m));
    for (const GltfNode& n : scene.nodes) {
        tinygltf::Node out;
        out.name = n.name;
        const Vec3 p = MirrorZ(n.position);
        // Transforms equal to glTF's defaults are left out to keep the file short. Scale needs no
        // mirroring, as flipping z does not change a stretch along the axes.
        if (p != Vec3(0)) out.translation = {Tidy(p.x), Tidy(p.y), Tidy(p.z)};
        const Quat q = MirrorZ(n.rotation);
        if (q != kIdentity) out.rotation = {Tidy(q.x), Tidy(q.y), Tidy(q.z), Tidy(q.w)};
        if (n.scale != Vec3(1)) out.scale = {Tidy(n.scale.x), Tidy(n.scale.y), Tidy(n.scale.z)};
        out.mesh = n.mesh >= 0 ? meshes[static_cast<size_t>(n.mesh)] : -1;
        // Child indices carry over unchanged because the nodes are pushed in the scene's order,
        // one for one.
        out.children = n.children;
        model.nodes.push_back(std::move(out));
    }
    tinygltf::Scene s;
    // Node 0 is the only root, so the other nodes must hang below it to be part of the scene.
    s.nodes = {0};
    model.scenes.push_back(s);
    model.defaultScene = 0;
    // A bare name, resolved next to the JSON: models/cat.gltf refers to cat.bin, and the two have
    // to move together.
    model.buffers[0].uri = file.stem().string() + ".bin";

    tinygltf::TinyGLTF gltf;
    if (!gltf.WriteGltfSceneToFile(&model, file.string(), false, false, false, false)) {
        error = file.string() + ": cannot be written";
        return false;
    }
    // Laid out again for people: tinygltf's own pretty print gives every number a line of its own.
    try {
        // Parsed in full before the next line opens the same file and empties it. The ordered type
        // keeps the keys in the order tinygltf wrote them.
        const auto json = nlohmann::ordered_json::parse(ReadTextFile(file.string(), size_t{64} << 20));
        std::ofstream(file) << JsonText(json, 9);
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace chiselry::tools

/*
 * Turns a .gltf or .glb file into a GltfScene, refusing unsupported features with a message that
 * names the field. LoadGltfScene reads the main file, checks the buffers it declares, lets
 * tinygltf parse it through callbacks that hold reads to the model's folder and a shared byte
 * budget, and passes the result to a Converter. Materials are converted before nodes, because
 * meshes pick theirs by index. Failures travel as AssetError and leave LoadGltfScene as a failed
 * LoadResult. The scene's path lookups rely on node 0 being the root.
 */
#include "content/gltf_scene.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <tiny_gltf.h>

#include "content/gltf_axes.h"
#include "content/json_fields.h"

namespace chiselry {
namespace {

// Every file of one model together, buffers counted each time they are handed over.
constexpr size_t kModelBudget = size_t{64} << 20;
// The JSON part: parsing it takes many times its size in memory.
constexpr size_t kMaxJsonBytes = size_t{8} << 20;

// ------------------------------------------------------------------ file access: beside the glTF file only

struct FileGuard {
    std::filesystem::path dir;  // canonical
    // Starts at kModelBudget less the size of the main file and only goes down.
    size_t budget = 0;          // bytes still to be handed over
    // Keyed by canonical path, so two spellings of one file share an entry.
    std::map<std::string, std::string> read;  // each file is read from disk once
};

// Resolves links and ".." before comparing, and compares whole path components. With the folder
// /m/a, the file /m/a/b.bin becomes b.bin and passes, while /m/ab/c.bin becomes ../ab/c.bin and is
// refused. The weak form of canonical also works for a file that does not exist, so a declared
// path can be judged before it is opened.
bool Inside(const std::string& path, const FileGuard& guard) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const std::filesystem::path rel = p.lexically_relative(guard.dir);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// Existence alone is harmless; reading is where a file outside the folder is refused, with a reason.
bool FileThere(const std::string& path, void*) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string GuardedExpand(const std::string& path, void*) { return path; }  // no ~ or $VAR expansion

// Called by tinygltf for each external file. An AssetError is caught here and becomes text in
// `err` and a false result, so it does not have to pass through the library.
bool GuardedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    FileGuard& guard = *static_cast<FileGuard*>(user);
    if (!Inside(path, guard)) {
        if (err) *err += "'" + path + "' lies outside the model's folder\n";
        return false;
    }
    try {
        std::error_code ec;
        const std::string key = std::filesystem::weakly_canonical(path, ec).string();
        auto it = guard.read.find(key);
        if (it == guard.read.end()) {
            const auto size = std::filesystem::file_size(path, ec);
            if (ec) throw AssetError(path + ": cannot be opened");
            // Checked by size on disk first, so a file that is too large is refused without being
            // loaded.
            if (size > guard.budget) throw AssetError(path + ": " + std::to_string(size) + " bytes exceed what is left of the model's budget of " + std::to_string(kModelBudget) + " bytes");
            it = guard.read.emplace(key, ReadTextFile(path, guard.budget)).first;
        }
        // Matters for a file that is already cached, since every hand-over makes another copy. A
        // 40 MiB file named by two buffers passes once, leaves at most 24 MiB, and is refused the
        // second time.
        if (it->second.size() > guard.budget)
            throw AssetError(path + ": read again, it exceeds what is left of the model's budget of " + std::to_string(kModelBudget) + " bytes");
        // Cannot wrap below zero, because the test above has just compared the two.
        guard.budget -= it->second.size();
        out->assign(it->second.begin(), it->second.end());
        return true;
    } catch (const AssetError& e) {
        if (err) *err += std::string(e.what()) + "\n";
        return false;
    }
}

// The JSON part of a .glb; empty when the container is malformed (tinygltf then says how).
std::string_view GlbJson(const std::string& bytes) {
    // Copies the bytes rather than casting the pointer, since the text's storage promises no
    // alignment for a uint32_t. The caller must make sure that four bytes exist at `at`.
    const auto word = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Twelve bytes of file header and eight of chunk header come before the JSON. The size test
    // has to stay first: it keeps the comparisons after it inside the data.
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0 || word(16) != 0x4E4F534Au) return {};
    const size_t length = word(12);
    // The header's length is only a claim, so it is held against the bytes that really follow.
    if (length > bytes.size() - 20) return {};
    return std::string_view(bytes).substr(20, length);
}

// What the file declares, checked before anything is read on its word: the buffers' sizes against the
// budget, and their files inside the folder.
void CheckDeclarations(std::string_view jsonText, const std::string& label, const FileGuard& guard) {
    if (jsonText.size() > kMaxJsonBytes)
        throw AssetError(label + ": its JSON is larger than " + std::to_string(kMaxJsonBytes) + " bytes");
    // Only the buffers are needed here; building the rest would be parsing the file twice over.
    const auto onlyBuffers = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        // Returning false drops a member. That happens only for keys of the outermost object other
        // than "buffers"; keys deeper down, such as byteLength, are at a greater depth and stay.
        return depth != 1 || event != nlohmann::json::parse_event_t::key || parsed == "buffers";
    };
    const nlohmann::json doc = ParseJson(jsonText, label, onlyBuffers);
    const auto buffers = doc.is_object() ? doc.find("buffers") : doc.end();
    // A document without a buffers array passes this check, as it declares nothing to count.
    if (!doc.is_object() || buffers == doc.end() || !buffers->is_array()) return;
    size_t total = 0;
    for (size_t i = 0; i < buffers->size(); ++i) {
        const nlohmann::json& b = (*buffers)[i];
        const std::string field = "buffers[" + std::to_string(i) + "]";
        if (!b.is_object()) JsonFields::Refuse(label, field, "a buffer object", b);
        const auto length = b.find("byteLength");
        if (length != b.end()) {
            if (!length->is_number_unsigned() && !length->is_number_integer()) JsonFields::Refuse(label, field + ".byteLength", "a whole number of bytes", *length);
            // An unsigned value too large for int64_t turns negative here, so the next test
            // refuses it as well.
            const auto n = length->get<int64_t>();
            if (n < 0) JsonFields::Refuse(label, field + ".byteLength", "a whole number of bytes", *length);
            // Each length is cut to one byte over the budget. That is still enough to trip the
            // test below, and it keeps the sum from overflowing however large the declared numbers
            // are.
            total += static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(kModelBudget) + 1));
            if (total > guard.budget)
                throw AssetError(label + ": field '" + field + ".byteLength': the buffers declare more than the model's budget of " +
                                 std::to_string(kModelBudget) + " bytes");
        }
        const auto uri = b.find("uri");
        if (uri != b.end() && uri->is_string()) {
            const std::string u = uri->get<std::string>();
            // A data URI carries its bytes within itself and names no file. An absolute path
            // replaces the folder in `dir / u`, so it too is judged by where it really points.
            if (!u.starts_with("data:") && !Inside((guard.dir / u).string(), guard))
                throw AssetError(label + ": field '" + field + ".uri': '" + u + "' lies outside the model's folder");
        }
    }
}

bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed while loading\n";
    return false;
}

// Catches the images that tinygltf does manage to load; Convert refuses a model that still lists
// others.
bool RefuseImage(tinygltf::Image*, const int index, std::string* err, std::string*, int, int, const unsigned char*, int,
                 void*) {
    if (err) *err += "images[" + std::to_string(index) + "]: images are not supported in model files\n";
    return false;
}

// --------------------------------------------------------------------------------------- conversion

class Converter {
public:
    // Only a reference to the model is kept, so the model must outlive the converter.
    Converter(const tinygltf::Model& model, std::string file) : model_(model), file_(std::move(file)) {}

    // Good for one call: the finished scene is moved out of the member at the end, and the index
    // tables are filled along the way.
    GltfScene Convert() {
        scene_.file = file_;
        // tinygltf passes over images it cannot find; a model that wants textures must not load without them.
        if (!model_.images.empty()) Fail("images", "no images: textures are not supported in model files");
        // Has to come before AddTree, because ConvertMesh checks material indices against the
        // converted list and takes its references from it.
        ConvertMaterials();
        if (model_.scenes.empty()) Fail("scenes", "one scene");
        // A negative defaultScene means that the file names none, and the first scene is taken.
        const int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
        if (sceneIndex >= static_cast<int>(model_.scenes.size())) Fail("scene", "the index of a scene");
        const tinygltf::Scene& s = model_.scenes[static_cast<size_t>(sceneIndex)];
        // The single root becomes nodes[0] of the result, where Find starts walking and PathOf
        // stops climbing.
        if (s.nodes.size() != 1)
            Fail("scenes[" + std::to_string(sceneIndex) + "].nodes",
                 "exactly one root node (the model's root), got " + std::to_string(s.nodes.size()));
        // Both tables are indexed by the file's own numbers, and -1 marks a mesh not converted
        // yet.
        meshIndex_.assign(model_.meshes.size(), -1);
        visited_.assign(model_.nodes.size(), false);
        AddTree(s.nodes[0]);
        return std::move(scene_);
    }

private:
    // Always throws, so code after a failed check can count on the condition without a return. A
    // call with "scenes" and "one scene" reads: field 'scenes': expected one scene.
    [[noreturn]] void Fail(const std::string& field, const std::string& expected) const {
        throw AssetError(file_ + ": field '" + field + "': expected " + expected);
    }

    // Adds exactly one material for each in the file, in the same order, so a glTF material index
    // is valid in scene_.materials unchanged.
    void ConvertMaterials() {
        for (size_t i = 0; i < model_.materials.size(); ++i) {
            const tinygltf::Material& m = model_.materials[i];
            auto material = std::make_shared<Material>();
            material->name = m.name;
            const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
            const std::string field = "materials[" + std::to_string(i) + "].pbrMetallicRoughness";
            if (c.size() != 4) Fail(field + ".baseColorFactor", "four numbers");
            // The range test is written as a negation so that NaN, which fails both comparisons,
            // is refused too.
            for (double x : c)
                if (!(x >= 0 && x <= 1)) Fail(field + ".baseColorFactor", "four numbers from 0 to 1");
            material->color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
            const double roughness = m.pbrMetallicRoughness.roughnessFactor;
            if (!(roughness >= 0 && roughness <= 1)) Fail(field + ".roughnessFactor", "a number from 0 to 1");
            // The two scales run in opposite directions: a roughness of 0.2 becomes a smoothness
            // of 0.8.
            material->smoothness = float(1 - roughness);
            if (m.extras.Has("grain")) {
                const tinygltf::Value& grain = m.extras.Get("grain");
                // A missing grain leaves the material's default, but one that is present must be a
                // known name; a number or a misspelling is an error rather than being ignored.
                const std::optional<Grain> known = grain.IsString() ? GrainNamed(grain.Get<std::string>()) : std::nullopt;
                if (!known) Fail("materials[" + std::to_string(i) + "].extras.grain", "\"wood\" or \"stone\"");
                material->grain = *known;
            }
            scene_.materials.push_back(std::move(material));
        }
    }

    // Depth first with an explicit stack: a file may nest deeper than the call stack should.
    void AddTree(int rootIndex) {
        // The two numbers count in different lists: `gltf` is an index into the file's nodes,
        // `parent` one into scene_.nodes, with -1 for the root.
        struct Pending {
            int gltf;
            int parent;
        };
        std::vector<Pending> stack{{rootIndex, -1}};
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            const std::string field = "nodes[" + std::to_string(p.gltf) + "]";
            // Must precede any use of the number as an index, since child numbers come straight
            // from the file.
            if (p.gltf < 0 || p.gltf >= static_cast<int>(model_.nodes.size())) Fail(field, "a node that exists");
            // Also stops cycles: a node that lists itself or an ancestor as a child would
            // otherwise keep the loop going for ever.
            if (visited_[static_cast<size_t>(p.gltf)]) Fail(field, "a node with one parent (it is reached twice)");
            visited_[static_cast<size_t>(p.gltf)] = true;

            const tinygltf::Node& n = model_.nodes[static_cast<size_t>(p.gltf)];
            // The place the node is about to take. Parents are stored before their children, so
            // the parent's entry exists when the child is added to it. A root with children [5, 3]
            // gives the root index 0, node 5 index 1, then everything beneath node 5, and only
            // then node 3.
            const int index = static_cast<int>(scene_.nodes.size());
            GltfNode node = ConvertNode(n, field);
            node.parent = p.parent;
            scene_.nodes.push_back(std::move(node));
            if (p.parent >= 0) scene_.nodes[static_cast<size_t>(p.parent)].children.push_back(index);
            // Reversed onto the stack, so children come off in their own order.
            for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back({*it, index});
        }
    }

    // tinygltf leaves the vector of an absent property empty, and GltfNode's own default then
    // stands.
    GltfNode ConvertNode(const tinygltf::Node& n, const std::string& field) {
        GltfNode node;
        node.name = n.name;
        if (!n.matrix.empty()) Fail(field + ".matrix", "translation, rotation and scale instead of a matrix");
        if (n.skin >= 0) Fail(field + ".skin", "no skin: skinned meshes are not supported");
        if (!n.translation.empty()) node.position = MirrorZ(Numbers3(n.translation, field + ".translation"));
        // Not mirrored, unlike the position: a stretch along z is the same stretch in the mirror
        // image.
        if (!n.scale.empty()) node.scale = Numbers3(n.scale, field + ".scale");
        if (!n.rotation.empty()) {
            const std::vector<double>& r = n.rotation;
            if (r.size() != 4 || !Finite(r)) Fail(field + ".rotation", "a quaternion [x, y, z, w]");
            // glTF stores x, y, z, w, while this constructor takes w first.
            const Quat q{static_cast<float>(r[3]), static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
            const float length = glm::length(q);
            // Protects the division below. Lengths other than one are accepted and normalised, so
            // [0, 0, 0, 2] becomes the identity.
            if (!(length > 1e-6f)) Fail(field + ".rotation", "a quaternion of non-zero length");
            node.rotation = MirrorZ(q / length);
        }
        if (n.mesh >= 0) node.mesh = MeshFor(n.mesh, field + ".mesh");
        return node;
    }

    static bool Finite(const std::vector<double>& v) {
        for (double x : v)
            if (!std::isfinite(x)) return false;
        return true;
    }

    Vec3 Numbers3(const std::vector<double>& v, const std::string& field) const {
        if (v.size() != 3 || !Finite(v)) Fail(field, "three finite numbers");
        return {float(v[0]), float(v[1]), float(v[2])};
    }

    // Nodes that name the same glTF mesh get the same index and so share one converted mesh. The
    // caller has already ruled out negative numbers.
    int MeshFor(int gltfMesh, const std::string& field) {
        if (gltfMesh >= static_cast<int>(model_.meshes.size())) Fail(field, "the index of a mesh");
        // A reference into the table, so the assignment below is what marks the mesh as converted.
        // It stays valid through ConvertMesh, which does not touch the table.
        int& ours = meshIndex_[static_cast<size_t>(gltfMesh)];
        if (ours < 0) {
            ours = static_cast<int>(scene_.meshes.size());
            scene_.meshes.push_back(ConvertMesh(gltfMesh));
        }
        return ours;
    }

    // ---------------------------------------------------------------- meshes

    struct View {
        // Points into a buffer of the tinygltf model and owns nothing, so a view may not outlive
        // that model.
        const unsigned char* data = nullptr;
        // Bytes from the start of one element to the start of the next, which is more than the
        // element's size when attributes are interleaved.
        size_t stride = 0;
        size_t count = 0;
        int componentType = 0;
    };

    // The zero for other types is not reached from AccessorView, which refuses them before asking.
    static size_t ComponentSize(int componentType) {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
            default: return 0;
        }
    }

    // Where an accessor's elements lie, after every bound that tinygltf leaves to the reader is checked.
    View AccessorView(int index, int type, int components, bool indices, const std::string& field) const {
        const std::string what = indices ? "an accessor of unsigned byte, short or int scalars"
                                         : "an accessor of float " + std::string(components == 2 ? "VEC2" : "VEC3") + " values";
        if (index < 0 || index >= static_cast<int>(model_.accessors.size())) Fail(field, "the index of an accessor");
        const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(index)];
        if (a.type != type) Fail(field, what);
        const bool intType = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                             a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                             a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        // The condition chooses between two whole tests: indices need one of the three integer
        // types, and everything else needs plain floats that are not flagged as normalized.
        if (indices ? !intType : a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.normalized) Fail(field, what);
        if (a.sparse.isSparse) Fail(field, "a plain accessor (sparse accessors are not supported)");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model_.bufferViews.size()))
            Fail(field, "an accessor with a buffer view");
        const tinygltf::BufferView& v = model_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(model_.buffers.size())) Fail(field, "a buffer view on a buffer");
        const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(v.buffer)].data;
        // The offset is tested first, so the subtraction cannot wrap; adding offset and length
        // could.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            Fail(field, "a buffer view inside its buffer");
        const size_t element = ComponentSize(a.componentType) * static_cast<size_t>(components);
        // No stride in the file means tightly packed elements, which is 12 bytes for a float VEC3.
        const size_t stride = v.byteStride ? v.byteStride : element;
        if (stride < element) Fail(field, "a buffer view stride of at least one element");
        // Besides refusing empty data, this keeps `a.count - 1` below from wrapping round.
        if (a.count == 0) Fail(field, "an accessor with elements");
        // Overflow-free: the last element must end inside the view.
        const size_t room = a.byteOffset <= v.byteLength ? v.byteLength - a.byteOffset : 0;
        // The last element needs only its own size, not a full stride. With a view of 100 bytes,
        // offset 4, elements of 12 and stride 16, room is 96 and (96 - 12) / 16 is 5, so six
        // elements fit: the sixth ends at byte 96, and a seventh would end at 112.
        if (a.byteOffset > v.byteLength || element > room || (a.count - 1) > (room - element) / stride)
            Fail(field, "an accessor that fits in its buffer view");
        return {data.data() + v.byteOffset + a.byteOffset, stride, a.count, a.componentType};
    }

    template <class V, int N>
    static V ReadFloats(const View& view, size_t i) {
        V out;
        float f[N];
        // Copied because a packed or interleaved element need not be aligned for a float. There is
        // no bounds check here: `i` must be below the count that AccessorView approved.
        std::memcpy(f, view.data + i * view.stride, sizeof f);
        for (int k = 0; k < N; ++k) out[k] = f[k];
        return out;
    }

    static uint32_t ReadIndex(const View& view, size_t i) {
        const unsigned char* p = view.data + i * view.stride;
        switch (view.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return s;
            }
            // Only unsigned int is left here, as AccessorView lets no other type through for
            // indices.
            default: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
        }
    }

    // Joins all primitives of a glTF mesh into one Mesh. Their vertices share the same arrays, and
    // each primitive becomes a submesh with its material at the same position in out.materials.
    GltfMesh ConvertMesh(int gltfMesh) {
        const tinygltf::Mesh& source = model_.meshes[static_cast<size_t>(gltfMesh)];
        const std::string meshField = "meshes[" + std::to_string(gltfMesh) + "]";
        if (source.primitives.empty()) Fail(meshField + ".primitives", "at least one primitive");
        GltfMesh out;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = source.name;
        // The joined arrays must stay parallel to the positions. Normals are therefore all or
        // nothing: if one primitive lacks them, those of the others are left unread and all are
        // recalculated. Texture coordinates are kept if any primitive has them, and zeros fill the
        // gaps.
        bool allNormals = true, anyUv0 = false, anyUv1 = false;
        for (const tinygltf::Primitive& p : source.primitives) {
            allNormals = allNormals && p.attributes.contains("NORMAL");
            anyUv0 = anyUv0 || p.attributes.contains("TEXCOORD_0");
            anyUv1 = anyUv1 || p.attributes.contains("TEXCOORD_1");
        }
        for (size_t pi = 0; pi < source.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = source.primitives[pi];
            const std::string field = meshField + ".primitives[" + std::to_string(pi) + "]";
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) Fail(field + ".mode", "4 (triangles)");
            if (!p.targets.empty()) Fail(field + ".targets", "no morph targets");
            const auto position = p.attributes.find("POSITION");
            if (position == p.attributes.end()) Fail(field + ".attributes", "a POSITION attribute");
            const View positions = AccessorView(position->second, TINYGLTF_TYPE_VEC3, 3, false, field + ".attributes.POSITION");
            // Vertices already stored by earlier primitives. After one with 24 vertices, index 5
            // of the next becomes 29.
            const size_t base = mesh->positions.size();
            // Keeps every shifted index within 32 bits.
            if (positions.count > std::numeric_limits<uint32_t>::max() - base) Fail(field, "fewer vertices");
            // Kept for as long as the game runs, every piece's: exactly as large as they need to be.
            mesh->positions.reserve(base + positions.count);
            if (allNormals) mesh->normals.reserve(base + positions.count);
            if (anyUv0) mesh->uv0.reserve(base + positions.count);
            if (anyUv1) mesh->uv1.reserve(base + positions.count);
            for (size_t i = 0; i < positions.count; ++i) {
                const Vec3 v = ReadFloats<Vec3, 3>(positions, i);
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                    Fail(field + ".attributes.POSITION", "finite positions");
                mesh->positions.push_back(MirrorZ(v));
            }
            // Tells absence from error: a missing attribute gives nullopt, while a malformed one,
            // or one whose count differs from the positions, throws.
            auto attribute = [&](const char* name, int type, int components) -> std::optional<View> {
                const auto it = p.attributes.find(name);
                if (it == p.attributes.end()) return std::nullopt;
                const std::string f = field + ".attributes." + name;
                View view = AccessorView(it->second, type, components, false, f);
                if (view.count != positions.count) Fail(f, "as many values as positions");
                return view;
            };
            if (allNormals) {
                // Can be dereferenced without a test, because allNormals has established that
                // every primitive has the attribute.
                const View normals = *attribute("NORMAL", TINYGLTF_TYPE_VEC3, 3);
                for (size_t i = 0; i < normals.count; ++i) mesh->normals.push_back(MirrorZ(ReadFloats<Vec3, 3>(normals, i)));
            }
            // Must run after this primitive's positions are in, since the padding fills up to
            // their new total. If the first primitive has 24 vertices with coordinates and the
            // second 8 without, the list grows from 24 to 32.
            auto uvs = [&](const char* name, std::vector<Vec2>& into, bool wanted) {
                if (!wanted) return;
                if (const auto view = attribute(name, TINYGLTF_TYPE_VEC2, 2))
                    for (size_t i = 0; i < view->count; ++i) into.push_back(ReadFloats<Vec2, 2>(*view, i));
                else
                    into.resize(mesh->positions.size(), Vec2(0));
            };
            uvs("TEXCOORD_0", mesh->uv0, anyUv0);
            uvs("TEXCOORD_1", mesh->uv1, anyUv1);

            std::vector<uint32_t> triangles;
            if (p.indices >= 0) {
                const View indices = AccessorView(p.indices, TINYGLTF_TYPE_SCALAR, 1, true, field + ".indices");
                triangles.reserve(indices.count);
                for (size_t i = 0; i < indices.count; ++i) {
                    const uint32_t index = ReadIndex(indices, i);
                    // Compared with this primitive's own count, before the shift; afterwards a bad
                    // index could land unnoticed on a vertex of another primitive.
                    if (index >= positions.count)
                        Fail(field + ".indices", "indices below the vertex count " + std::to_string(positions.count));
                    triangles.push_back(static_cast<uint32_t>(base) + index);
                }
            } else {
                // Without indices, each three consecutive vertices form a triangle.
                triangles.reserve(positions.count);
                for (size_t i = 0; i < positions.count; ++i) triangles.push_back(static_cast<uint32_t>(base + i));
            }
            // Must come before the swap, which reads two entries past each start.
            if (triangles.size() % 3 != 0) Fail(field + ".indices", "whole triangles (a multiple of 3 indices)");
            // Makes up for the mirrored positions: corners 0, 1, 2 become 0, 2, 1.
            for (size_t i = 0; i < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
            mesh->submeshes.push_back(std::move(triangles));

            if (p.material >= static_cast<int>(scene_.materials.size())) Fail(field + ".material", "the index of a material");
            // Pushed in step with the submesh above, so the two lists keep the same length and
            // order.
            out.materials.push_back(p.material >= 0 ? scene_.materials[static_cast<size_t>(p.material)] : DefaultMaterial());
        }
        // Waits until every submesh is in place with its corners already swapped.
        if (!allNormals) mesh->RecalculateNormals();
        out.mesh = std::move(mesh);
        return out;
    }

    // Made on first use and shared by all primitives of this model that name no material. It is
    // not added to scene_.materials, so FindMaterial does not see it.
    MaterialRef DefaultMaterial() {
        if (!default_) {
            default_ = std::make_shared<Material>();
            default_->name = "default";
        }
        return default_;
    }

    const tinygltf::Model& model_;
    std::string file_;
    GltfScene scene_;
    std::vector<int> meshIndex_;  // glTF mesh -> ours, converted once however many nodes use it
    std::vector<bool> visited_;
    MaterialRef default_;
};

}  // namespace

// --------------------------------------------------------------------------------------------- GltfScene

LoadResult<int> GltfScene::Find(std::string_view path) const {
    if (path.empty()) return LoadResult<int>::Fail("expected a node path, got an empty one");
    // The walk begins at the root, whose own name is not part of the path. One trailing slash
    // makes no difference: after "arm/" has given up "arm", nothing is left and the loop ends.
    int at = 0;
    std::string walked;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        int found = -1, matches = 0;
        // Keeps the first match but goes on counting, so that a duplicate name is reported with
        // its number instead of being settled by order.
        for (int child : nodes[static_cast<size_t>(at)].children)
            if (nodes[static_cast<size_t>(child)].name == part && matches++ == 0) found = child;
        // Built before `walked` grows, so that it names the parent and not the part being looked
        // for.
        const std::string under = walked.empty() ? "the root" : "'" + walked + "'";
        walked += (walked.empty() ? "" : "/") + std::string(part);
        if (matches == 0) return LoadResult<int>::Fail("no node '" + walked + "' in " + file);
        if (matches > 1)
            return LoadResult<int>::Fail("node path '" + walked + "' is ambiguous in " + file + ": " + std::to_string(matches) +
                                         " nodes named '" + std::string(part) + "' under " + under);
        at = found;
    }
    return LoadResult<int>::Ok(at);
}

// Climbs the parent links until they run out at -1. A node counts as beneath itself, and a
// negative `node` gives false.
bool GltfScene::IsAtOrBeneath(int node, int ancestor) const {
    for (int n = node; n >= 0; n = nodes[static_cast<size_t>(n)].parent)
        if (n == ancestor) return true;
    return false;
}

// Builds the path from the end backwards, in the form that Find takes. The root's name is left
// out, so the root itself has an empty path, which Find refuses.
std::string GltfScene::PathOf(int node) const {
    std::string path;
    for (int n = node; n > 0; n = nodes[static_cast<size_t>(n)].parent)
        path = nodes[static_cast<size_t>(n)].name + (path.empty() ? "" : "/" + path);
    return path;
}

// Names need not be unique: the first in file order wins, and null means that there is none.
MaterialRef GltfScene::FindMaterial(std::string_view name) const {
    for (const MaterialRef& m : materials)
        if (m->name == name) return m;
    return nullptr;
}

LoadResult<GltfScene> LoadGltfScene(const std::filesystem::path& file) {
    const std::string label = file.string();
    try {
        const std::string ext = file.extension().string();
        if (ext != ".gltf" && ext != ".glb") throw AssetError(label + ": expected a .gltf or .glb file");
        // A .gltf is JSON throughout and gets the smaller limit; a .glb may also hold the binary
        // data, so it may use the whole budget.
        const std::string bytes = ReadTextFile(label, ext == ".glb" ? kModelBudget : kMaxJsonBytes);
        std::error_code ec;
        // Has to be canonical, because Inside compares it with canonical paths by their text.
        const std::filesystem::path dir = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec).parent_path(), ec);
        if (ec) throw AssetError(label + ": its folder cannot be resolved");
        // Counts on ReadTextFile having kept to the limit above; a longer text would make this
        // subtraction wrap.
        FileGuard guard{dir, kModelBudget - bytes.size(), {}};
        // Must run before the loader, which acts on the declared sizes and file names.
        CheckDeclarations(ext == ".glb" ? GlbJson(bytes) : std::string_view(bytes), label, guard);

        tinygltf::TinyGLTF loader;
        // The callbacks get the guard by address, so it has to stay alive until parsing is over.
        loader.SetFsCallbacks({FileThere, GuardedExpand, GuardedRead, RefuseWrite, &guard});
        loader.SetImageLoader(RefuseImage, nullptr);
        tinygltf::Model model;
        std::string err, warn;
        // Both calls parse the bytes already read and counted, so the main file is not opened
        // again. The folder is passed along for finding the external buffers.
        const bool ok = ext == ".glb"
            ? loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned int>(bytes.size()), dir.string())
            : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), dir.string());
        if (!ok) {
            while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
            throw AssetError(label + ": not a readable glTF file: " + (err.empty() ? std::string("no reason given") : err));
        }
        // Vertices and indices are copied during conversion, so the scene does not depend on
        // `model`, which ends with this block.
        return LoadResult<GltfScene>::Ok(Converter(model, label).Convert());
    } catch (const AssetError& e) {
        return LoadResult<GltfScene>::Fail(e.what());
    } catch (const std::exception& e) {
        // Messages from other libraries do not know the file, so its name is put in front here;
        // the errors thrown above already carry it.
        return LoadResult<GltfScene>::Fail(label + ": not a readable glTF file: " + e.what());
    }
}

const char* GrainName(Grain grain) {
    switch (grain) {
        case Grain::None: return "";
        case Grain::Wood: return "wood";
        case Grain::Stone: return "stone";
    }
    // Reached only by a value outside the enum. The switch has no default.
    return "";
}

// Goes through GrainName, so each spelling stands in one place. None is not among the candidates,
// and a new grain must be added to this list before a file can name it.
std::optional<Grain> GrainNamed(std::string_view name) {
    for (const Grain g : {Grain::Wood, Grain::Stone})
        if (name == GrainName(g)) return g;
    return std::nullopt;
}

}  // namespace chiselry

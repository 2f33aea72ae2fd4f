/*
 * Builds a small valid model in memory, as a glTF document, a template document and a binary
 * buffer, and writes the three to a folder for the loader to read. ValidModelFixture fills the
 * documents, adding nodes through AddNode, whose returned indices link children to parents. A test
 * then edits the JSON, the buffer or the override texts, asks FreshDir for a folder and calls
 * WriteFixture last, since later edits do not reach the disk.
 */
#include "content/model_fixture.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace chiselry::contenttest {
namespace {

std::vector<unsigned char> CubeBytes() {
    std::vector<float> positions;
    // Bit `axis` of i picks the sign on that axis: corner 5 is binary 101, so x and z are 0.1 and
    // y is -0.1. The index list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis) positions.push_back((i >> axis) & 1 ? 0.1f : -0.1f);
    // (b - a) x (c - a) points out of the cube, as glTF wants its front faces.
    const std::vector<uint16_t> indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                                           1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
    // 8 corners of 3 floats take 96 bytes and 36 two-byte indices take 72, 168 in all. The buffer
    // views and byteLength in ValidModelFixture repeat these numbers and must change with them.
    std::vector<unsigned char> bytes(positions.size() * 4 + indices.size() * 2);
    std::memcpy(bytes.data(), positions.data(), positions.size() * 4);
    std::memcpy(bytes.data() + positions.size() * 4, indices.data(), indices.size() * 2);
    return bytes;
}

}  // namespace

// Takes the first match in list order. A missing name fails the test without stopping it, and the
// -1 must not be used as an index.
int ModelFixture::Node(const std::string& name) const {
    for (size_t i = 0; i < gltf["nodes"].size(); ++i)
        if (gltf["nodes"][i]["name"] == name) return static_cast<int>(i);
    ADD_FAILURE() << "the fixture has no node " << name;
    return -1;
}

int ModelFixture::AddNode(int parent, const std::string& name, nlohmann::json fields) {
    fields["name"] = name;
    gltf["nodes"].push_back(std::move(fields));
    const int index = static_cast<int>(gltf["nodes"].size() - 1);
    // Pushing onto an absent "children" creates the array. The parent must have been added
    // already; appending leaves earlier indices valid.
    if (parent >= 0) gltf["nodes"][static_cast<size_t>(parent)]["children"].push_back(index);
    return index;
}

ModelFixture ValidModelFixture() {
    ModelFixture f;
    f.bin = CubeBytes();
    f.gltf = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", nlohmann::json::array()},
        {"meshes", {{{"name", "cube"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
        {"materials", {{{"name", "wood"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.7, 0.5, 0.3, 1}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 8}, {"type", "VEC3"},
           {"min", {-0.1, -0.1, -0.1}}, {"max", {0.1, 0.1, 0.1}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 36}, {"type", "SCALAR"}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 96}}, {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 72}}}},
        {"buffers", {{{"uri", "toy.bin"}, {"byteLength", 168}}}},
    };
    // The root has to be added first: the scene above names node 0.
    const int root = f.AddNode(-1, "toy");
    const int views = f.AddNode(root, "views");
    f.AddNode(views, "rot0");
    f.AddNode(views, "chisel0", {{"translation", {0.5, 2.5, 2.5}}});
    f.AddNode(views, "rot1", {{"rotation", {0, 0.70710678, 0, 0.70710678}}});  // 90 degrees about +y, right-handed
    f.AddNode(views, "chisel1", {{"translation", {-0.5, 2.5, 2.5}}});
    f.AddNode(root, "pedestal", {{"mesh", 0}});
    const int turntable = f.AddNode(root, "turntable", {{"translation", {0, 1, 0}}});
    f.AddNode(turntable, "figure", {{"mesh", 0}, {"translation", {0, 1, 0}}});
    const int block = f.AddNode(turntable, "woodBlock", {{"translation", {0, 0.5, 0}}});
    const int a = f.AddNode(block, "sectionA");
    f.AddNode(a, "a0", {{"mesh", 0}, {"translation", {-0.3, 0.3, 0.3}}});
    f.AddNode(a, "a1", {{"mesh", 0}, {"translation", {0.3, 0.3, 0.3}}});
    const int b = f.AddNode(block, "sectionB");
    f.AddNode(b, "b0", {{"mesh", 0}, {"translation", {0, 0.3, -0.3}}});

    // One chip serves as both the small and the large list, since the loader wants neither empty.
    const nlohmann::json chip = {{"size", {0.1, 0.1, 0.1}}, {"color", {0.7, 0.5, 0.3}}, {"mass", 2}};
    f.templ = {
        {"gltf", "toy.gltf"},
        {"modelName", "Toy"},
        {"baseLikes", 30},
        {"auctionPrice", 300},
        {"lastArtGameplay", "SCULPTING"},
        {"basePos", "turntable"},
        {"pedestal", "pedestal"},
        {"woodBlock", "turntable/woodBlock"},
        {"animalModels", {"turntable/figure"}},
        {"trunks",
         {{{"node", "turntable/woodBlock/sectionA"}, {"destRot", "views/rot0"}, {"destChiselPos", "views/chisel0"}},
          {{"node", "turntable/woodBlock/sectionB"}, {"destRot", "views/rot1"}, {"destChiselPos", "views/chisel1"}}}},
        {"chips", {{"small", {chip}}, {"large", {chip}}}},
    };
    return f;
}

// Asking twice for the same name in one run wipes what the first caller wrote, so names must
// differ wherever both folders are needed.
std::filesystem::path FreshDir(const std::string& name) {
    // One folder of this process's own: two checkouts running their suites at once would share a fixed one.
    static const TempDir root;
    const std::filesystem::path dir = root.path / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFixture(const ModelFixture& fixture, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // An override text wins over the JSON, which lets a test write something that does not parse.
    // An empty override counts as none, so a zero-length file cannot be made this way. The
    // temporary stream closes at the end of the statement.
    std::ofstream(dir / "toy.gltf") << (fixture.gltfText.empty() ? fixture.gltf.dump(1) : fixture.gltfText);
    std::ofstream(dir / "template.json") << (fixture.templateText.empty() ? fixture.templ.dump(1) : fixture.templateText);
    // Binary mode keeps bytes that look like line ends from being translated on some platforms.
    std::ofstream bin(dir / "toy.bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(fixture.bin.data()), static_cast<std::streamsize>(fixture.bin.size()));
}

}  // namespace chiselry::contenttest

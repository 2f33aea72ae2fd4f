/*
 * Checks the model loader from both sides: what a good folder turns into, and how a bad one is
 * refused. Good models are loaded, instantiated in a Scene and compared with the node paths, axes,
 * meshes and components their files describe. Refusals are table driven: a function spoils one
 * valid model, the result is written to its own folder, and the loader's error must contain the
 * expected text and start with the file's path. Small fixtures serve the general rules, while
 * shipped pieces serve the colouring rules, which need painted parts.
 */
#include "content/model_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

#include "content/model_fixture.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "level/sculpture_model.h"
#include "level/block_section.h"
#include "level/paint_step.h"
#include "level/painted_part.h"
#include "sculpting/single_element.h"
#include "shipped_piece.h"

namespace chiselry {
namespace {

using contenttest::ModelFixture;
using nlohmann::json;

// Writes the fixture to a folder called `name` and loads it. A refusal is recorded as a failure
// and gives null rather than ending the test, so callers assert on the result before using it.
ModelTemplateRef LoadFixture(const ModelFixture& fixture, const std::string& name) {
    const auto dir = contenttest::FreshDir(name);
    contenttest::WriteFixture(fixture, dir);
    LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.ok() ? loaded.value() : nullptr;
}

TEST(ModelLoaderTest, BuildsTheDescribedModelInTheGameAxes) {
    const ModelTemplateRef model = LoadFixture(contenttest::ValidModelFixture(), "valid");
    ASSERT_TRUE(model);
    // The template takes its name from the folder, while "Toy" further down comes from the
    // template's modelName field.
    EXPECT_EQ(model->name(), "valid");
    EXPECT_EQ(model->settings.lastArtGameplay, GameplayType::Sculpting);
    Scene scene;
    SculptureModel& sculp = model->Instantiate(scene, {0, 0, 0}, kIdentity);
    Node& root = sculp.node();
    EXPECT_EQ(sculp.settings.modelName, "Toy");
    // These compare addresses, so a reference to an equal-looking node elsewhere in the tree would
    // fail.
    EXPECT_EQ(sculp.basePos.get(), root.Find("turntable"));
    EXPECT_EQ(sculp.pedestal.get(), root.Find("pedestal"));
    EXPECT_EQ(sculp.woodBlock.get(), root.Find("turntable/woodBlock"));
    ASSERT_EQ(sculp.animalModels.size(), 1u);
    EXPECT_NE(sculp.animalModels[0]->Get<MeshCollider>(), nullptr);  // what the photo aims at
    ASSERT_EQ(sculp.sections.size(), 2u);
    EXPECT_EQ(&sculp.sections[1]->node(), root.Find("turntable/woodBlock/sectionB"));
    EXPECT_EQ(sculp.sections[1]->destRot.get(), root.Find("views/rot1"));
    EXPECT_EQ(sculp.sections[1]->destChiselPos.get(), root.Find("views/chisel1"));
    // The fixture's template gives no focus point, and leaving it out is allowed: the reference
    // stays empty.
    EXPECT_FALSE(sculp.cameraScreenFocusPoint);

    // glTF's +z towards the viewer is the game's -z; a right-handed turn about +y is a negative yaw here.
    const Vec3 rest = root.Find("views/chisel0")->position();
    // The file says (0.5, 2.5, 2.5); z changes sign and x is kept.
    EXPECT_NEAR(rest.z, -2.5f, 1e-5f);
    EXPECT_NEAR(rest.x, 0.5f, 1e-5f);
    // The file's +90 degrees becomes -90, which reads back as 270.
    EXPECT_NEAR(root.Find("views/rot1")->eulerAngles().y, 270, 1e-3f);
    // Mirrored, with the winding turned over, so every face of the cube still faces out.
    const Mesh& cube = *root.Find("pedestal")->Get<MeshRenderer>()->mesh;
    for (size_t i = 0; i < cube.submeshes[0].size(); i += 3) {
        const Vec3 a = cube.positions[cube.submeshes[0][i]], b = cube.positions[cube.submeshes[0][i + 1]],
                   c = cube.positions[cube.submeshes[0][i + 2]];
        // The cube is centred on its own origin, so a + b + c points from the centre towards the
        // triangle. A positive dot product with the winding's normal means the face looks
        // outwards. Mirroring z without swapping two indices of each triangle would make it
        // negative.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0) << "triangle " << i / 3 << " faces in";
    }
    // The fixture's primitive has no NORMAL attribute, so these must have been computed. The
    // vertex position itself serves as the outward direction.
    EXPECT_GT(glm::dot(cube.normals[0], cube.positions[0]), 0);  // normals made from the faces, pointing out

    // Every element mesh is carvable, the figure's and the pedestal's are not.
    std::vector<MeshRenderer*> carvable;
    sculp.CarvableMeshes(carvable);
    // a0 and a1 from the first section and b0 from the second make three; the figure and the
    // pedestal use the same cube but stand outside the block.
    EXPECT_EQ(carvable.size(), 3u);
    EXPECT_EQ(sculp.sections[0]->node().childCount(), 2);
    EXPECT_EQ(sculp.sections[1]->node().childCount(), 1);
    // A chip template is instantiated apart from the sculpture and must bring its own body,
    // collider and renderer, none of which the template file names as such.
    Node& chip = sculp.RandomLargeChipTemplate()->Instantiate(scene);
    EXPECT_NE(chip.Get<RigidBody>(), nullptr);
    EXPECT_NE(chip.Get<BoxCollider>(), nullptr);
    EXPECT_NE(chip.Get<MeshRenderer>(), nullptr);
}

// Makes two sculptures from one template, changes and destroys the first, and checks that the
// second notices nothing.
TEST(ModelLoaderTest, EachInstanceIsItsOwnTreeSharingOnlyTheMeshes) {
    const ModelTemplateRef model = LoadFixture(contenttest::ValidModelFixture(), "twice");
    ASSERT_TRUE(model);
    Scene scene;
    Ref<SculptureModel> first = &model->Instantiate(scene, {0, 0, 0}, kIdentity);
    Ref<SculptureModel> second = &model->Instantiate(scene, {5, 0, 0}, kIdentity);
    Node* firstA0 = first->node().Find("turntable/woodBlock/sectionA/a0");
    Node* secondA0 = second->node().Find("turntable/woodBlock/sectionA/a0");
    ASSERT_TRUE(firstA0 && secondA0);
    EXPECT_NE(firstA0, secondA0);
    // Both renderers point at one mesh object, so changing its data in place would show in both
    // sculptures.
    EXPECT_EQ(firstA0->Get<MeshRenderer>()->mesh, secondA0->Get<MeshRenderer>()->mesh);
    // References inside an instance must lead to its own nodes. One left pointing into the first
    // tree would still look valid until that tree was destroyed.
    EXPECT_TRUE(second->sections[0]->destRot->IsChildOf(second->node()));
    EXPECT_TRUE(second->basePos->IsChildOf(second->node()));

    first->basePos->SetLocalEulerAngles({0, 45, 0});
    std::vector<MeshRenderer*> carvable;
    first->CarvableMeshes(carvable);
    // Components are added to the first sculpture's elements only; the second's a0 is checked for
    // them below.
    for (MeshRenderer* mesh : carvable) mesh->node().Add<SingleElement>().Init(*first);
    EXPECT_NEAR(second->basePos->localEulerAngles().y, 0, 1e-4f);
    EXPECT_EQ(secondA0->Get<SingleElement>(), nullptr);

    scene.Destroy(first->node());
    // A frame is run before the references are checked, so a destruction that waits for the frame
    // has taken place.
    scene.RunFrame(1 / 60.0f);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // The list still holds pointers to the first sculpture's destroyed renderers, which must be
    // neither used nor counted.
    carvable.clear();
    second->CarvableMeshes(carvable);
    EXPECT_EQ(carvable.size(), 3u);
}

// ------------------------------------------------------------------------------------------ refusals

struct Fault {
    // Becomes part of the test's name and of its folder's name, so it has to be unique in the
    // table and made of letters and digits.
    const char* name;
    // Receives a fresh valid fixture, so cases cannot affect one another.
    std::function<void(ModelFixture&)> spoil;
    std::string message;  // a part of the refusal's text
};

// Assigning through a pointer adds a missing object member as well as replacing an existing one.
// That is how "/photoSection" or "/images", absent from the valid fixture, get into the file.
void Set(json& at, const json::json_pointer& where, json value) { at[where] = std::move(value); }

// A new case should break a single rule, because the loader reports one message and an earlier
// check would hide the intended one. Some damage is arithmetic: 9 positions of 12 bytes need 108
// where the view holds 96, and byte 96 of the buffer is the low byte of the first index, so 200
// there points past the 8 vertices. With two sections, photoSection may be -1, 0 or 1, hence 2 is
// the first value refused.
std::vector<Fault> Faults() {
    using P = json::json_pointer;
    // Byte 77 in the nesting case: the text before the brackets is 14 characters and its brace is
    // level 1. The next 63 brackets, at offsets 14 to 76, reach level 64, and the one at offset 77
    // is the first too deep.
    return {
        {"TemplateNotJson", [](ModelFixture& f) { f.templateText = "{\"modelName\": \"Toy\",,}"; }, "template.json: not valid JSON"},
        {"WrongTypeForANodePath", [](ModelFixture& f) { Set(f.templ, P("/trunks/1/destRot"), 42); },
         "template.json: field 'trunks[1].destRot': expected a node path, got 42"},
        {"MissingNode", [](ModelFixture& f) { Set(f.templ, P("/trunks/0/destRot"), "views/rot9"); },
         "template.json: field 'trunks[0].destRot': no node 'views/rot9' in "},
        {"MissingField", [](ModelFixture& f) { f.templ.erase("woodBlock"); }, "field 'woodBlock': missing; expected a node path"},
        {"UnknownField", [](ModelFixture& f) { Set(f.templ, P("/auctionTim"), 20); }, "field 'auctionTim': unknown field"},
        {"GltfNotParsed", [](ModelFixture& f) { f.gltfText = "{ \"asset\": "; }, "toy.gltf: not valid JSON: parse error at line 1"},
        // Deep enough to overflow the stack of any recursive reader, yet well under the size limits.
        {"TemplateNestedTooDeep",
         [](ModelFixture& f) { f.templateText = "{\"modelName\": " + std::string(65000, '[') + std::string(65000, ']') + "}"; },
         "template.json: nested more than 64 levels deep (at byte 77)"},
        {"GltfExtrasNestedTooDeep",
         [](ModelFixture& f) {
             // The dumped document's opening brace is cut off, so its members follow "extras" in
             // the new outer object. Unnamed nested braces are not valid JSON either; expecting
             // the depth message shows that depth is judged before the syntax.
             const std::string text = f.gltf.dump();
             f.gltfText = "{\"extras\": " + std::string(14500, '{') + std::string(14500, '}') + ", " + text.substr(1);
         },
         "toy.gltf: nested more than 64 levels deep"},
        {"AbsoluteBufferPath", [](ModelFixture& f) { Set(f.gltf, P("/buffers/0/uri"), "/etc/hostname"); },
         "field 'buffers[0].uri': '/etc/hostname' lies outside the model's folder"},
        {"BuffersOverTheBudget",
         [](ModelFixture& f) {
             // The total is checked while adding up: the 168 bytes of buffer 0 plus 60,000,000
             // still fit in 67,108,864, and the next 60,000,000 do not, so the message names
             // buffers[2]. The sizes are merely declared; toy.bin stays small.
             for (int i = 0; i < 40; ++i) f.gltf["buffers"].push_back({{"uri", "toy.bin"}, {"byteLength", 60'000'000}});
         },
         "field 'buffers[2].byteLength': the buffers declare more than the model's budget of 67108864 bytes"},
        {"GltfWithoutVersion", [](ModelFixture& f) { f.gltf.erase("asset"); }, "toy.gltf: not a readable glTF file"},
        {"GltfBufferTooShort", [](ModelFixture& f) { f.bin.resize(100); }, "toy.gltf: not a readable glTF file"},
        {"AccessorPastItsView", [](ModelFixture& f) { Set(f.gltf, P("/accessors/0/count"), 9); },
         "field 'meshes[0].primitives[0].attributes.POSITION': expected an accessor that fits in its buffer view"},
        {"IndexPastTheVertices", [](ModelFixture& f) { f.bin[96] = 200; }, "expected indices below the vertex count 8"},
        {"PositionsNotFloat", [](ModelFixture& f) { Set(f.gltf, P("/accessors/0/componentType"), 5123); },
         "expected an accessor of float VEC3 values"},
        {"NodeReachedTwice", [](ModelFixture& f) { f.gltf["nodes"][1]["children"].push_back(0); }, "it is reached twice"},
        {"TwoRootNodes", [](ModelFixture& f) { Set(f.gltf, P("/scenes/0/nodes"), {0, 1}); }, "exactly one root node"},
        {"RootMoved", [](ModelFixture& f) { Set(f.gltf, P("/nodes/0/translation"), {0, 1, 0}); }, "must stand at the origin"},
        {"MatrixInsteadOfTrs", [](ModelFixture& f) { Set(f.gltf, P("/nodes/1/matrix"), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); },
         "field 'nodes[1].matrix': expected translation, rotation and scale"},
        {"ImagesRefused", [](ModelFixture& f) { Set(f.gltf, P("/images"), {{{"uri", "wood.png"}}}); },
         "field 'images': expected no images"},
        {"BufferOutsideTheFolder", [](ModelFixture& f) { Set(f.gltf, P("/buffers/0/uri"), "../escape.bin"); },
         "outside the model's folder"},
        {"GltfPathOutsideTheFolder", [](ModelFixture& f) { Set(f.templ, P("/gltf"), "../other/toy.gltf"); },
         "field 'gltf': expected a plain file name beside template.json"},
        {"EmptyTrunks", [](ModelFixture& f) { Set(f.templ, P("/trunks"), json::array()); },
         "field 'trunks': expected a list of block sections, got []"},
        {"NoSmallChips", [](ModelFixture& f) { Set(f.templ, P("/chips/small"), json::array()); },
         "field 'chips.small': expected a list of chip templates, got []"},
        {"NoChipsAtAll", [](ModelFixture& f) { f.templ.erase("chips"); }, "field 'chips': missing"},
        {"ChipWithoutMass", [](ModelFixture& f) { f.templ["chips"]["large"][0].erase("mass"); }, "field 'chips.large[0].mass': missing"},
        {"AuctionIsNoArtPhase", [](ModelFixture& f) { Set(f.templ, P("/lastArtGameplay"), "AUCTION"); },
         "field 'lastArtGameplay': expected SCULPTING, SPRAYING or PAINTING, got \"AUCTION\""},
        {"UnknownPhase", [](ModelFixture& f) { Set(f.templ, P("/lastArtGameplay"), "CARVING"); },
         "field 'lastArtGameplay': expected SCULPTING, SPRAYING or PAINTING, got \"CARVING\""},
        {"NegativeLikes", [](ModelFixture& f) { Set(f.templ, P("/baseLikes"), -1); },
         "field 'baseLikes': expected a whole number from 0 to 1000000000, got -1"},
        {"LikesAsText", [](ModelFixture& f) { Set(f.templ, P("/baseLikes"), "many"); }, "field 'baseLikes': expected a whole number"},
        {"LikesThatWouldOverflow", [](ModelFixture& f) { Set(f.templ, P("/baseLikes"), 18446744073709551615u); },
         "field 'baseLikes': expected a whole number from 0 to 1000000000, got 18446744073709551615"},
        {"NegativePrice", [](ModelFixture& f) { Set(f.templ, P("/auctionPrice"), -5); },
         "field 'auctionPrice': expected a whole number from 0"},
        {"NegativeAuctionTime", [](ModelFixture& f) { Set(f.templ, P("/auctionTime"), -1); },
         "field 'auctionTime': expected a number from 0 to 3600, got -1"},
        {"PhotoSectionOutOfRange", [](ModelFixture& f) { Set(f.templ, P("/photoSection"), 2); },
         "field 'photoSection': expected a whole number from -1 to 1 (a section's index), got 2"},
        {"SprayColourOutOfRange", [](ModelFixture& f) { Set(f.templ, P("/sprayColor"), {1.5, 0, 0}); },
         "field 'sprayColor': expected a colour"},
        {"SectionWithoutMeshes",
         [](ModelFixture& f) {
             // b0 moves to the other section instead of being dropped, so its mesh still lies in a
             // listed section and sectionB's emptiness is the one thing wrong.
             const int b0 = f.Node("b0");
             f.gltf["nodes"][static_cast<size_t>(f.Node("sectionB"))].erase("children");
             f.gltf["nodes"][static_cast<size_t>(f.Node("sectionA"))]["children"].push_back(b0);
         },
         "field 'trunks[1].node': section 'turntable/woodBlock/sectionB' has no meshes"},
        {"SectionChildWithoutMesh", [](ModelFixture& f) { f.AddNode(f.Node("sectionA"), "empty"); },
         "child 'turntable/woodBlock/sectionA/empty' of the section carries no mesh"},
        {"CarvableMeshInNoSection", [](ModelFixture& f) { f.AddNode(f.Node("woodBlock"), "stray", {{"mesh", 0}}); },
         "node 'turntable/woodBlock/stray' has a mesh beneath woodBlock"},
        {"SectionListedTwice", [](ModelFixture& f) { Set(f.templ, P("/trunks/1/node"), "turntable/woodBlock/sectionA"); },
         "is listed twice"},
        {"AmbiguousPath", [](ModelFixture& f) { f.AddNode(f.Node("turntable"), "woodBlock"); },
         "node path 'turntable/woodBlock' is ambiguous in "},
        {"OrientationTurnsWithTheTurntable", [](ModelFixture& f) { Set(f.templ, P("/trunks/0/destRot"), "turntable/figure"); },
         "field 'trunks[0].destRot': expected a node that stays still while basePos 'turntable' turns"},
        {"BlockBesideTheTurntable", [](ModelFixture& f) { Set(f.templ, P("/woodBlock"), "views"); },
         "field 'woodBlock': expected a node that turns with basePos"},
        {"PedestalCarriesThePiece", [](ModelFixture& f) { Set(f.templ, P("/pedestal"), "turntable"); },
         "field 'pedestal': expected a node that does not carry basePos"},
        {"NoFigure", [](ModelFixture& f) { Set(f.templ, P("/animalModels"), json::array()); },
         "field 'animalModels': expected a list of the figure's node paths, got []"},
        {"FigureWithoutMesh",
         [](ModelFixture& f) {
             // The node has to exist for the path to resolve; otherwise the refusal would be about
             // a missing node and not about a missing mesh.
             f.AddNode(f.Node("turntable"), "ghost");
             Set(f.templ, P("/animalModels/0"), "turntable/ghost");
         },
         "field 'animalModels[0]': expected a node with a mesh at or beneath it"},
        {"FigureCarriesTheBlock", [](ModelFixture& f) { Set(f.templ, P("/animalModels/0"), "turntable"); },
         "field 'animalModels[0]': expected a node apart from the block"},
        {"UnknownShatMaterial", [](ModelFixture& f) { Set(f.templ, P("/shatMat"), "marble"); }, "field 'shatMat': no material 'marble'"},
    };
}

// Adds nothing of its own; it ties the Fault parameter to the suite name used by TEST_P and the
// instantiation.
class ModelLoaderFaultTest : public testing::TestWithParam<Fault> {};

// Runs once per row of Faults(): spoil a valid fixture, write it, load it, compare the message.
TEST_P(ModelLoaderFaultTest, IsRefusedWithItsMessage) {
    const Fault& fault = GetParam();
    ModelFixture fixture = contenttest::ValidModelFixture();
    fault.spoil(fixture);
    const auto dir = contenttest::FreshDir(std::string("fault_") + fault.name);
    contenttest::WriteFixture(fixture, dir);
    // Puts a real file of the right size where "../escape.bin" points. The refusal must then come
    // from the path leaving the folder, not from a file that cannot be opened.
    std::ofstream(dir.parent_path() / "escape.bin") << std::string(168, '\0');
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
    ASSERT_FALSE(loaded.ok());
    // A substring is enough, which lets the table leave out the temporary folder's path and any
    // wording after the part that matters.
    EXPECT_NE(loaded.error().find(fault.message), std::string::npos) << "message: " << loaded.error();
    // Every message starts with the file it is about.
    EXPECT_EQ(loaded.error().rfind(dir.string(), 0), 0u) << "message: " << loaded.error();
}

// The generator replaces the default numeric suffixes with the fault's name, so a failing case can
// be picked out and run by itself.
INSTANTIATE_TEST_SUITE_P(Faults, ModelLoaderFaultTest, testing::ValuesIn(Faults()),
                         [](const testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

// FreshDir creates the folder, so what is absent here is template.json. The whole message is
// compared, since its path is known.
TEST(ModelLoaderTest, MissingFolderOrTemplateIsRefused) {
    const auto dir = contenttest::FreshDir("empty");
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), (dir / "template.json").string() + ": cannot be opened");
}

// Damaged files of every sort are refused or loaded, never a crash: random bytes changed in either file,
// and files cut short.
TEST(ModelLoaderTest, SurvivesDamagedFiles) {
    const ModelFixture valid = contenttest::ValidModelFixture();
    const std::string gltf = valid.gltf.dump(1), templ = valid.templ.dump(1);
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    Random random(7);
    const auto dir = contenttest::FreshDir("damaged");
    // The remainders by 2, 3 and 5 combine independently, repeating every 30 rounds. Odd rounds
    // damage the glTF and even ones the template; every third cuts the text short and the rest
    // change characters; every fifth also damages the buffer. Round 0 therefore cuts the template
    // and flips a buffer byte.
    for (int round = 0; round < 240; ++round) {
        ModelFixture f = valid;
        std::string& text = round % 2 ? f.gltfText : f.templateText;
        text = round % 2 ? gltf : templ;
        if (round % 3 == 0) {
            // The new length is below the old one. Should it come out as 0, WriteFixture treats
            // the text as not given and writes the valid JSON, which the check below accepts too.
            text.resize(static_cast<size_t>(random.Index(static_cast<int>(text.size()))));
        } else {
            // Digits, punctuation and a few letters that mean something in JSON, so the damage can
            // shift structure, numbers and escapes instead of just failing at the first odd byte.
            // Two of the three changes may hit the same place, or write the character already
            // there.
            constexpr std::string_view kBytes = "09-:,[]{}\"ae.\\";
            for (int k = 0; k < 3; ++k)
                text[static_cast<size_t>(random.Index(static_cast<int>(text.size())))] =
                    kBytes[static_cast<size_t>(random.Index(static_cast<int>(kBytes.size())))];
        }
        // Inverting all eight bits guarantees that the chosen byte differs from before.
        if (round % 5 == 0) f.bin[static_cast<size_t>(random.Index(static_cast<int>(f.bin.size())))] ^= 0xff;
        contenttest::WriteFixture(f, dir);
        const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
        // Damage may leave a loadable model, for example when it lands inside a name. Such a model
        // must also survive being instantiated and searched for meshes; its contents are not
        // compared with anything.
        if (loaded.ok()) {
            Scene scene;
            std::vector<MeshRenderer*> carvable;
            loaded.value()->Instantiate(scene, {0, 0, 0}, kIdentity).CarvableMeshes(carvable);
        } else {
            // A refusal has to give a reason, though random damage leaves no particular text to
            // expect.
            EXPECT_FALSE(loaded.error().empty());
        }
    }
}

TEST(ModelLoaderTest, LoadsEveryFolderInNameOrderAndReportsEachRefusal) {
    const auto assets = contenttest::FreshDir("assets");
    ModelFixture good = contenttest::ValidModelFixture();
    // Written in reverse order, so a list in order of creation would fail the checks below.
    contenttest::WriteFixture(good, assets / "models" / "02-second");
    contenttest::WriteFixture(good, assets / "models" / "01-first");
    ModelFixture bad = good;
    // A negative baseLikes is refused, which gives one broken folder beside two good ones; its
    // refusal must not keep the others from loading.
    bad.templ["baseLikes"] = -3;
    contenttest::WriteFixture(bad, assets / "models" / "03-broken");
    const ModelTemplateList list = LoadAllModelTemplates(assets);
    ASSERT_EQ(list.models.size(), 2u);
    EXPECT_EQ(list.models[0]->name(), "01-first");
    EXPECT_EQ(list.models[1]->name(), "02-second");
    ASSERT_EQ(list.errors.size(), 1u);
    EXPECT_NE(list.errors[0].find("03-broken"), std::string::npos);
    // Validation reports the same errors, in the same order, as loading does.
    EXPECT_EQ(ValidateModels(assets), list.errors);

    // An assets folder with no models in it counts as one error, not as an empty success.
    EXPECT_EQ(ValidateModels(contenttest::FreshDir("no_assets")).size(), 1u);
}

}  // namespace
}  // namespace chiselry

namespace chiselry {
namespace {

// A shipped sprayed piece, spoilt in its colouring: each is refused at load with the field and the reason.
struct ColouringFault {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing. Both
    // documents are passed, as some faults lie in the glTF and the others in the template.
    void (*spoil)(json& templ, json& gltf);
    const char* message;
};

// A paint step with its view nodes and colour filled in. The caller supplies the parts and may
// overwrite a field to spoil it.
json StepJson(json parts) {
    return {{"baseRotation", "views/rot0"}, {"cameraPosition", "views/rot1"}, {"brushInitialPos", "views/rot2"},
            {"brushColor", {1, 0, 0}}, {"parts", std::move(parts)}};
}

// Each row spoils a freshly parsed copy of the shipped duck, so the node names used here, such as
// "body" and "head", must exist in that piece.
std::vector<ColouringFault> ColouringFaults() {
    return {
        {"SprayingWithoutParts", [](json& t, json&) { t.erase("sprayedParts"); },
         "field 'sprayedParts': a piece that reaches SPRAYING needs at least one sprayed part"},
        {"SprayingWithAnEmptyList", [](json& t, json&) { t["sprayedParts"] = json::array(); },
         "field 'sprayedParts': a piece that reaches SPRAYING needs at least one sprayed part"},
        {"NoSprayWeight",
         [](json& t, json&) {
             // The rule is about the sum, so every part has to be zeroed; one weight left above 0
             // would satisfy it.
             for (json& p : t["sprayedParts"]) p["inSprayTotalWeight"] = 0;
         },
         "field 'sprayedParts': the parts' inSprayTotalWeight must sum to more than 0"},
        {"NoCoverageShare", [](json& t, json&) { t["sprayedParts"][0]["textureCoveragePercent"] = 0; },
         "field 'sprayedParts[0].textureCoveragePercent': expected a share of the texture above 0"},
        {"MeshWithoutSecondUvChannel", [](json& t, json&) { t["sprayedParts"][0]["node"] = "turntable"; },
         "field 'sprayedParts[0].node': the mesh of 'turntable' has no second uv channel"},
        {"MeshWithoutSlotOne",
         [](json&, json& g) {
             // Looks the mesh up through its node, because the body's mesh index may change when
             // the piece is exported again. Erasing primitive 1 removes material slot 1.
             for (json& node : g["nodes"])
                 if (node["name"] == "body") g["meshes"][node["mesh"].get<size_t>()]["primitives"].erase(1);
         },
         "field 'sprayedParts[0].node': the mesh of 'turntable/figure/body' has no material slot 1"},
        {"PaintingWithoutSteps", [](json& t, json&) { t["lastArtGameplay"] = "PAINTING"; },
         "field 'paintSteps': a piece that reaches PAINTING needs at least one paint step"},
        {"StepWithoutParts",
         [](json& t, json&) {
             // Raising the last phase to PAINTING makes steps compulsory. A step is then present
             // but empty, so the message is about its parts and not about missing steps.
             t["lastArtGameplay"] = "PAINTING";
             t["paintSteps"] = json::array({StepJson(json::array())});
         },
         "field 'paintSteps[0].parts': a paint step needs at least one part"},
        {"StepTurnsWithTheTurntable",
         [](json& t, json&) {
             t["lastArtGameplay"] = "PAINTING";
             // The sprayed head's own share, so the part is refused for its turn and nothing else.
             json head;
             // The share is copied from the sprayed part for the same node. If the piece no longer
             // sprayed its head, this would stay null and the step would no longer be wrong in its
             // rotation alone.
             for (const json& part : t["sprayedParts"])
                 if (part["node"] == "turntable/figure/head") head = part["textureCoveragePercent"];
             json step = StepJson(json::array({{{"node", "turntable/figure/head"}, {"textureCoveragePercent", head}}}));
             // The figure sits on the turntable and turns with it, so it cannot serve as a fixed
             // orientation; StepJson's own "views/rot0" would have been accepted.
             step["baseRotation"] = "turntable/figure";
             t["paintSteps"] = json::array({step});
         },
         "field 'paintSteps[0].baseRotation': expected a node that stays still while basePos"},
    };
}

class ColouringFaultTest : public testing::TestWithParam<ColouringFault> {};

// Works on a copy in a temporary folder, so the shipped piece stays untouched. The buffer is
// copied as it is, while the two JSON documents are parsed, spoilt and written out again.
TEST_P(ColouringFaultTest, IsRefusedWithItsMessage) {
    const std::filesystem::path shipped = ShippedPiece("duck");
    const auto dir = contenttest::FreshDir(std::string("colouring_") + GetParam().name);
    const std::string files = shipped.filename().string();  // the tool names them after the folder
    std::filesystem::copy_file(shipped / (files + ".bin"), dir / (files + ".bin"));
    json templ = json::parse(std::ifstream(shipped / "template.json"));
    json gltf = json::parse(std::ifstream(shipped / (files + ".gltf")));
    GetParam().spoil(templ, gltf);
    std::ofstream(dir / "template.json") << templ.dump(1);
    std::ofstream(dir / (files + ".gltf")) << gltf.dump(1);
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(dir);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find(GetParam().message), std::string::npos) << "message: " << loaded.error();
    // The template is the file blamed even when the glTF was spoilt, as in MeshWithoutSlotOne,
    // because the broken requirement comes from a template field.
    EXPECT_EQ(loaded.error().rfind((dir / "template.json").string(), 0), 0u) << "message: " << loaded.error();
}

// A row added to ColouringFaults() becomes a test of its own without further changes here.
INSTANTIATE_TEST_SUITE_P(Faults, ColouringFaultTest, testing::ValuesIn(ColouringFaults()),
                         [](const testing::TestParamInfo<ColouringFault>& p) { return std::string(p.param.name); });

// The loaded piece carries its colouring: one painted part per mesh, on the jet's layer when sprayed, with
// a collider for the jet and the brush to strike.
TEST(ModelLoaderTest, BuildsThePaintedPartsAndSteps) {
    // The expected numbers below describe the shipped rabbit, so editing that piece's template or
    // meshes can call for changes here.
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(ShippedPiece("rabbit"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    Scene scene;
    const SculptureModel& model = loaded.value()->Instantiate(scene, Vec3(0), kIdentity);
    ASSERT_EQ(model.sprayedParts.size(), 1u);
    // The layer is what marks a part for the jet; the paint steps' parts are checked for their
    // colliders instead.
    EXPECT_EQ(model.sprayedParts[0]->node().layer, PaintedPart::kSprayLayer);
    EXPECT_FLOAT_EQ(model.sprayedParts[0]->textureCoveragePercent, 75);
    ASSERT_EQ(model.paintSteps.size(), 3u);
    for (const Ref<PaintStep>& step : model.paintSteps) {
        ASSERT_EQ(step->paintedParts.size(), 1u);
        // All three view references must have been resolved to nodes; an empty one would make the
        // conjunction false.
        EXPECT_TRUE(step->baseRotation && step->cameraPosition && step->brushInitialPos);
        EXPECT_TRUE(step->paintedParts[0]->node().Get<Collider>());
        // A painted part must lie outside the block, whose meshes are the ones to be carved.
        EXPECT_FALSE(step->paintedParts[0]->node().IsChildOf(*model.woodBlock));
    }
    // Steps keep the order of the template's list, so the eyes come first.
    EXPECT_EQ(model.paintSteps[0]->paintedParts[0]->node().name(), "eyes");
    EXPECT_FLOAT_EQ(model.paintSteps[0]->brushSize, 0.06f);
    // Each part's paint is as fine as its surface needs: the small eyes take a far smaller texture than the body.
    EXPECT_EQ(model.sprayedParts[0]->textureSize, PaintableTexture::kDefaultSize);
    // Less than a quarter of the default size, a loose bound that leaves room for small changes to
    // the eyes' mesh.
    EXPECT_LT(model.paintSteps[0]->paintedParts[0]->textureSize, PaintableTexture::kDefaultSize / 4);
}

}  // namespace
}  // namespace chiselry

#include "content/workshop_room.h"

#include <array>
#include <memory>
#include <string>

#include "content/box_mesh.h"
#include "content/offcut_burst.h"
#include "content/scene_props.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/template.h"

namespace chiselry {
namespace {

// The room: floor top at y = 0, the back wall's face at z = kBackWallZ, side walls at x = +-kSideWallX.
constexpr float kBackWallZ = 7;
constexpr float kSideWallX = 9.5f;
constexpr float kFrontZ = -18;  // behind the farthest viewpoint
constexpr float kWallHeight = 16;
constexpr float kPlankWidth = 1.2f;
constexpr int kPlanks = 16;
constexpr float kGroundDepth = 4;  // of the floor's collider, under its top at y = 0

// The workbench stands back right, clear of the chisel's reach and inside the carving view.
constexpr Vec3 kBenchCentre{3.6f, 0, 3.0f};
constexpr Vec3 kBenchTop{2.4f, 0.14f, 1.4f};
constexpr float kBenchHeight = 1.15f;
constexpr Vec3 kOffcutSize{0.9f, 0.42f, 0.46f};

struct Palette {
    MaterialRef plankLight = Paint("floor plank", {0.60f, 0.43f, 0.28f, 1});
    MaterialRef plankDark = Paint("floor plank dark", {0.53f, 0.37f, 0.24f, 1});
    MaterialRef plaster = Paint("plaster", {0.91f, 0.85f, 0.74f, 1}, 0.05f);
    MaterialRef panel = Paint("wall panel", {0.47f, 0.31f, 0.20f, 1}, 0.25f);
    MaterialRef beam = Paint("beam", {0.40f, 0.26f, 0.16f, 1});
    MaterialRef rug = Paint("rug", {0.62f, 0.22f, 0.17f, 1}, 0.05f);
    MaterialRef rugBorder = Paint("rug border", {0.86f, 0.68f, 0.36f, 1}, 0.05f);
    MaterialRef benchTop = Paint("bench top", {0.72f, 0.54f, 0.34f, 1}, 0.3f);
    MaterialRef benchLeg = Paint("bench leg", {0.50f, 0.34f, 0.21f, 1});
    MaterialRef shelf = Paint("shelf", {0.66f, 0.48f, 0.30f, 1}, 0.3f);
    MaterialRef board = Paint("tool board", {0.78f, 0.66f, 0.48f, 1}, 0.1f);
    MaterialRef iron = Paint("iron", {0.35f, 0.36f, 0.38f, 1}, 0.6f);
    MaterialRef handle = Paint("tool handle", {0.58f, 0.33f, 0.16f, 1}, 0.35f);
    MaterialRef crate = Paint("crate", {0.70f, 0.55f, 0.36f, 1});
    MaterialRef offcut = Paint("offcut", {0.74f, 0.55f, 0.34f, 1});
    MaterialRef cut = Paint("offcut cut", {0.90f, 0.78f, 0.58f, 1});
    std::array<MaterialRef, 4> jars{Paint("jar blue", {0.32f, 0.48f, 0.66f, 1}, 0.6f), Paint("jar green", {0.42f, 0.58f, 0.36f, 1}, 0.6f),
                                    Paint("jar red", {0.72f, 0.30f, 0.24f, 1}, 0.6f), Paint("jar ochre", {0.86f, 0.64f, 0.26f, 1}, 0.6f)};
};

void Floor(Node& room, const Palette& p) {
    Node& floor = AddPlace(room, "Floor", Vec3(0));
    const float depth = kBackWallZ - kFrontZ;
    for (int i = 0; i < kPlanks; ++i) {
        const float x = -kSideWallX + kPlankWidth * (static_cast<float>(i) + 0.5f);
        AddBox(floor, "Plank" + std::to_string(i), {kPlankWidth - 0.02f, 0.2f, depth}, {x, -0.1f, kFrontZ + 0.5f * depth},
               i % 2 == 0 ? p.plankLight : p.plankDark);
    }
    // Chips and debris land on it. The collider reaches far below the planks: a chip landing fast moves
    // more in one fixed step than a thin slab is deep, and once past its middle it is pushed out below.
    auto& ground = floor.Add<BoxCollider>();
    ground.size = {2 * kSideWallX, kGroundDepth, depth};
    ground.center = {0, -0.5f * kGroundDepth, kFrontZ + 0.5f * depth};
}

void Walls(Node& room, const Palette& p) {
    const float depth = kBackWallZ - kFrontZ;
    AddBox(room, "BackWall", {2 * kSideWallX, kWallHeight, 0.3f}, {0, 0.5f * kWallHeight, kBackWallZ + 0.15f}, p.plaster);
    AddBox(room, "LeftWall", {0.3f, kWallHeight, depth}, {-kSideWallX - 0.15f, 0.5f * kWallHeight, kFrontZ + 0.5f * depth}, p.plaster);
    AddBox(room, "RightWall", {0.3f, kWallHeight, depth}, {kSideWallX + 0.15f, 0.5f * kWallHeight, kFrontZ + 0.5f * depth}, p.plaster);
    // Wooden panelling along the foot of the back wall, and a beam above.
    AddBox(room, "Panelling", {2 * kSideWallX, 1.3f, 0.1f}, {0, 0.65f, kBackWallZ - 0.05f}, p.panel);
    AddBox(room, "PanellingRail", {2 * kSideWallX, 0.12f, 0.16f}, {0, 1.33f, kBackWallZ - 0.08f}, p.beam);
    AddBox(room, "Beam", {2 * kSideWallX, 0.5f, 0.6f}, {0, 11.5f, kBackWallZ - 0.3f}, p.beam);
}

// The round spot of the piece, on the floor under the pedestal.
void Rug(Node& room, const Palette& p) {
    AddBox(room, "RugBorder", {4.4f, 0.02f, 4.4f}, {0, 0.01f, 0}, p.rugBorder);
    AddBox(room, "Rug", {4.0f, 0.03f, 4.0f}, {0, 0.015f, 0}, p.rug);
}

void Shelves(Node& room, const Palette& p) {
    const float z = kBackWallZ - 0.35f;
    for (const float side : {-1.0f, 1.0f}) {
        const std::string name = side < 0 ? "Left" : "Right";
        const float x = side * 4.2f;
        for (int level = 0; level < 2; ++level) {
            const float y = 5.4f + 1.7f * static_cast<float>(level);
            Node& shelf = AddBox(room, name + "Shelf" + std::to_string(level), {3.0f, 0.12f, 0.7f}, {x, y, z}, p.shelf);
            // Jars and blocks stand on it, a different row on each.
            for (int i = 0; i < 4; ++i) {
                const float dx = -1.1f + 0.72f * static_cast<float>(i);
                const auto& jar = p.jars[static_cast<size_t>((i + level + (side < 0 ? 0 : 2)) % 4)];
                if ((i + level) % 3 == 2)
                    AddBox(shelf, "Block" + std::to_string(i), {0.45f, 0.4f, 0.4f}, {dx, 0.26f, 0}, p.offcut, {0, 15.0f * dx, 0});
                else
                    AddCapsule(shelf, "Jar" + std::to_string(i), 0.2f, 0.6f + 0.1f * static_cast<float>(i % 2), {dx, 0.36f, 0}, jar);
            }
        }
    }
}

// A board of hanging tools behind the piece, above the block's top.
void ToolBoard(Node& room, const Palette& p) {
    Node& board = AddBox(room, "ToolBoard", {3.6f, 2.0f, 0.08f}, {0, 7.6f, kBackWallZ - 0.05f}, p.board);
    for (int i = 0; i < 5; ++i) {
        const float x = -1.4f + 0.7f * static_cast<float>(i);
        const float length = 0.9f + 0.15f * static_cast<float>(i % 3);
        Node& tool = AddPlace(board, "Tool" + std::to_string(i), {x, 0.35f, -0.1f});
        AddCapsule(tool, "Handle", 0.07f, length, {0, -0.5f * length + 0.2f, 0}, p.handle);
        AddBox(tool, "Iron", {0.16f + 0.05f * static_cast<float>(i % 2), 0.3f, 0.05f}, {0, -length + 0.1f, 0}, p.iron);
    }
}

Node& Workbench(Node& room, const Palette& p) {
    Node& bench = AddPlace(room, "Workbench", kBenchCentre, {0, -8, 0});
    AddBox(bench, "Top", kBenchTop, {0, kBenchHeight - 0.5f * kBenchTop.y, 0}, p.benchTop);
    const float legHeight = kBenchHeight - kBenchTop.y;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            AddBox(bench, "Leg", {0.14f, legHeight, 0.14f}, {sx * 1.05f, 0.5f * legHeight, sz * 0.55f}, p.benchLeg);
    AddBox(bench, "Stretcher", {2.1f, 0.1f, 0.1f}, {0, 0.3f, 0.55f}, p.benchLeg);
    // A mallet lies beside the offcut.
    Node& mallet = AddPlace(bench, "Mallet", {-0.55f, kBenchHeight + 0.1f, -0.2f}, {0, 35, 90});
    AddCapsule(mallet, "Handle", 0.05f, 0.7f, Vec3(0), p.handle);
    AddBox(mallet, "Head", {0.2f, 0.2f, 0.34f}, {0, 0.4f, 0}, p.benchLeg);
    return bench;
}

void Crates(Node& room, const Palette& p) {
    AddBox(room, "Crate", {1.3f, 1.1f, 1.1f}, {-4.1f, 0.55f, 2.6f}, p.crate, {0, 12, 0});
    AddBox(room, "SmallCrate", {0.8f, 0.7f, 0.7f}, {-4.0f, 1.45f, 2.6f}, p.crate, {0, -10, 0});
    AddBox(room, "Log", {0.5f, 1.6f, 0.5f}, {-5.4f, 0.8f, 3.4f}, p.offcut);
}

}  // namespace

OffcutBurst& BuildWorkshopRoom(Node& workshop, ParticleSystem& cue) {
    const Palette p;
    Node& room = AddPlace(workshop, "Room", Vec3(0));
    Floor(room, p);
    Walls(room, p);
    Rug(room, p);
    Shelves(room, p);
    ToolBoard(room, p);
    Crates(room, p);
    Node& bench = Workbench(room, p);

    auto& offcut = AddPlace(bench, "Offcut", {0.25f, kBenchHeight + 0.5f * kOffcutSize.y, 0}, {0, 20, 0}).Add<OffcutBurst>();
    offcut.cue = &cue;
    offcut.crossSection = p.cut;
    offcut.gatherPoint = {0, 1.5f, -0.3f};  // the later pieces leap up off the bench
    const auto mesh = std::make_shared<Mesh>(BoxMesh(kOffcutSize));
    offcut.offcut = std::make_shared<Template>("Offcut", [mesh, material = p.offcut](Node& root) {
        auto& renderer = root.Add<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.materials.push_back(material);
    });
    return offcut;
}

}  // namespace chiselry

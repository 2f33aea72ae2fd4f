// A .glb file: loaded or refused with a message, never a crash.

#include "content/gltf_scene.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chiselry;
    const std::filesystem::path file = fuzz::WorkDir() / "model.glb";
    fuzz::WriteInput(file, data, size);
    const LoadResult<GltfScene> scene = LoadGltfScene(file);
    if (!scene && scene.error().empty()) fuzz::Fail("a refusal without a message");
    return 0;
}

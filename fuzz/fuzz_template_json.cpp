// template.json beside a small valid glTF: refused with a message naming a file of the folder, or loaded
// and built.

#include <cstdio>

#include "content/model_loader.h"
#include "fuzz_files.h"
#include "platform/scene.h"
#include "level/sculpture_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chiselry;
    const std::filesystem::path& dir = fuzz::WorkDir();
    fuzz::WriteInput(dir / "template.json", data, size);
    LoadResult<ModelTemplateRef> model = LoadModelTemplate(dir);
    if (!model) {
        if (model.error().rfind(dir.string() + "/", 0) != 0)
        {
            std::fprintf(stderr, "refusal: %s\n", model.error().c_str());
            fuzz::Fail("a refusal that does not start with its file");
        }
        return 0;
    }
    Scene scene;
    model.value()->Instantiate(scene, {0, 0, 0}, kIdentity);
    scene.RunFrame(1 / 60.0f);
    return 0;
}

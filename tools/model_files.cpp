#include "tools/model_files.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/json_fields.h"
#include "tools/gltf_writer.h"
#include "tools/json_text.h"

namespace chiselry::tools {
namespace {

namespace fs = std::filesystem;

// A fresh folder of our own, removed with what is in it when done.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        path_ = (ec ? fs::path(".") : base) /
                ("chiselry-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_, ec);
        if (!fs::create_directories(path_, ec) || ec)
            throw AssetError(path_.string() + ": cannot make a scratch folder to compare the files in: " + ec.message());
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool ReadBytes(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The first field of template.json whose value differs, for a message that says what changed.
std::string TemplateDifference(const std::string& committed, const std::string& fresh) {
    const nlohmann::json old = nlohmann::json::parse(committed, nullptr, false);
    const nlohmann::json now = nlohmann::json::parse(fresh, nullptr, false);
    if (old.is_discarded() || !old.is_object()) return "it is no JSON object";
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto there = old.find(it.key());
        if (there == old.end()) return "field '" + it.key() + "' is missing";
        if (*there != *it) return "field '" + it.key() + "': expected " + it->dump() + ", got " + there->dump();
    }
    for (auto it = old.begin(); it != old.end(); ++it)
        if (!now.contains(it.key())) return "field '" + it.key() + "' is not written any more";
    return "the same values, laid out otherwise";
}

}  // namespace

std::vector<std::string> GeneratedFileNames(const std::string& name) { return {name + ".gltf", name + ".bin", "template.json"}; }

void WriteModelFiles(const ModelDescription& description, const BuiltModel& model, const fs::path& folder) {
    std::string error;
    if (!WriteGltf(model.scene, folder / (description.name + ".gltf"), error)) throw AssetError(error);
    const fs::path templateFile = folder / "template.json";
    std::ofstream out(templateFile, std::ios::binary);
    out << JsonText(model.templateJson);
    out.close();
    if (!out) throw AssetError(templateFile.string() + ": cannot be written");
}

std::vector<std::string> StaleModelFiles(const ModelDescription& description, const fs::path& folder) {
    const BuiltModel model = BuildModel(description);
    const ScratchFolder scratch;
    WriteModelFiles(description, model, scratch.path());
    std::vector<std::string> stale;
    for (const std::string& name : GeneratedFileNames(description.name)) {
        const fs::path file = folder / name;
        std::string fresh, committed;
        if (!ReadBytes(scratch.path() / name, fresh)) throw AssetError((scratch.path() / name).string() + ": cannot be read back");
        if (!ReadBytes(file, committed))
            stale.push_back(file.string() + ": missing; make_models writes it from " + description.file);
        else if (committed != fresh)
            stale.push_back(file.string() + ": not what make_models writes from " + description.file + " now" +
                            (name == "template.json" ? " (" + TemplateDifference(committed, fresh) + ")" : "") +
                            ": run make_models " + description.name);
    }
    return stale;
}

}  // namespace chiselry::tools

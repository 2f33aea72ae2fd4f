/*
 * Generates a piece's files in a scratch folder, has the game's own loader read them there, and
 * then either copies them into the piece's folder or compares them with the files in it.
 * WriteChecked is the shared first half of both: MakeModelFiles copies its result and
 * StaleModelFiles reads it back byte for byte. GeneratedFileNames gives both the list of files to
 * go through. The ScratchFolder has to stay alive until the copying or comparing is over, since
 * its destructor deletes the fresh files.
 */
#include "tools/model_files.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/json_fields.h"
#include "content/model_loader.h"
#include "tools/gltf_writer.h"
#include "tools/json_text.h"

namespace chiselry::tools {
namespace {

namespace fs = std::filesystem;

// A fresh folder of our own, removed with what is in it when done.
class ScratchFolder {
public:
    // The process id keeps concurrent runs apart and the counter keeps the folders of one process
    // apart. Without a temp folder the current one serves.
    ScratchFolder() {
        static std::atomic<int> counter{0};
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        path_ = (ec ? fs::path(".") : base) /
                ("chiselry-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_, ec);
        // create_directories returns false without an error when the folder is already there, so
        // one that survived the removal is refused rather than shared.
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

std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump();
    return text.size() <= 60 ? text : text.substr(0, 57) + "...";
}

// The first value that differs, named as the file's fields are ("trunks[1].destRot"); empty when none does.
std::string FirstDifference(const nlohmann::json& expected, const nlohmann::json& got, const std::string& field) {
    const std::string name = field.empty() ? "the file" : "field '" + field + "'";
    // Types are compared first, and to nlohmann::json an integer and a float are different types,
    // so 1 against 1.0 is reported though the two compare equal. Objects and arrays of matching
    // type go on below, to name the field inside them.
    if (expected.type() != got.type() || (!expected.is_object() && !expected.is_array() && expected != got))
        return name + ": expected " + Shown(expected) + ", got " + Shown(got);
    if (expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string key = field.empty() ? it.key() : field + "." + it.key();
            const auto there = got.find(it.key());
            if (there == got.end()) return "field '" + key + "': missing, expected " + Shown(*it);
            if (std::string difference = FirstDifference(*it, *there, key); !difference.empty()) return difference;
        }
        // The loop above sees just the expected keys; this one finds a key that only got has.
        for (auto it = got.begin(); it != got.end(); ++it)
            if (!expected.contains(it.key())) return "field '" + (field.empty() ? it.key() : field + "." + it.key()) + "': not written any more";
    } else if (expected.is_array()) {
        if (expected.size() != got.size())
            return name + ": expected " + std::to_string(expected.size()) + " entries, got " + std::to_string(got.size());
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::string difference = FirstDifference(expected[i], got[i], field + "[" + std::to_string(i) + "]"); !difference.empty())
                return difference;
    }
    return {};
}

// What differs, for a message that says what changed: the first field of a JSON file, else the bytes.
std::string Difference(const std::string& fresh, const std::string& committed, bool json) {
    if (json) {
        const nlohmann::json expected = nlohmann::json::parse(fresh, nullptr, false);
        const nlohmann::json got = nlohmann::json::parse(committed, nullptr, false);
        if (got.is_discarded()) return "not valid JSON";
        if (std::string difference = FirstDifference(expected, got, ""); !difference.empty()) return difference;
        // Parsing drops spacing and sorts the keys, so files that differ just in these, or in 0.5
        // against 0.50, end up here.
        return "the same values, laid out otherwise";
    }
    if (fresh.size() != committed.size())
        return "expected " + std::to_string(fresh.size()) + " bytes, got " + std::to_string(committed.size());
    // The caller passes strings that differ, and their sizes are equal here, so the loop meets a
    // difference before the end. Equal strings would run it past the end.
    size_t at = 0;
    while (fresh[at] == committed[at]) ++at;
    return "the bytes differ from offset " + std::to_string(at);
}

// The piece's files as they are.
void WriteModelFiles(const ModelDescription& description, const BuiltModel& model, const fs::path& folder) {
    std::string error;
    if (!WriteGltf(model.scene, folder / (description.name + ".gltf"), error)) throw AssetError(error);
    const fs::path templateFile = folder / "template.json";
    std::ofstream out(templateFile, std::ios::binary);
    out << JsonText(model.templateJson);
    // Closing flushes what is still buffered, so the test below also sees a write that fails at
    // the very end, as on a full disk.
    out.close();
    if (!out) throw AssetError(templateFile.string() + ": cannot be written");
}

// Writes into scratch/<name> and loads the files the way the game does; throws when the game would refuse
// them, naming the files as they would be in `folder`.
fs::path WriteChecked(const ModelDescription& description, const BuiltModel& model, const ScratchFolder& scratch,
                      const fs::path& folder) {
    const fs::path written = scratch.path() / description.name;
    std::error_code ec;
    fs::create_directories(written, ec);
    WriteModelFiles(description, model, written);
    const LoadResult<ModelTemplateRef> loaded = LoadModelTemplate(written);
    if (!loaded) {
        std::string why = loaded.error();
        const std::string from = written.string(), to = folder.string();
        // The search goes on behind the inserted text; starting again at it would never end if to
        // contained from.
        for (size_t at = why.find(from); at != std::string::npos; at = why.find(from, at + to.size())) why.replace(at, from.size(), to);
        throw AssetError(description.file + ": make_models would write a piece the game refuses: " + why);
    }
    return written;
}

}  // namespace

// WriteModelFiles has to produce these names, as a missing one makes the copy or the read back
// fail.
std::vector<std::string> GeneratedFileNames(const std::string& name) { return {name + ".gltf", name + ".bin", "template.json"}; }


void MakeModelFiles(const ModelDescription& description, const BuiltModel& model, const fs::path& folder) {
    const ScratchFolder scratch;
    const fs::path fresh = WriteChecked(description, model, scratch, folder);
    for (const std::string& name : GeneratedFileNames(description.name)) {
        std::error_code ec;
        // copy_file does not create the folder, which must exist, and without overwrite_existing
        // it would fail on a file already there.
        fs::copy_file(fresh / name, folder / name, fs::copy_options::overwrite_existing, ec);
        if (ec) throw AssetError((folder / name).string() + ": cannot be written: " + ec.message());
    }
}

std::vector<std::string> StaleModelFiles(const ModelDescription& description, const fs::path& folder) {
    const BuiltModel model = BuildModel(description);
    const ScratchFolder scratch;
    const fs::path written = WriteChecked(description, model, scratch, folder);
    std::vector<std::string> stale;
    for (const std::string& name : GeneratedFileNames(description.name)) {
        const fs::path file = folder / name;
        std::string fresh, committed;
        // A fresh file that cannot be read is an error of the run; one in the folder counts as
        // missing.
        if (!ReadBytes(written / name, fresh)) throw AssetError((written / name).string() + ": cannot be read back");
        if (!ReadBytes(file, committed))
            stale.push_back(file.string() + ": missing; make_models writes it from " + description.file);
        else if (committed != fresh)
            stale.push_back(file.string() + ": not what make_models writes from " + description.file + " now (" +
                            Difference(fresh, committed, !name.ends_with(".bin")) + "): run make_models " + description.name);
    }
    return stale;
}

}  // namespace chiselry::tools

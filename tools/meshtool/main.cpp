// meshtool: converts Wavefront OBJ models into the engine's mesh files and
// shows what a mesh file holds.
//   meshtool convert MODEL.obj MODEL.txt OUTDIR  writes the mesh file (and the
//                                                object description) that the
//                                                model description names
//   meshtool animate OUT SECONDS FRAME.obj...    writes the vertex animation
//                                                of one OBJ model per frame
//   meshtool dump [--anim] FILE                  prints the node tree of FILE,
//                                                read by the engine's reader
// See docs/tools.md for the model description.

#include "Platform/FileSystem.h"
#include "meshtool/AnimationConversion.h"
#include "meshtool/MeshConversion.h"
#include "meshtool/MeshWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Prints to stderr under the tool's name and returns 1, so each failing step can end its command
// with return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "meshtool: %s\n", message.c_str());
    return 1;
}

// Reads the whole file in binary mode so the parsers get its bytes unchanged. The result is the
// input stream's state, which is false when the file could not be opened.
bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return static_cast<bool>(in);
}

bool Write(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code code;
    // The error_code form keeps create_directories from throwing. A folder that cannot be made is
    // not reported here; only the result of the write is returned.
    std::filesystem::create_directories(path.parent_path(), code);
    return PlatReplaceFile(path.string(), data, size);
}

// Writes the mesh file; 0, or 1 with the reason told.
int WriteMesh(const std::filesystem::path& path, const MeshFile& file) {
    const std::vector<uint8_t> bytes = WriteMeshFile(file);
    if (!Write(path, bytes.data(), bytes.size()))
        return Fail("cannot write " + path.string());
    return 0;
}

// Both files are read, then the description is parsed before the OBJ. The mesh is built in full
// before anything is written, so a read, parse or build error leaves the output folder untouched.
int Convert(const std::filesystem::path& objPath, const std::filesystem::path& specPath,
            const std::filesystem::path& outFolder) {
    std::string objText, specText, error;
    if (!ReadText(objPath, objText))
        return Fail("cannot read " + objPath.string());
    if (!ReadText(specPath, specText))
        return Fail("cannot read " + specPath.string());
    ModelSpec model;
    if (!ReadModelSpec(specText, model, error))
        return Fail(specPath.string() + ": " + error);
    std::vector<ObjGroup> groups;
    if (!ReadObj(objText, objPath.stem().string(), groups, error))
        return Fail(objPath.string() + ": " + error);
    MeshFile file;
    if (!BuildMeshFile(groups, model, file, error))
        return Fail(error);
    // WriteMesh has already printed the reason, so only the exit code is passed on. The mesh file
    // is written first, so a failed description write leaves it in place.
    if (WriteMesh(outFolder / model.meshFile, file) != 0)
        return 1;
    // The object description is written only when the model description names a file for it.
    if (!model.descriptionFile.empty()) {
        const std::string description = BuildObjectDescription(model);
        if (!Write(outFolder / model.descriptionFile, description.data(), description.size()))
            return Fail("cannot write " + (outFolder / model.descriptionFile).string());
    }
    return 0;
}

int Animate(const std::filesystem::path& outPath, const std::string& seconds,
            const std::vector<std::filesystem::path>& framePaths) {
    char* end = nullptr;
    // strtof must consume the whole argument. An empty argument leaves end at the start and "0.1s"
    // leaves it on the 's', so both are rejected, while "0.1" gives 0.1 seconds.
    const float frameSeconds = std::strtof(seconds.c_str(), &end);
    if (end == seconds.c_str() || *end != '\0')
        return Fail("bad frame time " + seconds);
    // Sized up front so that frame k is read into slot k, which keeps the frames in command-line
    // order.
    std::vector<std::vector<ObjGroup>> frames(framePaths.size());
    for (std::size_t k = 0; k < framePaths.size(); ++k) {
        std::string text, error;
        if (!ReadText(framePaths[k], text))
            return Fail("cannot read " + framePaths[k].string());
        if (!ReadObj(text, framePaths[k].stem().string(), frames[k], error))
            return Fail(framePaths[k].string() + ": " + error);
    }
    MeshFile file;
    std::string error;
    if (!BuildAnimationFile(frames, frameSeconds, file, error))
        return Fail(error);
    return WriteMesh(outPath, file);
}

int Dump(const std::filesystem::path& path, bool animation) {
    std::string bytes, error;
    if (!ReadText(path, bytes))
        return Fail("cannot read " + path.string());
    // --anim forces the animation format; otherwise MeshFileFormatFor chooses the format from the
    // file name alone.
    const EMeshFileFormat format =
        animation ? EMeshFileFormat::Animation : MeshFileFormatFor(path.filename().string());
    MeshFile file;
    if (!ReadMeshFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format, file, error))
        return Fail(path.string() + ": " + error);
    std::fputs(DumpMeshFile(file).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes are 0 on success, 1 when a command fails and 2 for a usage error. animate needs
    // at least one frame file, so it takes argc of 5 or more.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "convert" && argc == 5)
        return Convert(argv[2], argv[3], argv[4]);
    if (command == "animate" && argc >= 5)
        return Animate(argv[2], argv[3], std::vector<std::filesystem::path>(argv + 4, argv + argc));
    if (command == "dump" && argc == 3)
        return Dump(argv[2], false);
    if (command == "dump" && argc == 4 && std::string(argv[2]) == "--anim")
        return Dump(argv[3], true);
    std::fprintf(stderr, "usage: meshtool convert MODEL.obj MODEL.txt OUTDIR\n"
                         "       meshtool animate OUT SECONDS FRAME.obj...\n"
                         "       meshtool dump [--anim] FILE\n");
    return 2;
}

#pragma once

#include "Platform/OpenGL/GLProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// The programs built from one pair of sources, one per shape: a shape's
// defines go between the prelude and each source. A shape is built on first
// use; one whose program does not build is reported once, with the driver's
// message, and remembered, so that later draws of that shape skip it at once
// instead of building it again.
class PlatGLProgramCache {
public:
    using Defines = std::string (*)(uint64_t shape);

    PlatGLProgramCache(std::string name, std::string vertexSource, std::string fragmentSource,
                       Defines defines);

    // The shape's program; null when it does not build.
    PlatGLProgram* Find(uint64_t shape);
    // Deletes the programs; needs the context they were built in.
    void Clear() { programs.clear(); }

private:
    PlatGLProgram* Build(uint64_t shape);

    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    Defines defines;
    // Null for a shape that failed to build.
    std::unordered_map<uint64_t, std::unique_ptr<PlatGLProgram>> programs;
};

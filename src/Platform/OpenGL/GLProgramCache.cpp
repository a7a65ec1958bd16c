/*
 * Keeps one PlatGLProgram per 64-bit shape, each built from the same source pair with the defines
 * the shape function returns. Find returns the stored program or builds it; a failed build is
 * reported and stored as null, so it is never retried.
 */
#include "Platform/OpenGL/GLProgramCache.h"

#include "Platform/ErrorSink.h"

PlatGLProgramCache::PlatGLProgramCache(std::string programName, std::string vertex, std::string fragment,
                                       Defines shapeDefines)
    : name(std::move(programName)), vertexSource(std::move(vertex)), fragmentSource(std::move(fragment)),
      defines(shapeDefines) {}

PlatGLProgram* PlatGLProgramCache::Find(uint64_t shape) {
    const auto found = programs.find(shape);
    return found != programs.end() ? found->second.get() : Build(shape);
}

PlatGLProgram* PlatGLProgramCache::Build(uint64_t shape) {
    auto program = std::make_unique<PlatGLProgram>(name);
    std::string errors;
    // The defines string is a temporary that lives until this full expression ends, long enough
    // for Build to read it.
    if (!program->Build(vertexSource, fragmentSource, &errors, defines(shape).c_str())) {
        PlatReportError("Graphics: %s program (shape %llx): %s\n", name.c_str(),
                        static_cast<unsigned long long>(shape), errors.c_str());
        program.reset();
    }
    return (programs[shape] = std::move(program)).get();
}

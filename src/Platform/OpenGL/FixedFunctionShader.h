#pragma once

#include "Platform/Graphics/DeviceState.h"

#include <array>
#include <cstdint>
#include <string>

// GLSL sources of the fixed-function emulation: transform (or the
// pre-transformed pixel rule), lighting with the material, linear fog, the
// three texture stages and the alpha test. PlatGLProgram feeds their
// uniforms from the device state at each draw. The shaders are built for one
// shape of the draw, given by the defines PlatFixedFunctionDefines makes:
// the stages before the first disabled one, which have a texture, their
// operations, arguments and coordinate sets, the alpha test and whether fog
// applies. These are constants, so the compiler drops what a shape does not
// do; a software renderer would otherwise run every branch for every pixel.
extern const char* const kPlatFixedFunctionVertexShader;
extern const char* const kPlatFixedFunctionFragmentShader;

// The shape of a draw with this state, as one number: every state the
// fragment shader tells apart, reduced to the cases it distinguishes.
uint64_t PlatFixedFunctionShape(const PlatStateValues& state,
                                const std::array<bool, kPlatTextureStages>& stageHasTexture, bool fog);
std::string PlatFixedFunctionDefines(uint64_t shape);

// Declarations every program (ours and the effects' GLSL) can use: the
// device transforms, the target size and PlatToClip, which turns a Direct3D
// clip position (depth 0..w, y up, pixel centres at integers) into OpenGL's
// for our top-row-first render targets.
extern const char* const kPlatShaderPrelude;
